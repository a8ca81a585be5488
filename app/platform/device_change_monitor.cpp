#include "device_change_monitor.h"

void DeviceChangeMonitor::setUpTimer()
{
    // Named and owned, so that a test can run the settle period's clock.
    m_settleTimer.setParent(this);
    m_settleTimer.setObjectName(QStringLiteral("settleTimer"));
    m_settleTimer.setSingleShot(true);
    // A coarse timer may fire up to 5 % early, i.e. ~100 ms before the
    // device's interfaces have all appeared.
    m_settleTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_settleTimer, &QTimer::timeout, this, &DeviceChangeMonitor::settled);
}

void DeviceChangeMonitor::notify()
{
    // The full period again, however much of a running one has passed.
    m_settleTimer.start(kSettleMs);
    emit changed();
}
