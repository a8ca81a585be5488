// Device-change notifications and the settle period after a burst of them.
#include "device_change_monitor.h"

#include <QElapsedTimer>
#include <QSignalSpy>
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

    // The burst lasts longer than one settle period, so a period counted from
    // the first notification would end inside it. Only the order of events is
    // judged, and the monotonic clock only from below, where load cannot
    // reach: a timer may fire late, never early.
    constexpr int gapMs = 1100;
    static_assert(2 * gapMs > 2048, "the burst must outlast one settle period");
    QElapsedTimer sinceLast;
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            QTest::qWait(gapMs);
        QCOMPARE(settled.size(), 0);
        monitor.notify();
        sinceLast.start();
        QVERIFY(monitor.isSettling());
    }
    QCOMPARE(changed.size(), 3);

    QVERIFY(settled.wait(60000));
    const qint64 elapsed = sinceLast.elapsed();
    QVERIFY2(elapsed >= 2048,
             qPrintable(QStringLiteral("settled %1 ms after the last notification").arg(elapsed)));
    QVERIFY(!monitor.isSettling());
    QTest::qWait(300);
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
