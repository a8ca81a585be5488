/*
 * Emulates a mouse or keyboard behind the HID seam in-process: EmulatedBackend lists a command and
 * an event interface for each plugged device and hands out EmulatedHandle objects that forward to
 * one shared EmulatedDevice. Feature reports carry 8-byte blocks that handleBlock() checks and
 * applies to a Firmware state; a block announcing a payload makes later write() calls collect it,
 * and one asking for data queues bytes that command-interface reads return. Command-interface
 * calls pass through countCall(), which injects configured failures, hangs and unplugs by call
 * number; one mutex guards all state.
 */
#include "emulated_device.h"

#include "scramble.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace emu {

DeviceConfig mouseConfig() { return DeviceConfig{}; }

DeviceConfig keyboardConfig()
{
    DeviceConfig config;
    config.model = Model::Keyboard;
    config.productId = 0x8008;
    config.commandUsagePage = 0xff01;
    config.commandUsage = 0x0001;
    config.eventUsagePage = 0xff02;
    config.eventUsage = 0x0001;
    config.reportLength = 64;
    config.physicalDevice = "usb-1-2";
    return config;
}

// Secrecy code characters fill code bytes 1..6, the only ones Scramble uses; characters past the
// sixth are ignored.
EmulatedDevice::EmulatedDevice(DeviceConfig config) : m_config(std::move(config))
{
    for (size_t i = 0; i < 6 && i < m_config.secrecyCode.size(); ++i)
        m_code[i + 1] = uint8_t(m_config.secrecyCode[i]);
    m_state.dpiStageCount = m_config.dpiStageCount;
    // A keyboard starts with option byte 0 at 0, while a mouse reports its configured sensor type
    // there.
    m_state.options[0] = m_config.model == Model::Mouse ? m_config.sensorType : 0;
    m_state.options[1] = m_state.reportRate;
    m_state.ledInstruct[0][0] = m_config.logoLight ? 0 : 1;
}

Firmware EmulatedDevice::firmware() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state;
}

void EmulatedDevice::setFirmware(const std::function<void(Firmware &)> &change)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    change(m_state);
}

void EmulatedDevice::setPlugged(bool plugged)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_plugged = plugged;
    m_eventReady.notify_all();
}

bool EmulatedDevice::isPlugged() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_plugged;
}

int EmulatedDevice::commandCalls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
}

int EmulatedDevice::hangTimeoutMs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_hangTimeoutMs;
}

void EmulatedDevice::refuseNext(uint8_t code)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_refusedCode = code;
}

// The lock argument is unused and only shows that the caller must hold m_mutex. Calls are numbered
// from 1: with unplugAtCall 3 the third call and every later one fail, while failCall and hangCall
// each match one call number exactly.
EmulatedDevice::Fault EmulatedDevice::countCall(std::unique_lock<std::mutex> &)
{
    ++m_calls;
    if (m_config.unplugAtCall > 0 && m_calls >= m_config.unplugAtCall)
        m_plugged = false;
    if (!m_plugged || m_calls == m_config.failCall)
        return Fault::Fail;
    return m_calls == m_config.hangCall ? Fault::Hang : Fault::None;
}

// Opening the event interface is not counted as a call, so configured call numbers count only
// command-interface opens and traffic.
bool EmulatedDevice::open(bool command)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!command)
        return m_plugged;
    return countCall(lock) != Fault::Fail;
}

int EmulatedDevice::sendFeatureReport(const uint8_t *data, size_t length)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Anything but a 9-byte report is refused, though the call has already been counted.
    if (countCall(lock) == Fault::Fail || length != 9)
        return -1;
    std::array<uint8_t, 8> block;
    std::memcpy(block.data(), data + 1, 8);
    if (m_config.scrambling)
        Scramble::decrypt(block.data(), m_code);
    // A refused code is refused once, then the refusal is reset; that block is neither stored nor
    // handled.
    if (block[0] == m_refusedCode) {
        m_refusedCode = -1;
        return -1;
    }
    // Every accepted block is logged in the firmware state before handling, including blocks whose
    // checksum fails.
    m_state.blocks.push_back(block);
    handleBlock(block);
    return int(length);
}

