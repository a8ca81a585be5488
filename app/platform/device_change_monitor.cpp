#include "device_change_monitor.h"

void DeviceChangeMonitor::setUpTimer()
{
    m_settleTimer.setSingleShot(true);
    m_settleTimer.setInterval(kSettleMs);
    // A coarse timer may fire up to 5 % early, i.e. ~100 ms before the
    // device's interfaces have all appeared.
    m_settleTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_settleTimer, &QTimer::timeout, this, &DeviceChangeMonitor::settled);
}

void DeviceChangeMonitor::notify()
{
    m_settleTimer.start();
    emit changed();
}
