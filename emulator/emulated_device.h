// Emulated R5 mouse and keyboard behind the HID seam. Each device answers
// like firmware: it unscrambles the command blocks it receives with its own
// secrecy code, keeps what it was sent, answers reply blocks and payload
// reads from that state, and posts the ready report 04 04 00 00 on its event
// interface whenever it has processed a block or a whole payload.
#pragma once

#include "hid_seam.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace emu {

enum class Model { Keyboard, Mouse };

// One sane device; a test changes one field.
struct DeviceConfig {
    Model model = Model::Mouse;
    uint16_t vendorId = 0x04d9;
    uint16_t productId = 0xa09f;
    uint16_t commandUsagePage = 0xff00, commandUsage = 0xff00;
    uint16_t eventUsagePage = 0xff01, eventUsage = 0xff01;
    int reportLength = 32;
    std::string secrecyCode = "582914";
    bool scrambling = true;
    bool eventInterfaceFirst = false;   // enumeration order of the two interfaces
    std::string physicalDevice = "usb-1-1";

    // Firmware facts.
    uint8_t sensorType = 3;             // mouse sensor model 0..3
    bool logoLight = false;             // answers option1 = 0 for LED instruct type 0
    uint8_t dpiStageCount = 8;
    uint8_t firmwareMajor = 0x01, firmwareMinor = 0x0A;

    // Faults, counted over calls on the command interface (opens included), from 1.
    int unplugAtCall = -1;   // from this call on the device is gone
    int failCall = -1;       // this one call fails
    int hangCall = -1;       // this read never answers: it waits out its time limit and fails
    int dropWrite = -1;      // this payload report (counted over writes, from 1) is accepted and lost
    // Faults of one reply block, counted over feature-report reads, from 1.
    int garbageReply = -1;   // this reply comes as noise
    int shortReply = -1;     // this reply comes cut after five bytes
    int wrongChecksum = -1;  // this reply carries a checksum that does not add up
};

DeviceConfig mouseConfig();
DeviceConfig keyboardConfig();

// What a device holds; tests read it, the firmware keeps it.
struct Firmware {
    std::vector<std::array<uint8_t, 8>> blocks; // every block received, unscrambled
    uint8_t reportRate = 1;
    uint8_t currentProfile = 0;
    std::array<uint8_t, 4> options{};           // 0x03/0x83 B1..B4 (mouse: type, rate, option1, option2)
    std::array<uint8_t, 5> sensitivity{};
    uint8_t indicatorEffect = 0, indicatorFrequency = 0;
    std::array<uint8_t, 6> ledType{};
    uint8_t keyboardMode = 0;
    std::array<uint8_t, 512> keyMatrix{};
    std::array<uint8_t, 21> keyOnOff{};
    std::map<int, std::array<uint8_t, 192>> keyboardMacros;
    std::map<int, std::array<uint8_t, 512>> pictures;
    std::map<int, std::array<uint8_t, 3>> colours;
    int recoveries = 0;
    std::array<std::array<uint8_t, 3>, 4> ledInstruct{};
    uint8_t dpiStage = 1;
    std::array<uint8_t, 3> rgbEffect{};
    std::array<std::array<uint8_t, 24>, 3> colourTables{};
    uint8_t dpiStageCount = 8;
    std::array<uint8_t, 8> dpiTable{};
    std::array<std::array<uint8_t, 64>, 4> layers{};
    std::map<int, std::array<uint8_t, 128>> mouseMacros;
};

class EmulatedDevice {
public:
    explicit EmulatedDevice(DeviceConfig config);

    const DeviceConfig &config() const { return m_config; }
    Firmware firmware() const;
    // Puts the device into a state, as if it had been set up before.
    void setFirmware(const std::function<void(Firmware &)> &change);
    void setPlugged(bool plugged);
    bool isPlugged() const;
    int commandCalls() const;
    // The time limit the hanging call (DeviceConfig::hangCall) was given;
    // kNotHung until that call came.
    static constexpr int kNotHung = -2;
    int hangTimeoutMs() const;
    // The report carrying the next block with command code `code` fails,
    // as a device that refuses it; the blocks after it are taken.
    void refuseNext(uint8_t code);
    std::string commandPath() const { return "emulated:" + m_config.physicalDevice + "/command"; }
    std::string eventPath() const { return "emulated:" + m_config.physicalDevice + "/event"; }

    // Seam calls, addressed by interface (true = command interface).
    bool open(bool command);
    int sendFeatureReport(const uint8_t *data, size_t length);
    int getFeatureReport(uint8_t *data, size_t length, int timeoutMs);
    int write(bool command, const uint8_t *data, size_t length);
    int read(bool command, uint8_t *data, size_t length, int timeoutMs);

private:
    enum class Fault { None, Fail, Hang };
    Fault countCall(std::unique_lock<std::mutex> &lock);
    void handleBlock(const std::array<uint8_t, 8> &block);
    void applyPayload();
    void postReady();
    std::vector<uint8_t> payloadFor(const std::array<uint8_t, 8> &block) const;
    size_t expectedPayload(const std::array<uint8_t, 8> &block) const;

    DeviceConfig m_config;
    uint8_t m_code[8] = {};
    mutable std::mutex m_mutex;
    std::condition_variable m_eventReady;
    Firmware m_state;
    bool m_plugged = true;
    int m_calls = 0;
    int m_writes = 0;
    int m_replies = 0;
    int m_refusedCode = -1;
    int m_hangTimeoutMs = kNotHung;

    std::array<uint8_t, 8> m_reply{};
    bool m_scrambleReply = false;
    std::array<uint8_t, 8> m_payloadBlock{};
    size_t m_payloadExpected = 0;
    std::vector<uint8_t> m_payloadIn;
    std::deque<uint8_t> m_payloadOut;
    std::deque<std::array<uint8_t, 4>> m_events;
};

// A HID backend that holds emulated devices only; it refuses every other path.
class EmulatedBackend : public hid::Backend {
public:
    EmulatedDevice &add(const DeviceConfig &config);
    EmulatedDevice &device(size_t i) { return *m_devices.at(i); }

    std::vector<hid::InterfaceInfo> enumerate(uint16_t vendorId, uint16_t productId) override;
    std::unique_ptr<hid::Device> open(const std::string &path, std::string *error) override;

private:
    std::vector<std::unique_ptr<EmulatedDevice>> m_devices;
};

} // namespace emu