int EmulatedDevice::getFeatureReport(uint8_t *data, size_t length, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const Fault fault = countCall(lock);
    // A hang records the caller's time limit, readable through hangTimeoutMs(), and sleeps it out
    // without the lock so other calls can proceed meanwhile.
    if (fault == Fault::Hang) {
        m_hangTimeoutMs = timeoutMs;
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(std::max(timeoutMs, 0)));
        return -1;
    }
    if (fault == Fault::Fail || length < 9)
        return -1;
    // Firmware signs its reply blocks like the program signs its commands.
    std::array<uint8_t, 8> reply = m_reply;
    // The checksum is computed before any corruption or scrambling, so wrongChecksum flips a
    // correct value and garbageReply overwrites even scrambled bytes.
    reply[7] = Scramble::checksum(reply.data());
    // Replies are numbered from 1 over the device's life, counting only calls that neither fail
    // nor hang.
    const int replyNo = ++m_replies;
    if (replyNo == m_config.wrongChecksum)
        reply[7] = uint8_t(reply[7] ^ 0x5A);
    if (m_scrambleReply)
        Scramble::encrypt(reply.data(), m_code);
    if (replyNo == m_config.garbageReply) {
        for (size_t i = 0; i < reply.size(); ++i)
            reply[i] = uint8_t(i * 73 + 41);
    }
    data[0] = 0x00;
    std::memcpy(data + 1, reply.data(), 8);
    // A short reply still fills the buffer but claims only 5 bytes.
    return replyNo == m_config.shortReply ? 5 : 9;
}

int EmulatedDevice::write(bool command, const uint8_t *data, size_t length)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!command)
        return -1;
    // Output reports must be the report length plus the report id byte, for example 65 bytes for
    // the keyboard's 64.
    if (countCall(lock) == Fault::Fail || length != size_t(m_config.reportLength) + 1)
        return -1;
    // A dropped write reports success but loses its data, so the payload then stays incomplete.
    if (++m_writes == m_config.dropWrite)
        return int(length);
    if (m_payloadExpected == 0)
        return int(length); // a report nobody asked for is ignored, as firmware would
    // Only the bytes still missing are taken from each report; a 21-byte payload in 64-byte
    // reports takes 21 from the first report and ignores the rest.
    const size_t take = std::min(m_payloadExpected - m_payloadIn.size(), size_t(m_config.reportLength));
    m_payloadIn.insert(m_payloadIn.end(), data + 1, data + 1 + take);
    // Once the payload is whole it is applied, the collection is reset, and a ready event is
    // posted to the event interface.
    if (m_payloadIn.size() == m_payloadExpected) {
        applyPayload();
        m_payloadExpected = 0;
        m_payloadIn.clear();
        postReady();
    }
    return int(length);
}

int EmulatedDevice::read(bool command, uint8_t *data, size_t length, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!command) {
        // Event reads wait on the condition variable up to timeoutMs, a negative limit treated as
        // 0, and wake early on an event or an unplug; they are not counted as calls.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
        m_eventReady.wait_until(lock, deadline, [this] { return !m_events.empty() || !m_plugged; });
        if (!m_plugged)
            return -1;
        if (m_events.empty())
            return 0;
        const auto report = m_events.front();
        m_events.pop_front();
        const size_t n = std::min(length, report.size());
        std::memcpy(data, report.data(), n);
        return int(n);
    }
    const Fault fault = countCall(lock);
    // A hang returns -1 after the wait, while an empty queue returns 0 as a timed-out read does.
    if (fault == Fault::Hang || (fault == Fault::None && m_payloadOut.empty())) {
        // Nothing to send: the read runs out its time limit.
        if (fault == Fault::Hang)
            m_hangTimeoutMs = timeoutMs;
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(std::max(timeoutMs, 0)));
        return fault == Fault::Hang ? -1 : 0;
    }
    if (fault == Fault::Fail)
        return -1;
    const size_t report = size_t(m_config.reportLength);
    // A full report is returned even when fewer payload bytes remain: with reportLength 64 and 24
    // bytes left, the read returns 64 bytes, the last 40 zero.
    std::memset(data, 0, std::min(length, report));
    size_t n = 0;
    for (; n < report && n < length && !m_payloadOut.empty(); ++n) {
        data[n] = m_payloadOut.front();
        m_payloadOut.pop_front();
    }
    return int(std::min(length, report));
}

