// r5conf's window on the real device path while the mouse comes and goes:
// the libudev monitor receives r5-mockbed's uevents and the 2048 ms settle
// timer runs for real. Checks are counted by the link's log lines ("Device
// Connect" after a good handshake, "Device Error" before the "Can not
// detect" box), never timed.
#include "shipped_data.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestMockbedHotplug : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QProcess m_window;
    QString m_log;

    QString control() const { return m_dir.filePath("control"); }
    int count(const char *line)
    {
        m_log += QString::fromUtf8(m_window.readAll());
        return int(m_log.count(QLatin1String(line)));
    }
    void plug(const char *request)
    {
        QFile fifo(control());
        QVERIFY(fifo.open(QIODevice::WriteOnly));
        fifo.write(QByteArray(request) + " 0\n");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The program finds its data beside itself: a private copy of both.
        copyShippedDataWithMedia(R5_BIN_DIR "/modules", m_dir.filePath("modules"));
        QVERIFY(QFile::copy(R5_BIN_DIR "/r5conf", m_dir.filePath("r5conf")));
        QFile::setPermissions(m_dir.filePath("r5conf"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Each case starts r5conf (without --emulate) on one mocked mouse and
    // waits for its window: the handshake went through hidraw.
    void init()
    {
        m_log.clear();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("R5CONF_TRACE", m_dir.filePath("trace.txt"));
        m_window.setProcessEnvironment(env);
        m_window.setProcessChannelMode(QProcess::MergedChannels);
        m_window.start(R5_BIN_DIR "/r5-mockbed", {"--control", control(), "--", m_dir.filePath("r5conf")});
        QTRY_COMPARE_WITH_TIMEOUT(count("Device Connect"), 1, 120000);
    }

    void cleanup()
    {
        m_window.terminate();
        QVERIFY(m_window.waitForFinished(30000));
        QFile::remove(m_dir.filePath("trace.txt"));
    }

    void unplugEndsInOneCheckAndTheBox()
    {
        plug("unplug");
        QTRY_COMPARE_WITH_TIMEOUT(count("Device Error"), 1, 60000);
        QCOMPARE(count("Device Connect"), 1);
        // The box waits for the user; the program has not ended.
        QCOMPARE(m_window.state(), QProcess::Running);
    }

    void burstOfChangesSettlesIntoOneCheck()
    {
        plug("unplug");
        QTest::qWait(500);
        plug("replug");
        QTest::qWait(500);
        plug("unplug");
        QTRY_COMPARE_WITH_TIMEOUT(count("Device Error"), 1, 60000);
        // No check ran between the changes: the one after them found no mouse.
        QCOMPARE(count("Device Connect"), 1);
    }

    void replugBeforeTheTimerKeepsTheProgramOnTheNewNode()
    {
        plug("unplug");
        QTest::qWait(500);
        plug("replug");
        QTRY_COMPARE_WITH_TIMEOUT(count("Device Connect"), 2, 60000);
        QCOMPARE(count("Device Error"), 0);
        QCOMPARE(m_window.state(), QProcess::Running);
        // The mouse came back as hidraw2/hidraw3; the second handshake used them.
        QFile trace(m_dir.filePath("trace.txt"));
        QVERIFY(trace.open(QIODevice::ReadOnly));
        QVERIFY(trace.readAll().contains("> feature-out /dev/hidraw2"));
    }
};

QTEST_GUILESS_MAIN(TestMockbedHotplug)
#include "tst_mockbed_hotplug.moc"
