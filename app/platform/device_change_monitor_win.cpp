// Device changes on Windows: the hidden notification window of
// device_notification_win, created on the GUI thread, whose messages Qt's
// event loop dispatches. Every WM_DEVICECHANGE restarts the settle period.
#include "device_change_monitor.h"
#include "device_notification_win.h"

struct DeviceChangeMonitor::Backend {
    explicit Backend(DeviceChangeMonitor *monitor) : window([monitor] { monitor->notify(); }) {}

    DeviceNotificationWindow window;
};

DeviceChangeMonitor::DeviceChangeMonitor(QObject *parent)
    : QObject(parent), m_backend(std::make_unique<Backend>(this))
{
    setUpTimer();
}

DeviceChangeMonitor::~DeviceChangeMonitor()
{
    stop();
}

bool DeviceChangeMonitor::start()
{
    std::string error;
    if (m_backend->window.open(&error))
        return true;
    qWarning("Device changes are not watched: %s", error.c_str());
    return false;
}

void DeviceChangeMonitor::stop()
{
    m_backend->window.close();
}

bool DeviceChangeMonitor::isWatching() const
{
    return m_backend->window.isOpen();
}