void EmulatedDevice::postReady()
{
    // The queue holds at most 16 events; further ready events are dropped, though waiters are
    // still woken.
    if (m_events.size() < 16)
        m_events.push_back({0x04, 0x04, 0x00, 0x00});
    m_eventReady.notify_all();
}

// Payload sizes that write blocks announce, 0 meaning none; for the mouse's 0x10, b[1] of 2
// selects the 4-byte table and any other value 24 bytes.
size_t EmulatedDevice::expectedPayload(const std::array<uint8_t, 8> &b) const
{
    if (m_config.model == Model::Keyboard) {
        switch (b[0]) {
        case 0x0D: return 512;
        case 0x0E: return 21;
        case 0x11: return 192;
        case 0x12: return 512;
        default: return 0;
        }
    }
    switch (b[0]) {
    case 0x10: return b[1] == 2 ? 4 : 24;
    case 0x11: return 8;
    case 0x12: return 64;
    case 0x13: return 128;
    default: return 0;
    }
}

std::vector<uint8_t> EmulatedDevice::payloadFor(const std::array<uint8_t, 8> &b) const
{
    auto bytes = [](const auto &array) { return std::vector<uint8_t>(array.begin(), array.end()); };
    if (m_config.model == Model::Keyboard) {
        switch (b[0]) {
        case 0x8D: return bytes(m_state.keyMatrix);
        case 0x8E: return bytes(m_state.keyOnOff);
        case 0x91: {
            const auto it = m_state.keyboardMacros.find(b[2]);
            return it == m_state.keyboardMacros.end() ? std::vector<uint8_t>(192, 0) : bytes(it->second);
        }
        case 0x92: {
            const auto it = m_state.pictures.find(b[2]);
            return it == m_state.pictures.end() ? std::vector<uint8_t>(512, 0) : bytes(it->second);
        }
        default: return {};
        }
    }
    switch (b[0]) {
    case 0x90: {
        // b[1] selects the table modulo 3, and the reply is cut to the size 0x10 writes, so a read
        // matches what was written.
        std::vector<uint8_t> table = bytes(m_state.colourTables[b[1] % 3]);
        table.resize(b[1] == 2 ? 4 : 24);
        return table;
    }
    case 0x91: return bytes(m_state.dpiTable);
    case 0x92: return bytes(m_state.layers[0]);
    case 0x93: {
        const auto it = m_state.mouseMacros.find(b[1]);
        return it == m_state.mouseMacros.end() ? std::vector<uint8_t>(128, 0) : bytes(it->second);
    }
    default: return {};
    }
}

