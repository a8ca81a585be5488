// Device-change notifications and the settle period after a burst of them.
#include "device_change_monitor.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

class TestDeviceChange : public QObject {
    Q_OBJECT
private slots:
    void burstSettlesOnce();
    void monitorStartsAndStops();
};

void TestDeviceChange::burstSettlesOnce()
{
    DeviceChangeMonitor monitor;
    QSignalSpy changed(&monitor, &DeviceChangeMonitor::changed);
    QSignalSpy settled(&monitor, &DeviceChangeMonitor::settled);
    auto *settleTimer = monitor.findChild<QTimer *>(QStringLiteral("settleTimer"));
    QVERIFY(settleTimer);

    // The test runs the settle period's clock: between notifications the
    // period in progress is stretched to an hour, so nothing but a new
    // notification can bring it back to kSettleMs, and nothing but the test
    // can end it, however loaded the machine.
    for (int i = 0; i < 3; ++i) {
        monitor.notify();
        QVERIFY(monitor.isSettling());
        QCOMPARE(settleTimer->interval(), DeviceChangeMonitor::kSettleMs);
        QVERIFY(settleTimer->isSingleShot());
        // A coarse timer could end the period early.
        QCOMPARE(settleTimer->timerType(), Qt::PreciseTimer);
        settleTimer->start(3600 * 1000);
        QCoreApplication::processEvents();
        QCOMPARE(settled.size(), 0);
    }
    QCOMPARE(changed.size(), 3);

    // The last period runs out.
    settleTimer->stop();
    QVERIFY(QMetaObject::invokeMethod(settleTimer, "timeout"));
    QCOMPARE(settled.size(), 1);
    QVERIFY(!monitor.isSettling());
    QCoreApplication::processEvents();
    QCOMPARE(settled.size(), 1);
}

void TestDeviceChange::monitorStartsAndStops()
{
    // Netlink is there on any Linux machine, with or without udevd.
    DeviceChangeMonitor monitor;
    QVERIFY(monitor.start());
    QVERIFY(monitor.isWatching());
    QVERIFY(monitor.start());
    monitor.stop();
    QVERIFY(!monitor.isWatching());
    QVERIFY(monitor.start());
    QVERIFY(monitor.isWatching());
}

QTEST_GUILESS_MAIN(TestDeviceChange)
#include "tst_device_change.moc"
