// The HID seam: the only calls the device link makes to reach a HID device.
// On Linux, hid_hidapi.cpp finds the interfaces through hidapi and drives
// their hidraw nodes itself (hidapi 0.13 crashes opening a node that goes
// away at that moment); the emulated devices implement it in-process.
// Every failure is a negative return value plus a readable error string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hid {

struct InterfaceInfo {
    std::string path;          // system path, handed back to open()
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    int interfaceNumber = -1;
    std::string physicalDevice; // same text for every interface of one physical device
};

class Device {
public:
    virtual ~Device() = default;
    // Blocking mode for read(): a negative timeout then waits without limit.
    virtual int setBlocking(bool blocking) = 0;
    // Report id in data[0]; returns the bytes sent or -1.
    virtual int sendFeatureReport(const uint8_t *data, size_t length) = 0;
    // Report id in data[0] on entry; returns the bytes read or -1 (also when
    // the device has not answered within timeoutMs).
    virtual int getFeatureReport(uint8_t *data, size_t length, int timeoutMs) = 0;
    // Output/interrupt report, report id in data[0]; returns bytes written or -1.
    virtual int write(const uint8_t *data, size_t length) = 0;
    // Input report; returns bytes read, 0 when timeoutMs ran out, or -1.
    virtual int read(uint8_t *data, size_t length, int timeoutMs) = 0;
    virtual std::string lastError() const = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    // vendorId/productId 0 match every device. An empty list when none is found.
    virtual std::vector<InterfaceInfo> enumerate(uint16_t vendorId, uint16_t productId) = 0;
    // nullptr on failure, with the reason in *error when given. Only paths
    // that came from enumerate() may be opened.
    virtual std::unique_ptr<Device> open(const std::string &path, std::string *error) = 0;
};

// The hidraw backend; nullptr with *error set when hidapi cannot start.
std::unique_ptr<Backend> createHidapiBackend(std::string *error);

} // namespace hid
