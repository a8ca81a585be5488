/*
 * Drives the device link against emulated HID devices through LinkBench, checking the device table
 * read, interface discovery, report framing and timing, and how transfers behave when the table,
 * an open, or a read fails. Each test builds a bench, connects it, issues link calls, then
 * inspects the wire trace of open, write, feature and read operations. Benches built with false
 * start with no emulated devices, and the test adds its own before connecting. Transfers after a
 * failure are expected to leave output arguments untouched and to reach no device at all.
 */
#include "link_bench.h"

#include <QtTest>

using Op = hid::WireTrace::Op;

class TestTransport : public QObject {
    Q_OBJECT
private slots:
    void tableRowsAndNames();
    void discovery_data();
    void discovery();
    void twoIdenticalMiceNeverMixInterfaces();
    void missingTotalGivesNoDevicesAndTransfersRefuse();
    void failedOpenEmptiesPathAndLaterTransfersRefuse();
    void shortPayloadIsOneZeroFilledReport();
    void fullPayloadIsSixteenReportsEightMsApart();
    void plainBlockWhenScramblingIsOff();
    void demoModeNeverReachesTheSeam();
    void readThatNeverAnswersFailsWithinItsBound_data();
    void readThatNeverAnswersFailsWithinItsBound();
};

void TestTransport::tableRowsAndNames()
{
    LinkBench bench;
    // Product names come from the config and are matched to table rows by position.
    const QList<DeviceEntry> rows = DeviceTable::read(DeviceTable::resourcePath, bench.config->productNames());
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].type, 0);
    QCOMPARE(rows[0].vid, quint16(0x04d9));
    QCOMPARE(rows[0].pid, quint16(0x8008));
    QCOMPARE(rows[0].usagePage2, quint16(0xff02));
    QCOMPARE(rows[0].reportLength, 64u);
    QCOMPARE(rows[0].name, QString("Test Keyboard"));
    QCOMPARE(rows[1].type, 1);
    QCOMPARE(rows[1].pid, quint16(0xa09f));
    QCOMPARE(rows[1].usagePage, quint16(0xff00));
    QCOMPARE(rows[1].usage2, quint16(0xff01));
    QCOMPARE(rows[1].reportLength, 32u);
    QCOMPARE(rows[1].name, QString("Test Mouse"));
    // The shipped table enables scrambling and opens with the comment line naming the two device
    // types.
    QVERIFY(DeviceTable::isEncode(DeviceTable::resourcePath));

    QFile shipped(DeviceTable::resourcePath);
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    QVERIFY(shipped.readLine().startsWith("; type 0: Keyboard, type 1: Mouse"));

    // Unparsable hex gives 0; a missing name is empty.
    bench.setTable({{"1/vid", "zz"}, {"1/type", "1"}});
    // With only one product name, row 1 gets none.
    bench.setConfig("common/product_name", QStringList{"Only Keyboard"});
    const QList<DeviceEntry> changed = DeviceTable::read(bench.tablePath, bench.config->productNames());
    QCOMPARE(changed[1].vid, quint16(0));
    QCOMPARE(changed[1].name, QString());
}

void TestTransport::discovery_data()
{
    QTest::addColumn<bool>("eventFirst");
    QTest::addColumn<bool>("keyboardAttached");
    QTest::addColumn<bool>("anyIds");
    QTest::newRow("command interface listed first") << false << false << false;
    QTest::newRow("event interface listed first") << true << false << false;
    QTest::newRow("keyboard attached too") << false << true << false;
    QTest::newRow("vid 0 and pid 0 enumerate everything") << false << true << true;
}

void TestTransport::discovery()
{
    QFETCH(bool, eventFirst);
    QFETCH(bool, keyboardAttached);
    QFETCH(bool, anyIds);
    // Each row varies the interface order, adds a keyboard ahead of the mouse, or sets both ids to
    // 0; the mouse must be found in every case.
    LinkBench bench(false);
    emu::DeviceConfig mouse = emu::mouseConfig();
    mouse.eventInterfaceFirst = eventFirst;
    if (keyboardAttached)
        bench.emulator->add(emu::keyboardConfig());
    bench.emulator->add(mouse);
    if (anyIds)
        bench.setTable({{"1/vid", "0"}, {"1/pid", "0"}});
    bench.connect();

    const QList<DeviceInstance> devices = bench.link->devices();
    // One entry per table row, whether or not its device was found.
    QCOMPARE(devices.size(), 2);
    // The keyboard row is never searched, even when the keyboard is attached.
    QVERIFY(devices[0].commandPath.isEmpty());
    QVERIFY(devices[0].eventPath.isEmpty());
    // When the keyboard is attached it was added first, so the mouse is emulated device 1.
    const emu::EmulatedDevice &found = bench.emulator->device(keyboardAttached ? 1 : 0);
    QCOMPARE(devices[1].commandPath.toStdString(), found.commandPath());
    QCOMPARE(devices[1].eventPath.toStdString(), found.eventPath());
    QCOMPARE(devices[1].reportLength, 32);
    QCOMPARE(devices[1].name, QString("Test Mouse"));
    QVERIFY(bench.link->isConnected());
}

