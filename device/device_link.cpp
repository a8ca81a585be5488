/*
 * Finds a device's command and event HID interfaces from the table rows, then runs exchanges over
 * them. Each transfer takes the cross-process device hold and opens the command interface. It
 * optionally scrambles the block after the report id, sends it as a feature report and moves any
 * payload in report-length chunks. It then closes the interface and gives the channel back. A
 * background monitor keeps opening the event interface and sets a shared ready flag when the
 * device's ready report arrives, which the acknowledge wait polls. Switching device restarts the
 * monitor and runs the handshake, which tells the observer when no echo matched.
 */
#include "device_link.h"

#include "scramble.h"
#include "wire_trace.h"

#include <QDateTime>
#include <QDebug>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include <cstring>
#include <map>
#include <vector>

DeviceLink::DeviceLink(hid::Backend *backend, QObject *parent) : QObject(parent), m_backend(backend) {}

DeviceLink::~DeviceLink()
{
    // The monitor is stopped and waited for first, because its task opens and closes
    // m_eventHandle; only then are both handles reset.
    stopMonitor();
    closeCommandInterface();
    closeEventInterface();
}

QList<DeviceInstance> DeviceLink::devices() const
{
    QMutexLocker lock(&m_devicesMutex);
    return m_devices;
}

int DeviceLink::currentReportLength() const
{
    QMutexLocker lock(&m_devicesMutex);
    // Zero when the current index is past the list, for example before any discovery; the
    // transfers treat zero as no device.
    return m_currentDevice < uint(m_devices.size()) ? m_devices[m_currentDevice].reportLength : 0;
}

QString DeviceLink::lastOpenError() const
{
    QMutexLocker lock(&m_devicesMutex);
    return QString::fromStdString(m_lastOpenError);
}

void DeviceLink::setEncode(bool on)
{
    m_isEncode = on;
    if (m_trace)
        m_trace->setScrambling(on, m_secrecyCode);
}

LinkSettings DeviceLink::settings() const { return m_settingsSource ? m_settingsSource() : LinkSettings{}; }

void DeviceLink::checkDevice(const QString &tablePath)
{
    // Settings are asked for afresh here, so changed product names and secrecy codes apply at each
    // check.
    discoverDevices(DeviceTable::read(tablePath, settings().productNames));
    setEncode(DeviceTable::isEncode(tablePath));
    // Passing the current index leaves the index unchanged, so the monitor is not restarted here;
    // only the handshake runs.
    swichCurDevice(m_currentDevice);
}

void DeviceLink::discoverDevices(const QList<DeviceEntry> &rows)
{
    // Every table row gets an instance with name, type and report length, but only the searched
    // row can gain interface paths; the others keep empty paths and fail every open.
    QList<DeviceInstance> list;
    for (int i = 0; i < rows.size(); ++i) {
        DeviceInstance instance;
        instance.index = i;
        instance.name = rows[i].name;
        instance.type = rows[i].type;
        instance.reportLength = int(rows[i].reportLength);
        list.append(instance);
    }

    // Only the mouse row is searched. Interfaces are paired per physical
    // device, so two identical mice never mix their interfaces; among complete
    // devices the last one in enumeration order wins.
    constexpr int searchedRow = 1;
    if (rows.size() > searchedRow) {
        const DeviceEntry &row = rows[searchedRow];
        struct Candidates {
            std::string command, event;
        };
        std::map<std::string, Candidates> byDevice;
        // A match only ever sets a path and never clears one, so a physical device becomes
        // complete once both usage pairs have been seen, in either enumeration order.
        for (const hid::InterfaceInfo &info : m_backend->enumerate(row.vid, row.pid)) {
            Candidates &c = byDevice[info.physicalDevice];
            if (info.usagePage == row.usagePage && info.usage == row.usage)
                c.command = info.path;
            if (info.usagePage == row.usagePage2 && info.usage == row.usage2)
                c.event = info.path;
            if (!c.command.empty() && !c.event.empty()) {
                list[searchedRow].index = searchedRow;
                list[searchedRow].commandPath = QString::fromStdString(c.command);
                list[searchedRow].eventPath = QString::fromStdString(c.event);
                list[searchedRow].physicalDevice = QString::fromStdString(info.physicalDevice);
            }
        }
    }

    // The list is built unlocked and swapped in whole, so readers never see it half filled;
    // clearing the error makes lastOpenError report only failures since this discovery.
    QMutexLocker lock(&m_devicesMutex);
    m_devices = list;
    m_lastOpenError.clear();
}

hid::Device *DeviceLink::openCommandInterface(uint row) { return openInterface(row, &DeviceInstance::commandPath, m_commandHandle); }

hid::Device *DeviceLink::openEventInterface(uint row) { return openInterface(row, &DeviceInstance::eventPath, m_eventHandle); }

