// hidraw nodes coming and going, from a libudev monitor. udevd's own
// announcements come after the node has its permissions; where no udevd runs
// (containers, CI) the kernel's are the only ones there are.
#include "device_change_monitor.h"

#include <QFileInfo>
#include <QSocketNotifier>
#include <QtGlobal>

#include <libudev.h>

#include <cstring>

struct DeviceChangeMonitor::Backend {
    udev *context = nullptr;
    udev_monitor *monitor = nullptr;
    QSocketNotifier *notifier = nullptr;

    // Number of arrivals and removals waiting on the socket.
    int drain() const
    {
        int changes = 0;
        while (udev_device *device = udev_monitor_receive_device(monitor)) {
            const char *action = udev_device_get_action(device);
            if (action && (std::strcmp(action, "add") == 0 || std::strcmp(action, "remove") == 0))
                ++changes;
            udev_device_unref(device);
        }
        return changes;
    }

    void release()
    {
        if (notifier) {
            notifier->setEnabled(false);
            notifier->deleteLater();
            notifier = nullptr;
        }
        if (monitor)
            udev_monitor_unref(monitor);
        if (context)
            udev_unref(context);
        monitor = nullptr;
        context = nullptr;
    }
};

DeviceChangeMonitor::DeviceChangeMonitor(QObject *parent)
    : QObject(parent), m_backend(std::make_unique<Backend>())
{
    setUpTimer();
}

DeviceChangeMonitor::~DeviceChangeMonitor()
{
    stop();
}

bool DeviceChangeMonitor::start()
{
    if (isWatching())
        return true;
    Backend &b = *m_backend;
    b.context = udev_new();
    if (!b.context) {
        qWarning("Device changes are not watched: libudev is not usable");
        return false;
    }
    const char *source = QFileInfo::exists(QStringLiteral("/run/udev/control")) ? "udev" : "kernel";
    b.monitor = udev_monitor_new_from_netlink(b.context, source);
    if (!b.monitor || udev_monitor_filter_add_match_subsystem_devtype(b.monitor, "hidraw", nullptr) < 0
        || udev_monitor_enable_receiving(b.monitor) < 0) {
        qWarning("Device changes are not watched: no %s device monitor", source);
        b.release();
        return false;
    }
    b.notifier = new QSocketNotifier(udev_monitor_get_fd(b.monitor), QSocketNotifier::Read, this);
    connect(b.notifier, &QSocketNotifier::activated, this, [this] {
        for (int n = m_backend->drain(); n > 0; --n)
            notify();
    });
    return true;
}

void DeviceChangeMonitor::stop()
{
    m_backend->release();
}

bool DeviceChangeMonitor::isWatching() const
{
    return m_backend->monitor != nullptr;
}