void TestTransport::twoIdenticalMiceNeverMixInterfaces()
{
    LinkBench bench(false);
    emu::DeviceConfig first = emu::mouseConfig();
    first.physicalDevice = "usb-1-1";
    emu::DeviceConfig second = first;
    second.physicalDevice = "usb-1-4";
    // The second mouse lists its event interface first: a path-per-kind
    // search would take the command interface of one and the event of the other.
    second.eventInterfaceFirst = true;
    bench.emulator->add(first);
    bench.emulator->add(second);
    bench.connect();
    const DeviceInstance mouse = bench.link->devices().at(1);
    // The first path segment is the emulated physical device, so both interfaces must share it.
    const QString physical = mouse.commandPath.section('/', 0, 0);
    QVERIFY(!mouse.commandPath.isEmpty());
    QCOMPARE(mouse.eventPath.section('/', 0, 0), physical);
}

void TestTransport::missingTotalGivesNoDevicesAndTransfersRefuse()
{
    LinkBench bench;
    // An empty total means the table lists no rows.
    bench.setTable({{"common/total", QString()}});
    bench.connect();
    QVERIFY(bench.link->devices().isEmpty());
    QVERIFY(!bench.link->isConnected());
    uchar rate = 7;
    bench.link->hid_81H_GetReportRate(rate);
    // The refused read leaves rate at its sentinel 7.
    QCOMPARE(rate, uchar(7));
    QVERIFY(!bench.touchedSeam());
}

void TestTransport::failedOpenEmptiesPathAndLaterTransfersRefuse()
{
    LinkBench bench;
    bench.connect();
    QVERIFY(bench.link->isConnected());
    bench.mouse().setPlugged(false);
    uchar rate = 0;
    // This read tries to open the unplugged mouse, fails, and clears its command path.
    bench.link->hid_81H_GetReportRate(rate);
    QVERIFY(bench.link->devices().at(1).commandPath.isEmpty());
    const size_t opensAfterUnplug = bench.entries(Op::Open).size();
    // Exactly one open was attempted, and no retry follows within the same call.
    QCOMPARE(opensAfterUnplug, size_t(1));
    bench.trace->clear();
    bench.mouse().setPlugged(true);
    // Replugging alone does not help: with the path empty, neither call touches the device until
    // the next connect.
    bench.link->hid_81H_GetReportRate(rate);
    bench.link->hid_01H_SetReportRate(2);
    QVERIFY(bench.idle());
    QVERIFY(!bench.touchedSeam());

    // The next check finds it again.
    bench.connect();
    // Reconnecting rediscovers the mouse and fills its command path again.
    QVERIFY(bench.link->isConnected());
    QVERIFY(!bench.link->devices().at(1).commandPath.isEmpty());
}