// Shared by both open methods: pathOf picks the row's path member and handle is the matching owned
// slot. The path is copied under the mutex because other threads may clear it, and the open itself
// runs with the mutex released.
hid::Device *DeviceLink::openInterface(uint row, QString DeviceInstance::*pathOf, std::unique_ptr<hid::Device> &handle)
{
    std::string path;
    {
        QMutexLocker lock(&m_devicesMutex);
        if (row >= uint(m_devices.size()) || (m_devices[row].*pathOf).isEmpty())
            return nullptr;
        path = (m_devices[row].*pathOf).toStdString();
    }
    // The slot's earlier device is closed before each open, so every call returns a fresh handle
    // and a pointer from an earlier call must not be kept; the transfers reopen before each
    // report.
    handle.reset();
    std::string error;
    handle = m_backend->open(path, &error);
    if (!handle) {
        // A failed open marks the row absent until the next discovery.
        QMutexLocker lock(&m_devicesMutex);
        // Checked again because discovery may have replaced the list while the open ran unlocked.
        if (row < uint(m_devices.size()))
            (m_devices[row].*pathOf).clear();
        m_lastOpenError = error;
        return nullptr;
    }
    handle->setBlocking(true);
    return handle.get();
}

void DeviceLink::closeCommandInterface() { m_commandHandle.reset(); }

void DeviceLink::closeEventInterface() { m_eventHandle.reset(); }

bool DeviceLink::tryTakeChannel()
{
    uchar expected = 1;
    // Succeeds only when the flag is 1 and clears it in the same atomic step, so of two racing
    // callers at most one gets the channel.
    return m_transferDone.compare_exchange_strong(expected, 0);
}

void DeviceLink::releaseChannel() { m_transferDone.store(1); }

bool DeviceLink::waitForIdle(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // Idle means the channel flag is back at 1 and no task is counted. It is polled every
    // millisecond, so a timeout of 0 returns false at once unless already idle.
    while (!m_transferDone.load() || m_tasksRunning.load() > 0) {
        if (clock.elapsed() >= timeoutMs)
            return false;
        QThread::msleep(1);
    }
    return true;
}

QString describe(TransferFailure failure)
{
    switch (failure) {
    case TransferFailure::None: return QString();
    case TransferFailure::NoDevice: return QStringLiteral("no device");
    case TransferFailure::SendFailed: return QStringLiteral("the device did not take the command");
    case TransferFailure::NoAcknowledge: return QStringLiteral("no acknowledge");
    case TransferFailure::WriteFailed: return QStringLiteral("write error");
    case TransferFailure::ReadFailed: return QStringLiteral("the device did not answer");
    case TransferFailure::ShortReply: return QStringLiteral("short reply");
    }
    return QString();
}

bool DeviceLink::gate()
{
    // In demo mode nothing is opened and every transfer fails with NoDevice; otherwise the open
    // here proves the row is present.
    return !m_demo && openCommandInterface(m_currentDevice);
}

// Every exit of both transfers, success or failure, passes through here, so the command interface
// is always closed and the channel flag restored.
bool DeviceLink::finish(bool ok)
{
    closeCommandInterface();
    releaseChannel();
    return ok;
}

bool DeviceLink::fail(TransferFailure failure, TransferFailure *why)
{
    if (why)
        *why = failure;
    return finish(false);
}

void DeviceLink::pausePoll(const Pause &pause, int ms)
{
    if (pause)
        pause(ms);
    else
        QThread::msleep(ms);
}

bool DeviceLink::ackWait()
{
    // Ends early once the monitor has seen the device's ready report; without
    // it the device is given two polls. The flag was cleared before the
    // report this wait acknowledges went out: a device that answers at once
    // must not have its ready report wiped by the wait. Only a watched device
    // can be found not to have answered.
    for (int poll = 0; poll < kAckPolls; ++poll) {
        // With the defaults the wait lasts at most two polls of 64 ms, 128 ms, before the result
        // depends only on whether the monitor runs.
        pausePoll(m_ackPause, kAckPollMs);
        if (m_ready.load())
            return true;
    }
    return !m_monitorRunning.load();
}

DeviceLock::Hold DeviceLink::holdDevice() const
{
    QString identity;
    {
        QMutexLocker lock(&m_devicesMutex);
        // Without a current row the identity stays empty and the hold holds nothing, so the
        // exchange goes on without the cross-process lock.
        if (m_currentDevice < uint(m_devices.size()))
            identity = m_devices[m_currentDevice].physicalDevice;
    }
    return DeviceLock::hold(identity);
}

