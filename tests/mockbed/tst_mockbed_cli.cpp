// r5ctl on the real hidraw path: hidapi's hidraw backend and libudev under
// r5-mockbed's mocked kernel, the emulated firmware answering at the nodes.
#include "shipped_data.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Result of one r5-mockbed run. json() parses stdout; output that is not a JSON object yields an
// empty object, so field checks fail instead of crashing.
struct Run {
    int exitCode = -1;
    QString out, err;
    QJsonObject json() const { return QJsonDocument::fromJson(out.toUtf8()).object(); }
};

} // namespace

class TestMockbedCli : public QObject {
    Q_OBJECT

private:
    // Holds the copied modules folder, the trace file and the install stage for all cases; it is
    // deleted with the test object.
    QTemporaryDir m_dir;
    QString modules() const { return m_dir.filePath("modules"); }
    QString trace() const { return m_dir.filePath("trace.txt"); }

    // r5ctl ARGS under r5-mockbed MOCKBED, on this test's data folder.
    Run r5ctl(const QStringList &mockbed, const QStringList &args)
    {
        // Removed first so that traceText shows only this run's calls.
        QFile::remove(trace());
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The pointer settings r5ctl apply sends must reach no desktop.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"})
            env.remove(name);
        process.setProcessEnvironment(env);
        // Example: r5ctl({"--no-access"}, {"info"}) runs "r5-mockbed --no-access -- BIN/r5ctl
        // --modules DIR/modules --trace DIR/trace.txt info".
        process.start(R5_BIN_DIR "/r5-mockbed",
                      mockbed + QStringList{"--", R5_BIN_DIR "/r5ctl", "--modules", modules(), "--trace", trace()} + args);
        process.waitForFinished(120000);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    QString traceText() const
    {
        QFile file(trace());
        // A missing trace gives an empty string, so any contains check on it fails.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        copyShippedData(R5_SOURCE_MODULES, modules());
        QProcess reset;
        // Runs r5ctl directly, not under r5-mockbed, and must exit 0 before any case runs.
        reset.start(R5_BIN_DIR "/r5ctl", {"--modules", modules(), "profile", "reset", "1"});
        QVERIFY(reset.waitForFinished(60000));
        QCOMPARE(reset.exitCode(), 0);
    }

    void infoFindsTheMouseThroughUdev()
    {
        const Run run = r5ctl({}, {"--json", "info"});
        QCOMPARE(run.exitCode, 0);
        // Row 0 of "devices" is the keyboard and row 1 the mice, as discovery checks. One mouse
        // gets /dev/hidraw0 as command node and /dev/hidraw1 as event node.
        const QJsonObject mouseRow = run.json()["devices"].toArray().at(1).toObject();
        const QJsonArray found = mouseRow["found"].toArray();
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.at(0).toObject()["command"].toString(), QStringLiteral("/dev/hidraw0"));
        QCOMPARE(found.at(0).toObject()["event"].toString(), QStringLiteral("/dev/hidraw1"));
        QVERIFY(found.at(0).toObject()["physicalDevice"].toString().startsWith("/sys/devices/"));
        QCOMPARE(run.json()["mouse"].toObject()["state"].toString(), QStringLiteral("connected"));
        // The handshake went through the node as feature reports.
        QVERIFY(traceText().contains("> feature-out /dev/hidraw0"));
        QVERIFY(traceText().contains("< feature-in /dev/hidraw0"));
    }