void EmulatedDevice::handleBlock(const std::array<uint8_t, 8> &b)
{
    // A new block ends any payload that did not arrive whole.
    m_payloadExpected = 0;
    m_payloadIn.clear();
    m_payloadOut.clear();
    // Each block starts from an empty reply sent unscrambled, which is what a block failing its
    // checksum leaves behind.
    m_reply = {};
    m_scrambleReply = false;

    if (Scramble::checksum(b.data()) != b[7])
        return; // firmware ignores a block that does not add up

    std::array<uint8_t, 8> &r = m_reply;
    r[0] = b[0];
    const bool keyboard = m_config.model == Model::Keyboard;
    const std::vector<uint8_t> out = payloadFor(b);
    if (!out.empty()) {
        m_payloadOut.assign(out.begin(), out.end());
        if (!keyboard && b[0] == 0x91)
            r[1] = m_state.dpiStageCount;
        return; // the reply of a payload read travels as it is
    }
    // From here the reply is scrambled when the device scrambles; only the payload reads above
    // send theirs plain.
    m_scrambleReply = m_config.scrambling;

    const size_t payload = expectedPayload(b);
    if (payload > 0) {
        // The announcing block is kept so applyPayload() knows where the bytes go once they have
        // all arrived.
        m_payloadBlock = b;
        m_payloadExpected = payload;
        postReady();
        return;
    }

    switch (b[0]) {
    case 0x00: std::copy(b.begin() + 1, b.begin() + 5, r.begin() + 1); r[0] = 0; break;
    case 0x01: m_state.reportRate = b[1]; m_state.options[1] = b[1]; break;
    case 0x02: if (keyboard) m_state.currentProfile = b[1]; break;
    case 0x03:
        if (keyboard) {
            std::copy(b.begin() + 1, b.begin() + 5, m_state.options.begin());
        } else {
            // The sensor model is the hardware's; rate and option bytes are kept.
            std::copy(b.begin() + 2, b.begin() + 5, m_state.options.begin() + 1);
            m_state.reportRate = b[2];
        }
        break;
    case 0x04: std::copy(b.begin() + 1, b.begin() + 6, m_state.sensitivity.begin()); break;
    case 0x07:
        if (keyboard) {
            m_state.indicatorEffect = b[1];
            m_state.indicatorFrequency = b[2];
        } else {
            // b[1] picks one of four LED slots modulo 4, and bytes 2..4 are stored there.
            std::copy(b.begin() + 2, b.begin() + 5, m_state.ledInstruct[b[1] % 4].begin());
        }
        break;
    case 0x08: if (keyboard) std::copy(b.begin() + 1, b.begin() + 7, m_state.ledType.begin()); break;
    case 0x09: if (keyboard) m_state.keyboardMode = b[1]; break;
    case 0x0B: if (!keyboard) m_state.dpiStage = b[1]; break;
    case 0x0D: if (!keyboard) std::copy(b.begin() + 1, b.begin() + 4, m_state.rgbEffect.begin()); break;
    case 0x13: if (keyboard) ++m_state.recoveries; break;
    case 0x14: if (keyboard) m_state.colours[b[2]] = {b[3], b[4], b[5]}; break;
    case 0x80: r[1] = m_config.firmwareMajor; r[2] = m_config.firmwareMinor; break;
    case 0x81: r[1] = m_state.reportRate; break;
    case 0x82: r[1] = m_state.currentProfile; break;
    case 0x83:
        std::copy(m_state.options.begin(), m_state.options.end(), r.begin() + 1);
        if (!keyboard)
            r[2] = m_state.reportRate;
        break;
    case 0x84: std::copy(m_state.sensitivity.begin(), m_state.sensitivity.begin() + 4, r.begin() + 1); break;
    case 0x87: if (!keyboard) std::copy(m_state.ledInstruct[b[1] % 4].begin(), m_state.ledInstruct[b[1] % 4].end(), r.begin() + 2); break;
    case 0x88: if (keyboard) std::copy(m_state.ledType.begin() + 1, m_state.ledType.end(), r.begin() + 2); break;
    case 0x89: r[1] = m_state.keyboardMode; break;
    case 0x8B: r[1] = m_state.dpiStage; break;
    case 0x8D: if (!keyboard) std::copy(m_state.rgbEffect.begin(), m_state.rgbEffect.end(), r.begin() + 1); break;
    case 0x94: {
        const auto it = m_state.colours.find(b[2]);
        r[2] = b[2];
        if (it != m_state.colours.end())
            std::copy(it->second.begin(), it->second.end(), r.begin() + 3);
        break;
    }
    default: break;
    }
    // Every block that gets this far, known code or not, posts a ready event.
    postReady();
}