// Sends m_outgoing as one feature report, then, when n is positive, n bytes of m_payload as output
// reports of the row's report length, each preceded by report id 0. For example n 128 with length
// 64 gives a chunk of 64 and two reports, from offsets 0 and 64.
bool DeviceLink::writeTransfer(int n, bool ackWaitWanted, TransferFailure *why)
{
    // The hold lives until the function returns, so the device stays locked across command,
    // payload and both acknowledge waits.
    const DeviceLock::Hold exchange = holdDevice();
    if (why)
        *why = TransferFailure::None;
    if (!gate())
        return fail(TransferFailure::NoDevice, why);
    // Scrambling works in place from byte 1 on; byte 0, the report id, is left alone.
    if (m_isEncode)
        Scramble::encrypt(m_outgoing + 1, m_secrecyCode);

    hid::Device *handle = openCommandInterface(m_currentDevice);
    m_ready.store(0);
    if (!handle)
        return fail(TransferFailure::NoDevice, why);
    if (handle->sendFeatureReport(m_outgoing, kReportSize) < 0)
        return fail(TransferFailure::SendFailed, why);
    if (ackWaitWanted && !ackWait())
        return fail(TransferFailure::NoAcknowledge, why);

    if (n > 0) {
        const int length = currentReportLength();
        if (length <= 0)
            return fail(TransferFailure::NoDevice, why);
        const int chunk = n < length ? n : length;
        // One byte more than the report length, for the leading report id; bytes past the chunk
        // stay zero.
        std::vector<uchar> report(size_t(length) + 1, 0);
        for (int offset = 0; offset < n; offset += chunk) {
            report[0] = 0x00;
            std::memcpy(report.data() + 1, m_payload + offset, size_t(chunk));
            handle = openCommandInterface(m_currentDevice);
            // Cleared again only before the last payload report, so the second acknowledge wait
            // needs a ready report sent after the whole payload.
            if (offset + chunk >= n)
                m_ready.store(0);
            if (!handle)
                return fail(TransferFailure::NoDevice, why);
            if (handle->write(report.data(), report.size()) < 0)
                return fail(TransferFailure::WriteFailed, why);
            // The pause of kPayloadPauseMs follows every report, the last one included.
            QThread::msleep(kPayloadPauseMs);
        }
        if (ackWaitWanted && !ackWait())
            return fail(TransferFailure::NoAcknowledge, why);
    }
    return finish(true);
}

// Sends the command block, reads the reply block into m_reply as a feature report, and for
// positive n reads input reports of the row's length into m_payload. Each report's first chunk
// bytes are copied, so n 128 with length 64 fills offsets 0 and 64 from two reads.
bool DeviceLink::readTransfer(int n, TransferFailure *why)
{
    const DeviceLock::Hold exchange = holdDevice();
    if (why)
        *why = TransferFailure::None;
    if (!gate())
        return fail(TransferFailure::NoDevice, why);
    if (m_isEncode)
        Scramble::encrypt(m_outgoing + 1, m_secrecyCode);

    hid::Device *handle = openCommandInterface(m_currentDevice);
    if (!handle)
        return fail(TransferFailure::NoDevice, why);
    if (handle->sendFeatureReport(m_outgoing, kReportSize) < 0)
        return fail(TransferFailure::SendFailed, why);
    handle = openCommandInterface(m_currentDevice);
    if (!handle)
        return fail(TransferFailure::NoDevice, why);
    // The reply of a payload read is not scrambled; the trace shows it as it came.
    if (m_trace)
        m_trace->setNextReplyScrambled(n == 0);
    const int got = handle->getFeatureReport(m_reply, kReportSize, kReadTimeoutMs);
    if (got < 0)
        return fail(TransferFailure::ReadFailed, why);
    // A reply shorter than the block would leave bytes of an earlier one in place.
    if (got < kReportSize)
        return fail(TransferFailure::ShortReply, why);

    if (n == 0) {
        // Unscrambled before the channel is given back, so no other exchange
        // can meet a half-converted reply.
        if (m_isEncode)
            Scramble::decrypt(m_reply + 1, m_secrecyCode);
        return finish(true);
    }

    // The reply block of a payload read stays as received.
    const int length = currentReportLength();
    if (length <= 0)
        return fail(TransferFailure::NoDevice, why);
    const int chunk = n < length ? n : length;
    std::vector<uchar> report(size_t(length) + 1);
    for (int offset = 0; offset < n; offset += chunk) {
        std::fill(report.begin(), report.end(), 0);
        handle = openCommandInterface(m_currentDevice);
        if (!handle)
            return fail(TransferFailure::NoDevice, why);
        // A read that never completes must not hang the program: it is bounded
        // and a read that runs out ends the transfer.
        const int read = handle->read(report.data(), report.size(), kReadTimeoutMs);
        // Nothing read ends the transfer the same way as an error.
        if (read <= 0)
            return fail(TransferFailure::ReadFailed, why);
        if (read < chunk)
            return fail(TransferFailure::ShortReply, why);
        // The copy starts at the report's first byte; no report id is taken off on the read side.
        std::memcpy(m_payload + offset, report.data(), size_t(chunk));
    }
    return finish(true);
}