    void applyDrivesTheMouseAndReadsBack()
    {
        const Run run = r5ctl({}, {"apply", "1"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains("Read back: the mouse holds what was sent"), qPrintable(run.out));
        // The payload crossed the node as interrupt reports, report id 0 first.
        QVERIFY(traceText().contains(QRegularExpression("> write /dev/hidraw0 \\[00 [0-9A-F ]+\\] -> 33")));
    }

    void nodeWithoutAccessNamesTheUdevRule()
    {
        const Run run = r5ctl({"--no-access"}, {"info"});
        // Exit code 3 is what discovery also expects when no mouse is found. Either rule path
        // passes, whichever the program names.
        QCOMPARE(run.exitCode, 3);
        QVERIFY2(run.err.contains("permission denied on /dev/hidraw0"), qPrintable(run.err));
        QVERIFY2(run.err.contains(R5_INSTALLED_UDEV_RULE) || run.err.contains(R5_PACKAGED_UDEV_RULE), qPrintable(run.err));
    }

    // `cmake --install` of this build (into a staging folder, the prefix
    // kept): the installed r5ctl names a rule file that the install put there.
    void installedProgramNamesTheRuleItInstalled()
    {
        const QString stage = m_dir.filePath("stage");
        QProcess install;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // DESTDIR puts the install under stage with the prefix kept, so the binary ends up at
        // stage + prefix + /bin/r5ctl.
        env.insert("DESTDIR", stage);
        install.setProcessEnvironment(env);
        // Merged channels let install.readAll() carry both outputs into the failure message.
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start("cmake", {"--install", R5_BUILD_DIR});
        QVERIFY(install.waitForFinished(300000));
        QVERIFY2(install.exitCode() == 0, install.readAll().constData());

        const QString installedCtl = stage + R5_INSTALL_PREFIX "/bin/r5ctl";
        QProcess process;
        process.start(R5_BIN_DIR "/r5-mockbed", {"--no-access", "--", installedCtl, "info"});
        QVERIFY(process.waitForFinished(120000));
        QCOMPARE(process.exitCode(), 3);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        // Captures the path between "The udev rule " and the next comma.
        const QRegularExpressionMatch rule = QRegularExpression("The udev rule (\\S+),").match(err);
        QVERIFY2(rule.hasMatch(), qPrintable(err));
        // Where the package is installed (by another run's package test),
        // the program may name the package's rule, which exists as well.
        QVERIFY2(QFile::exists(stage + rule.captured(1)) || QFile::exists(rule.captured(1)), qPrintable(rule.captured(1)));
    }

    void discovery_data()
    {
        QTest::addColumn<QStringList>("mockbed");
        QTest::addColumn<int>("mice");
        QTest::addColumn<bool>("keyboard");
        QTest::newRow("one mouse") << QStringList{} << 1 << false;
        QTest::newRow("two identical mice") << QStringList{"--mouse", "2"} << 2 << false;
        QTest::newRow("mouse and keyboard") << QStringList{"--keyboard"} << 1 << true;
        // "--mouse 0" drops the default mouse, so only the --device record is present and no mouse
        // should be found.
        QTest::newRow("another device of the maker") << QStringList{"--mouse", "0", "--device", "other-mouse"} << 0 << false;
        QTest::newRow("hid device without hidraw node")
            << QStringList{"--mouse", "0", "--device", "r5-mouse-without-hidraw"} << 0 << false;
        QTest::newRow("mouse among the others")
            << QStringList{"--device", "other-mouse", "--device", "r5-mouse-without-hidraw"} << 1 << false;
    }

    void discovery()
    {
        QFETCH(QStringList, mockbed);
        QFETCH(int, mice);
        QFETCH(bool, keyboard);
        const Run run = r5ctl(mockbed, {"--json", "info"});
        // Exit code 0 when at least one mouse is expected, 3 otherwise.
        QCOMPARE(run.exitCode, mice > 0 ? 0 : 3);
        const QJsonArray rows = run.json()["devices"].toArray();
        QCOMPARE(rows.at(0).toObject()["found"].toArray().size(), keyboard ? 1 : 0);
        const QJsonArray found = rows.at(1).toObject()["found"].toArray();
        QCOMPARE(found.size(), mice);
        QSet<QString> physical, nodes;
        for (const QJsonValue &entry : found) {
            const QJsonObject mouse = entry.toObject();
            physical << mouse["physicalDevice"].toString();
            // Both interfaces of one entry belong to one physical device:
            // nodes come in pairs, command node first in the record.
            const int command = mouse["command"].toString().mid(11).toInt();
            QCOMPARE(mouse["event"].toString(), QStringLiteral("/dev/hidraw%1").arg(command + 1));
            nodes << mouse["command"].toString() << mouse["event"].toString();
        }
        // As many distinct physical devices as mice, and 2 × mice distinct nodes, so no node is
        // shared between entries.
        QCOMPARE(physical.size(), mice);
        QCOMPARE(nodes.size(), 2 * mice);
    }

    // One row per command family; the trace shows the unscrambled block the
    // firmware received through the node.
    void commandsThroughHidraw_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("block");
        QTest::newRow("report rate") << QStringList{"rate", "1000"} << "plain [01 01 00 00 00 00 00 FD]";
        QTest::newRow("DPI table with payload") << QStringList{"dpi", "800", "1600", "--stage", "2"}
                                                << "plain [11 08 08 00 00 00 00 DE]";
        // Same arguments as the row above; this row checks the other block that the command sends.
        QTest::newRow("current DPI stage") << QStringList{"dpi", "800", "1600", "--stage", "2"}
                                           << "plain [0B 02 00 00 00 00 00 F2]";
        // Only the first byte is fixed here; the rest of the lighting block is not compared.
        QTest::newRow("lighting") << QStringList{"light", "static", "--brightness", "3"} << "plain [0D";
    }