void EmulatedDevice::applyPayload()
{
    const auto &b = m_payloadBlock;
    const std::vector<uint8_t> &p = m_payloadIn;
    // Copies at most the array's size, so a short payload leaves the tail unchanged and a long one
    // is cut.
    auto fill = [&p](auto &array) { std::copy_n(p.begin(), std::min(p.size(), array.size()), array.begin()); };
    if (m_config.model == Model::Keyboard) {
        switch (b[0]) {
        case 0x0D: fill(m_state.keyMatrix); break;
        case 0x0E: fill(m_state.keyOnOff); break;
        case 0x11: fill(m_state.keyboardMacros[b[2]]); break;
        case 0x12: fill(m_state.pictures[b[2]]); break;
        default: break;
        }
        return;
    }
    switch (b[0]) {
    case 0x10: fill(m_state.colourTables[b[1] % 3]); break;
    case 0x11:
        m_state.dpiStageCount = b[1];
        fill(m_state.dpiTable);
        break;
    case 0x12:
        // Layer numbers 1..4 map to layers 0..3; any other value discards the payload.
        if (b[1] >= 1 && b[1] <= 4)
            fill(m_state.layers[b[1] - 1]);
        break;
    case 0x13: fill(m_state.mouseMacros[b[1]]); break;
    default: break;
    }
}

namespace {

class EmulatedHandle : public hid::Device {
public:
    EmulatedHandle(EmulatedDevice &device, bool command) : m_device(device), m_command(command) {}
    int setBlocking(bool) override { return 0; }
    int sendFeatureReport(const uint8_t *data, size_t length) override
    {
        // Feature reports on the event interface fail without reaching the device, so they are
        // never counted as calls.
        return remember(m_command ? m_device.sendFeatureReport(data, length) : -1);
    }
    int getFeatureReport(uint8_t *data, size_t length, int timeoutMs) override
    {
        return remember(m_command ? m_device.getFeatureReport(data, length, timeoutMs) : -1);
    }
    int write(const uint8_t *data, size_t length) override { return remember(m_device.write(m_command, data, length)); }
    int read(uint8_t *data, size_t length, int timeoutMs) override
    {
        return remember(m_device.read(m_command, data, length, timeoutMs));
    }
    std::string lastError() const override { return m_error; }

private:
    int remember(int result)
    {
        // Every call overwrites the error, so lastError() describes only the most recent call.
        m_error = result < 0 ? "emulated device did not take the call" : "";
        return result;
    }
    EmulatedDevice &m_device;
    bool m_command;
    std::string m_error;
};

} // namespace

EmulatedDevice &EmulatedBackend::add(const DeviceConfig &config)
{
    m_devices.push_back(std::make_unique<EmulatedDevice>(config));
    return *m_devices.back();
}

std::vector<hid::InterfaceInfo> EmulatedBackend::enumerate(uint16_t vendorId, uint16_t productId)
{
    std::vector<hid::InterfaceInfo> list;
    for (const auto &device : m_devices) {
        const DeviceConfig &c = device->config();
        if (!device->isPlugged() || (vendorId && c.vendorId != vendorId) || (productId && c.productId != productId))
            continue;
        // Each device yields the command interface numbered 0 and the event interface numbered 1,
        // both carrying the same physical device text.
        hid::InterfaceInfo command{device->commandPath(), c.vendorId, c.productId, c.commandUsagePage, c.commandUsage, 0,
                                   c.physicalDevice};
        hid::InterfaceInfo event{device->eventPath(), c.vendorId, c.productId, c.eventUsagePage, c.eventUsage, 1,
                                 c.physicalDevice};
        // With eventInterfaceFirst the event interface is listed first; its number and usages
        // travel with it.
        if (c.eventInterfaceFirst)
            std::swap(command, event);
        list.push_back(command);
        list.push_back(event);
    }
    return list;
}

std::unique_ptr<hid::Device> EmulatedBackend::open(const std::string &path, std::string *error)
{
    for (const auto &device : m_devices) {
        // Paths are matched against every device, plugged or not, so an unplugged device's path
        // gives the unplugged error rather than the not-found one.
        const bool command = path == device->commandPath();
        if (!command && path != device->eventPath())
            continue;
        // An unplugged device refuses the open; a command open also counts as a call and can
        // itself be the configured failing one.
        if (!device->open(command)) {
            if (error)
                *error = "emulated device unplugged: " + path;
            return nullptr;
        }
        return std::make_unique<EmulatedHandle>(*device, command);
    }
    if (error)
        *error = "no such emulated interface: " + path;
    return nullptr;
}

} // namespace emu
