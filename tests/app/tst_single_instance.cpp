// Two real r5conf processes in a private runtime folder: the second start
// hands over to the running window instead of opening its own.
#include "shipped_data.h"
#include "single_instance.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A program folder with r5conf beside its data, so that every file it writes
// is in the test's own folder; the runtime folder holds the relay's socket.
class Installation {
public:
    Installation()
    {
        copyShippedDataWithMedia(R5_BIN_DIR "/modules", m_dir.filePath("modules"));
        QFile::copy(R5_BIN_DIR "/r5conf", program());
        QFile::setPermissions(program(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool isValid() const { return m_dir.isValid() && m_runtime.isValid() && QFileInfo(program()).isExecutable(); }
    QString program() const { return m_dir.filePath("r5conf"); }

    // Output of both channels is read through readAll().
    void start(QProcess &process, const QStringList &arguments) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_RUNTIME_DIR", m_runtime.path());
        environment.remove("R5CONF_TRACE");
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program(), QStringList{"--emulate"} + arguments);
    }

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_runtime;
};

// Reads what process wrote so far into log.
bool logged(QProcess &process, QString &log, const QString &line)
{
    log += QString::fromLocal8Bit(process.readAll());
    return log.contains(line);
}

// Starts a window on the emulated mouse and waits until its device answers.
bool startWindow(const Installation &installation, QProcess &process, QString &log)
{
    installation.start(process, {});
    return QTest::qWaitFor([&] { return logged(process, log, "Device Connect"); }, 60000);
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void secondStartRaisesTheRunningWindow_data();
    void secondStartRaisesTheRunningWindow();
    void startsAfterTheRunningOneDied();
};

void TestSingleInstance::secondStartRaisesTheRunningWindow_data()
{
    QTest::addColumn<int>("laterStarts");
    QTest::newRow("one more start") << 1;
    QTest::newRow("three more starts") << 3;
}

void TestSingleInstance::secondStartRaisesTheRunningWindow()
{
    QFETCH(int, laterStarts);
    const Installation installation;
    QVERIFY(installation.isValid());
    QProcess first;
    QString firstLog;
    QVERIFY2(startWindow(installation, first, firstLog), qPrintable(firstLog));

    for (int start = 1; start <= laterStarts; ++start) {
        QProcess later;
        installation.start(later, {});
        QVERIFY(later.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(later.readAll());
        QCOMPARE(later.exitStatus(), QProcess::NormalExit);
        QCOMPARE(later.exitCode(), 0);
        // One line that says so, and the device was never opened.
        QCOMPARE(output, QStringLiteral("r5conf: %1\n").arg(SingleInstance::kHandedOver));
        QTRY_COMPARE_WITH_TIMEOUT((logged(first, firstLog, {}), firstLog.count("Window raised for a second start")),
                                  start, 10000);
    }
    QCOMPARE(first.state(), QProcess::Running);
    first.terminate();
    QVERIFY(first.waitForFinished(30000));
}

void TestSingleInstance::startsAfterTheRunningOneDied()
{
    const Installation installation;
    QVERIFY(installation.isValid());
    QProcess crashed;
    QString crashedLog;
    QVERIFY2(startWindow(installation, crashed, crashedLog), qPrintable(crashedLog));
    // Its socket file stays behind, with nobody answering on it.
    crashed.kill();
    QVERIFY(crashed.waitForFinished(30000));

    QProcess next;
    installation.start(next, {"--quit-after", "1500"});
    QVERIFY(next.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(next.readAll());
    QCOMPARE(next.exitCode(), 0);
    QVERIFY2(output.contains("Device Connect"), qPrintable(output));
    QVERIFY2(!output.contains(SingleInstance::kHandedOver), qPrintable(output));
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