    void commandsThroughHidraw()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, block);
        const Run run = r5ctl({}, args);
        QCOMPARE(run.exitCode, 0);
        // Both must hold: a feature report with report id 00 reached hidraw0, and the expected
        // block appears.
        QVERIFY2(traceText().contains("> feature-out /dev/hidraw0 [00 ") && traceText().contains(block),
                 qPrintable(traceText()));
    }

    void handshake_data()
    {
        QTest::addColumn<QString>("firmwareCode");
        QTest::addColumn<QString>("configuredCode");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("state");
        QTest::newRow("connected") << "" << "" << 0 << "connected";
        QTest::newRow("another code") << "731946" << "" << 4 << "";
        QTest::newRow("demo code") << "731946" << "r-kestan" << 0 << "demo";
    }

    void handshake()
    {
        QFETCH(QString, firmwareCode);
        QFETCH(QString, configuredCode);
        QFETCH(int, exitCode);
        QFETCH(QString, state);
        const QString config = modules() + "/setting/apConfig.bin";
        // An empty configured code writes "582914" instead. Traced rows: firmware "" gives exit 0
        // and connected; firmware 731946 against 582914 gives exit 4; 731946 against "r-kestan"
        // gives exit 0 and demo.
        QSettings(config, QSettings::IniFormat).setValue("common/sCode1", configuredCode.isEmpty() ? "582914" : configuredCode);
        const Run run = r5ctl(firmwareCode.isEmpty() ? QStringList{} : QStringList{"--secrecy-code", firmwareCode},
                              {"--json", "info"});
        // Removed right after the run so the other cases read the file without this key.
        QSettings(config, QSettings::IniFormat).remove("common/sCode1");
        QCOMPARE(run.exitCode, exitCode);
        // An empty state is left for the failing row, whose output is not checked.
        if (!state.isEmpty())
            QCOMPARE(run.json()["mouse"].toObject()["state"].toString(), state);
    }

    // Faults at the kernel boundary, on the mouse's command node.
    void faults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // Each fault is passed to --fault, so it hits the first mouse's command node. The message
        // is the text expected on stderr.
        QTest::newRow("ENODEV on read mid-transfer")
            << "unplug-at-read=1" << QStringList{"info"} << "command 91: the device did not answer";
        QTest::newRow("ENODEV between payload reports")
            << "unplug-at-write=2" << QStringList{"apply", "1"} << "command 12: write error";
        QTest::newRow("read that never completes")
            << "silent-from-report=1" << QStringList{"info"} << "command 91: the device did not answer";
        QTest::newRow("short read of a payload report")
            << "short-report=2" << QStringList{"apply", "1"} << "did not answer the read-back: command 92: short reply";
    }

    void faults()
    {
        QFETCH(QString, fault);
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const Run run = r5ctl({"--fault", fault}, args);
        QCOMPARE(run.exitCode, 4);
        // Besides the message, the read-back success text must be absent.
        QVERIFY2(run.err.contains(message) && !run.err.contains("the mouse holds"), qPrintable(run.err));
    }

    void commandRefusesToRunOutsideTheSandbox()
    {
        QProcess process;
        // Without the preload, r5-mockbed first restarts itself with it. "--inside" then finds no
        // active test bed and ends with 125, without running r5ctl.
        process.start(R5_BIN_DIR "/r5-mockbed", {"--inside", "--", R5_BIN_DIR "/r5ctl", "info"});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 125);
    }
};

QTEST_GUILESS_MAIN(TestMockbedCli)
#include "tst_mockbed_cli.moc"