// Restarts the monitor only when the index changes but runs the handshake every time. The index is
// not checked here: for a row past the list the monitor task returns at once and the transfers
// fail with NoDevice.
void DeviceLink::swichCurDevice(uint did)
{
    if (did != m_currentDevice) {
        m_currentDevice = did;
        startMonitor(did);
    }
    chkDeviceIsEnCode();
}

void DeviceLink::startMonitor(uint did)
{
    // The earlier task is stopped and waited for before the flag is set again; otherwise it would
    // see the 1 and keep running beside the new task.
    stopMonitor();
    m_monitorRunning.store(1);
    m_monitor = QtConcurrent::run(QThreadPool::globalInstance(), [this, did] { monitorTask(did); });
}

void DeviceLink::stopMonitor()
{
    m_monitorRunning.store(0);
    // Blocks until the task notices the cleared flag, which it checks between reads bounded by
    // kMonitorReadMs.
    m_monitor.waitForFinished();
}

void DeviceLink::monitorTask(uint did)
{
    {
        QMutexLocker lock(&m_devicesMutex);
        if (did >= uint(m_devices.size()) || m_devices[did].eventPath.isEmpty())
            return;
    }
    // Each pass opens the event interface, waits up to kMonitorReadMs for one report and closes it
    // again, so the interface is not held between passes.
    while (m_monitorRunning.load()) {
        hid::Device *handle = openEventInterface(did);
        // A failed open is taken as removal: the monitor clears the path and stops itself, so
        // acknowledge waits from then on succeed without a ready report.
        if (!handle) {
            qDebug() << "Device removed";
            QMutexLocker lock(&m_devicesMutex);
            if (did < uint(m_devices.size()))
                m_devices[did].eventPath.clear();
            m_monitorRunning.store(0);
            return;
        }
        uchar report[4] = {};
        const int got = handle->read(report, sizeof report, kMonitorReadMs);
        // Only an exact four-byte report with these bytes sets the flag; any other report or a
        // timeout leaves it unchanged.
        if (got == 4 && report[0] == 0x04 && report[1] == 0x04 && report[2] == 0x00 && report[3] == 0x00)
            m_ready.store(1);
        closeEventInterface();
    }
}

// Only rows 0 and 1 can have a secrecy code. A code of exactly six characters is stored one byte
// per character in bytes 1 to 6; any other length keeps the earlier code. Then a random four-byte
// challenge is exchanged: a full echo marks the link connected, a configured demo code turns on
// demo mode, and otherwise the observer is told.
void DeviceLink::chkDeviceIsEnCode()
{
    QString code;
    if (m_currentDevice < 2)
        code = settings().secrecyCodes.value(int(m_currentDevice));
    if (code.size() == 6) {
        for (int i = 0; i < 6; ++i)
            m_secrecyCode[i + 1] = uchar(code.at(i).unicode());
        if (m_trace)
            m_trace->setScrambling(m_isEncode, m_secrecyCode);
    }

    // Seeded with the time in whole seconds: two handshakes in one second draw
    // the same challenge.
    QRandomGenerator generator{quint32(QDateTime::currentSecsSinceEpoch())};
    const uchar r1 = uchar(generator.generate()), r2 = uchar(generator.generate()),
                r3 = uchar(generator.generate()), r4 = uchar(generator.generate());
    // Copies are handed over, because exchangeChallenge overwrites them with the echo and the
    // drawn values are still needed for the comparison.
    uchar b1 = r1, b2 = r2, b3 = r3, b4 = r4;
    const bool carriedOut = exchangeChallenge(b1, b2, b3, b4);
    const bool matched = carriedOut && b1 == r1 && b2 == r2 && b3 == r3 && b4 == r4;
    m_lastHandshake = matched ? HandshakeResult::Matched : carriedOut ? HandshakeResult::Mismatched : HandshakeResult::NoAnswer;

    if (matched) {
        qDebug() << "Device Connect";
        m_connected = 1;
        return;
    }
    qDebug() << "Device Error";
    m_connected = 0;
    if (code == QLatin1String(kDemoCode)) {
        m_demo = 1;
        m_connected = 1;
        // Demo mode counts as connected but fails every transfer, so scrambling is switched off
        // here, the trace included.
        setEncode(false);
        return;
    }
    // A row past the list gives a default-constructed instance, so the observer then gets that
    // instance's name.
    const DeviceInstance row = m_currentDevice < uint(devices().size()) ? devices().at(int(m_currentDevice)) : DeviceInstance{};
    const QString reason = lastOpenError();
    if (!reason.isEmpty())
        qDebug().noquote() << "Device node unusable:" << reason;
    if (m_observer)
        m_observer->deviceNotDetected(row.name, reason);
}