void TestTransport::shortPayloadIsOneZeroFilledReport()
{
    LinkBench bench;
    bench.connect();
    uchar dpi[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    bench.link->hid_11H_SetDPISet(4, dpi);
    QVERIFY(bench.idle());
    const auto reports = bench.reportsWritten();
    QCOMPARE(reports.size(), size_t(1));
    // 33 bytes are report id 0 followed by the mouse's 32-byte report; the eight DPI bytes fill
    // bytes 1..8, the rest stay zero, and the stage count 4 appears nowhere in this report.
    std::vector<uint8_t> expected(33, 0);
    for (int i = 0; i < 8; ++i)
        expected[size_t(i) + 1] = uint8_t(i + 1);
    QCOMPARE(reports[0], expected);
}

void TestTransport::fullPayloadIsSixteenReportsEightMsApart()
{
    LinkBench bench;
    bench.connect();
    uchar data[512];
    for (int i = 0; i < 512; ++i)
        data[i] = uchar(i * 7);
    // The slot does not look at the device type; the mouse takes the 512 bytes
    // in its 32-byte reports.
    bench.link->hid_0DH_SetKeyMatrix(data);
    QVERIFY(bench.idle());
    const auto writes = bench.entries(Op::Write);
    // 512 bytes / 32 bytes per report = 16 writes.
    QCOMPARE(writes.size(), size_t(16));
    for (size_t r = 0; r < writes.size(); ++r) {
        QCOMPARE(writes[r].bytes.size(), size_t(33));
        QCOMPARE(writes[r].bytes[0], uint8_t(0));
        // Report r carries data[r*32 .. r*32+31] after its zero id byte.
        QVERIFY(std::equal(writes[r].bytes.begin() + 1, writes[r].bytes.end(), data + r * 32));
        // The gap is taken from trace timestamps, so it is a lower bound only.
        if (r > 0)
            QVERIFY(writes[r].time - writes[r - 1].time >= std::chrono::milliseconds(8));
    }
}

void TestTransport::plainBlockWhenScramblingIsOff()
{
    LinkBench bench(false);
    emu::DeviceConfig mouse = emu::mouseConfig();
    mouse.scrambling = false;
    bench.emulator->add(mouse);
    bench.setTable({{"common/isEncode", "false"}});
    bench.connect();
    QVERIFY(bench.link->isConnected());
    bench.link->hid_01H_SetReportRate(1);
    QVERIFY(bench.idle());
    const auto sent = bench.entries(Op::SendFeature);
    QCOMPARE(sent.size(), size_t(1));
    // Report id 0, then the unscrambled block 01 01 with zeros, ending in checksum 0xFD = 0xFF -
    // (0x01 + 0x01).
    QCOMPARE(sent[0].bytes, (std::vector<uint8_t>{0x00, 0x01, 0x01, 0, 0, 0, 0, 0, 0xFD}));
}

void TestTransport::demoModeNeverReachesTheSeam()
{
    LinkBench bench(false);
    // Setting this key puts the link in demo mode even with no emulated device added.
    bench.setConfig("common/sCode1", "r-kestan");
    bench.connect();
    QVERIFY(bench.link->isDemo());
    QVERIFY(bench.link->isConnected());
    QVERIFY(!bench.link->isEncode());
    uchar rate = 3;
    bench.link->hid_81H_GetReportRate(rate);
    uchar layer[64] = {};
    bench.link->hid_12H_SetKeyMatrix(layer, 1);
    QVERIFY(bench.idle());
    QCOMPARE(rate, uchar(3));
    // Demo calls produce no trace entry of any kind, not even an open.
    QVERIFY(bench.trace->entries().empty());
}

void TestTransport::readThatNeverAnswersFailsWithinItsBound_data()
{
    QTest::addColumn<int>("hangingCall");
    // Calls on the command interface: open, open, send, open, get feature ...
    QTest::newRow("feature read") << 5;
    QTest::newRow("payload read") << 7;
}

void TestTransport::readThatNeverAnswersFailsWithinItsBound()
{
    QFETCH(int, hangingCall);
    LinkBench bench;
    bench.connect();
    // Counts the command-interface calls connect makes on a normal mouse.
    const int before = bench.mouse().commandCalls();
    // Reconfigure through a fresh device whose call count starts where this one is.
    LinkBench hanging(false);
    emu::DeviceConfig mouse = emu::mouseConfig();
    // hangCall is an absolute call count, so the offset makes the hang fall on the chosen call
    // after connect: 5 hangs the feature read, 7 the payload read.
    mouse.hangCall = hangingCall + before;
    hanging.emulator->add(mouse);
    hanging.connect();
    // Confirms connect made the same number of calls here, so the offset lines up.
    QCOMPARE(hanging.mouse().commandCalls(), before);

    uchar table[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    uchar stages = 42;
    QVERIFY(!hanging.link->hid_91H_GetDPISet(stages, table));
    // The bound is the one the link gave the read, not a time measured here.
    QCOMPARE(hanging.mouse().hangTimeoutMs(), DeviceLink::kReadTimeoutMs);
    // The failed read leaves stages at 42.
    QCOMPARE(stages, uchar(42));
    QVERIFY(hanging.idle());
}

QTEST_GUILESS_MAIN(TestTransport)
#include "tst_transport.moc"
