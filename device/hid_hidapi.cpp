// hidraw backend of the HID seam, over hidapi.
#include "hid_seam.h"

#include "node_access.h"

#include <hidapi.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <mutex>
#include <set>

namespace hid {
namespace {

std::string toUtf8(const wchar_t *text)
{
    if (!text)
        return {};
    std::string out;
    for (; *text; ++text)
        out += *text < 0x80 ? char(*text) : '?';
    return out;
}

// The USB device that holds a hidraw node: /sys/class/hidraw/hidrawN/device
// is the HID device, its parent the USB interface, and that one's parent the
// USB device shared by all interfaces of one mouse.
std::string physicalDeviceOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    const std::string node = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string link = "/sys/class/hidraw/" + node + "/device/../..";
    char resolved[PATH_MAX];
    if (!realpath(link.c_str(), resolved))
        return path;
    return resolved;
}

class HidapiDevice : public Device {
public:
    explicit HidapiDevice(hid_device *handle) : m_handle(handle) {}
    ~HidapiDevice() override { hid_close(m_handle); }

    int setBlocking(bool blocking) override { return hid_set_nonblocking(m_handle, blocking ? 0 : 1); }
    int sendFeatureReport(const uint8_t *data, size_t length) override
    {
        return hid_send_feature_report(m_handle, data, length);
    }
    // The kernel bounds a feature read itself (the USB control transfer times
    // out after 5 s), so the limit cannot be made shorter here.
    int getFeatureReport(uint8_t *data, size_t length, int) override
    {
        return hid_get_feature_report(m_handle, data, length);
    }
    int write(const uint8_t *data, size_t length) override { return hid_write(m_handle, data, length); }
    int read(uint8_t *data, size_t length, int timeoutMs) override
    {
        return hid_read_timeout(m_handle, data, length, timeoutMs);
    }
    std::string lastError() const override { return toUtf8(hid_error(m_handle)); }

private:
    hid_device *m_handle;
};

class HidapiBackend : public Backend {
public:
    ~HidapiBackend() override { hid_exit(); }

    std::vector<InterfaceInfo> enumerate(uint16_t vendorId, uint16_t productId) override
    {
        std::vector<InterfaceInfo> list;
        std::lock_guard<std::mutex> lock(m_mutex);
        hid_device_info *all = hid_enumerate(vendorId, productId);
        for (hid_device_info *it = all; it; it = it->next) {
            InterfaceInfo info;
            info.path = it->path ? it->path : "";
            info.vendorId = it->vendor_id;
            info.productId = it->product_id;
            info.usagePage = it->usage_page;
            info.usage = it->usage;
            info.interfaceNumber = it->interface_number;
            info.physicalDevice = physicalDeviceOf(info.path);
            m_enumerated.insert(info.path);
            list.push_back(info);
        }
        hid_free_enumeration(all);
        return list;
    }

    std::unique_ptr<Device> open(const std::string &path, std::string *error) override
    {
        hid_device *handle = nullptr;
        int err = 0;
        {
            // hidapi 0.13 crashes on a file that opens but is not a hidraw node.
            // Its opening also replaces a process-wide error string without a
            // lock: the pool's transfers and the monitor open nodes at the same
            // time as the GUI thread, so openings go one at a time.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_enumerated.count(path)) {
                if (error)
                    *error = "not an enumerated HID interface: " + path;
                return nullptr;
            }
            errno = 0;
            handle = hid_open_path(path.c_str());
            err = errno;
        }
        if (!handle) {
            if (error)
                *error = NodeAccess::openError(path, err);
            return nullptr;
        }
        return std::make_unique<HidapiDevice>(handle);
    }

private:
    std::mutex m_mutex;
    std::set<std::string> m_enumerated;
};

} // namespace

std::unique_ptr<Backend> createHidapiBackend(std::string *error)
{
    // Test runs set this so that no test can ever reach a real device node.
    if (std::getenv("R5CONF_NO_REAL_DEVICES")) {
        std::fputs("r5conf: a real HID device was requested while R5CONF_NO_REAL_DEVICES is set\n", stderr);
        std::abort();
    }
    if (hid_init() != 0) {
        if (error)
            *error = "hidapi failed to start: " + toUtf8(hid_error(nullptr));
        return nullptr;
    }
    return std::make_unique<HidapiBackend>();
}

} // namespace hid
