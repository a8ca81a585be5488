// WM_DEVICECHANGE reaches every top-level window of the application; the
// filter only watches and lets each message go on to Qt.
#include "device_change_monitor.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <windows.h>

struct DeviceChangeMonitor::Backend : QAbstractNativeEventFilter {
    explicit Backend(DeviceChangeMonitor *owner) : monitor(owner) {}

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (installed && eventType == "windows_generic_MSG"
            && static_cast<const MSG *>(message)->message == WM_DEVICECHANGE)
            monitor->notify();
        return false;
    }

    DeviceChangeMonitor *monitor;
    bool installed = false;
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
    if (m_backend->installed)
        return true;
    if (!QCoreApplication::instance()) {
        qWarning("Device changes are not watched: no application object");
        return false;
    }
    QCoreApplication::instance()->installNativeEventFilter(m_backend.get());
    m_backend->installed = true;
    return true;
}

void DeviceChangeMonitor::stop()
{
    if (!m_backend->installed)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(m_backend.get());
    m_backend->installed = false;
}

bool DeviceChangeMonitor::isWatching() const
{
    return m_backend->installed;
}
