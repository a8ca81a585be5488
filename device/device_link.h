// The device link's lower half: discovery of the two HID interfaces, the
// transfers that move one command block (and its payload) per exchange,
// scrambling, the link handshake and the connection monitor.
#pragma once

#include "device_lock.h"
#include "device_table.h"
#include "hid_seam.h"

#include <QFuture>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

namespace hid {
class WireTrace;
}

// What the link needs from whoever shows it to the user: the shell answers
// with a message box and a close request, a command-line tool with an exit code.
class LinkObserver {
public:
    virtual ~LinkObserver() = default;
    // The handshake failed and no demo code is configured. reason is empty
    // when the device simply did not answer, else why its node could not be used.
    virtual void deviceNotDetected(const QString &name, const QString &reason) = 0;
};

// What the link takes from the application configuration. The owner, who
// holds the configuration, answers afresh at every device check.
struct LinkSettings {
    QStringList productNames; // display name of device-table row i
    QStringList secrecyCodes; // six-character secrecy code of row i
};
using LinkSettingsSource = std::function<LinkSettings()>;

// Why a transfer did not complete.
enum class TransferFailure {
    None,
    NoDevice,      // demo mode, row absent, or the interface could not be opened
    SendFailed,    // the command block was not taken
    NoAcknowledge, // the device never reported ready after the block or the payload
    WriteFailed,   // a payload report was not taken
    ReadFailed,    // the reply or a payload report did not come
    ShortReply,    // the reply or a payload report came shorter than asked for
};
QString describe(TransferFailure failure);

// How the last link handshake ended.
enum class HandshakeResult { NotRun, Matched, Mismatched, NoAnswer };

class DeviceLink : public QObject {
    Q_OBJECT
public:
    static constexpr int kReportSize = 9;     // report id + 8-byte block
    static constexpr int kPayloadSize = 512;
    static constexpr int kReadTimeoutMs = 1000;
    static constexpr int kAckPollMs = 64;
    static constexpr int kAckPolls = 2;
    static constexpr int kPayloadPauseMs = 8;
    static constexpr int kMonitorReadMs = 500;
    static constexpr const char *kDemoCode = "r-kestan";

    explicit DeviceLink(hid::Backend *backend, QObject *parent = nullptr);
    ~DeviceLink() override;

    void setObserver(LinkObserver *observer) { m_observer = observer; }
    void setTrace(hid::WireTrace *trace) { m_trace = trace; }
    // Without a source the rows have no names and no secrecy code is known.
    void setSettingsSource(LinkSettingsSource source) { m_settingsSource = std::move(source); }

    // Table read, discovery, scrambling switch and handshake for the current
    // device, in that order.
    void checkDevice(const QString &tablePath = DeviceTable::resourcePath);

    void discoverDevices(const QList<DeviceEntry> &rows);
    QList<DeviceInstance> devices() const;
    uint currentDevice() const { return m_currentDevice; }
    // The controller reads the current device index as the device kind.
    int deviceKind() const { return int(m_currentDevice); }
    int currentReportLength() const;

    hid::Device *openCommandInterface(uint row);
    hid::Device *openEventInterface(uint row);
    void closeCommandInterface();
    void closeEventInterface();
    // Why the last failed open failed (empty when the row was absent).
    QString lastOpenError() const;

    bool isConnected() const { return m_connected; }
    bool isDemo() const { return m_demo; }
    bool isEncode() const { return m_isEncode; }
    void setEncode(bool on);
    const uchar *secrecyCode() const { return m_secrecyCode; }
    bool isMonitorRunning() const { return m_monitorRunning; }
    void stopMonitor();
    // How a wait lets one poll pass (by default a sleep of that many ms);
    // tests pass time on events instead of the clock.
    using Pause = std::function<void(int ms)>;
    // The acknowledge wait's polls.
    void setAckPause(Pause pause) { m_ackPause = std::move(pause); }

    // Waits until no exchange is in progress and no Set task is still
    // reporting its outcome (a Set command's transfer runs on after the
    // command returned); false when the time ran out.
    bool waitForIdle(int timeoutMs);

    // Transfers of one exchange; both give the channel back when they end,
    // and say why they failed in *why when given.
    bool writeTransfer(int n, bool ackWait, TransferFailure *why = nullptr);
    bool readTransfer(int n, TransferFailure *why = nullptr);
    // The current device to this process, across programs (see DeviceLock);
    // each transfer takes it, a caller holds it around a run of exchanges.
    DeviceLock::Hold holdDevice() const;

    HandshakeResult lastHandshake() const { return m_lastHandshake; }

public slots:
    void swichCurDevice(uint did);
    void chkDeviceIsEnCode();

protected:
    // The challenge exchange of the handshake: sends the four bytes, returns
    // the device's echo in them, and whether the exchange was carried out.
    virtual bool exchangeChallenge(uchar &b1, uchar &b2, uchar &b3, uchar &b4) = 0;
    // The channel: one exchange at a time. Taken by a command with one atomic
    // test-and-clear, given back by the transport.
    bool tryTakeChannel();
    void releaseChannel();
    // Background work that must end before the link is idle or destroyed.
    void taskStarted() { ++m_tasksRunning; }
    void taskEnded() { --m_tasksRunning; }
    // One poll of a wait passes through `pause`, or as a sleep without one.
    static void pausePoll(const Pause &pause, int ms);

    uchar m_outgoing[kReportSize] = {};
    uchar m_reply[kReportSize] = {};
    uchar m_payload[kPayloadSize] = {};

private:
    hid::Device *openInterface(uint row, QString DeviceInstance::*pathOf, std::unique_ptr<hid::Device> &handle);
    bool gate();
    bool finish(bool ok);
    bool fail(TransferFailure failure, TransferFailure *why);
    // False when the device never reported ready while the monitor watched it.
    bool ackWait();
    void startMonitor(uint did);
    void monitorTask(uint did);

    hid::Backend *m_backend;
    hid::WireTrace *m_trace = nullptr;
    LinkObserver *m_observer = nullptr;
    LinkSettings settings() const;

    LinkSettingsSource m_settingsSource;
    Pause m_ackPause;

    // The list and the open error are also touched by the transfer and
    // monitor threads, which may empty a row's path.
    mutable QMutex m_devicesMutex;
    QList<DeviceInstance> m_devices;
    uint m_currentDevice = 1;
    std::unique_ptr<hid::Device> m_commandHandle;
    std::unique_ptr<hid::Device> m_eventHandle;
    std::string m_lastOpenError;

    std::atomic<uchar> m_transferDone{1};
    std::atomic<uchar> m_ready{1};
    std::atomic<uchar> m_monitorRunning{0};
    std::atomic<int> m_tasksRunning{0};
    HandshakeResult m_lastHandshake = HandshakeResult::NotRun;
    QFuture<void> m_monitor;

    uchar m_connected = 0;
    uchar m_demo = 0;
    bool m_isEncode = false;
    uchar m_secrecyCode[8] = {};
};
