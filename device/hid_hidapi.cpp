// hidraw backend of the HID seam: hidapi finds the interfaces, the nodes
// are opened and driven here.
#include "hid_seam.h"

#include "node_access.h"

#include <hidapi.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <fcntl.h>
#include <linux/hidraw.h>
#include <mutex>
#include <poll.h>
#include <set>
#include <sys/ioctl.h>
#include <system_error>
#include <unistd.h>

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

// A hidraw node driven directly, as hidapi's hidraw backend drives it: the
// feature reports are ioctls, input reports a poll() and a read().
class HidrawDevice : public Device {
public:
    explicit HidrawDevice(int fd) : m_fd(fd) {}
    ~HidrawDevice() override { ::close(m_fd); }

    int setBlocking(bool blocking) override
    {
        m_blocking = blocking;
        return 0;
    }
    int sendFeatureReport(const uint8_t *data, size_t length) override
    {
        return result(::ioctl(m_fd, HIDIOCSFEATURE(length), data), "sending a feature report");
    }
    // The kernel bounds a feature read itself (the USB control transfer times
    // out after 5 s), so the limit cannot be made shorter here.
    int getFeatureReport(uint8_t *data, size_t length, int) override
    {
        return result(::ioctl(m_fd, HIDIOCGFEATURE(length), data), "reading a feature report");
    }
    int write(const uint8_t *data, size_t length) override
    {
        return result(int(::write(m_fd, data, length)), "writing a report");
    }
    int read(uint8_t *data, size_t length, int timeoutMs) override
    {
        pollfd node{m_fd, POLLIN, 0};
        const int ready = ::poll(&node, 1, m_blocking ? timeoutMs : 0);
        if (ready <= 0)
            return ready == 0 ? 0 : result(-1, "waiting for a report");
        if (node.revents & (POLLERR | POLLHUP | POLLNVAL)) {
            setError("the device is gone");
            return -1;
        }
        const int got = int(::read(m_fd, data, length));
        if (got < 0 && (errno == EAGAIN || errno == EINPROGRESS))
            return 0;
        return result(got, "reading a report");
    }
    std::string lastError() const override
    {
        std::lock_guard<std::mutex> lock(m_errorMutex);
        return m_error;
    }

private:
    int result(int value, const char *doing)
    {
        const int err = errno;
        if (value < 0)
            setError(std::string(doing) + ": " + std::generic_category().message(err));
        return value;
    }
    void setError(std::string error)
    {
        std::lock_guard<std::mutex> lock(m_errorMutex);
        m_error = std::move(error);
    }

    const int m_fd;
    bool m_blocking = true;
    mutable std::mutex m_errorMutex;
    std::string m_error;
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

    // hidapi 0.13's hid_open_path uses its handle after freeing it when the
    // node opens but fails its first ioctl, as a mouse unplugged at that
    // moment does, and so crashes the program: the nodes are opened here.
    std::unique_ptr<Device> open(const std::string &path, std::string *error) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_enumerated.count(path)) {
                if (error)
                    *error = "not an enumerated HID interface: " + path;
                return nullptr;
            }
        }
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            const int err = errno;
            if (error)
                *error = NodeAccess::openError(path, err);
            return nullptr;
        }
        // Only a hidraw node answers this; a node whose device went away
        // answers ENODEV.
        int descriptorSize = 0;
        if (::ioctl(fd, HIDIOCGRDESCSIZE, &descriptorSize) < 0) {
            const int err = errno;
            ::close(fd);
            if (error)
                *error = "cannot use " + path + " as a HID device: " + std::generic_category().message(err);
            return nullptr;
        }
        return std::make_unique<HidrawDevice>(fd);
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
