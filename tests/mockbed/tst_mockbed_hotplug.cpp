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
    QTemporaryDir m_runtime;
    QProcess m_window;
    QString m_log;
    int m_run = 0;

    // A FIFO of its own for each run: a test bed that failed to end cannot
    // block the next one's.
    QString control() const { return m_dir.filePath(QStringLiteral("control%1").arg(m_run)); }
    int count(const char *line)
    {
        m_log += QString::fromUtf8(m_window.readAll());
        if (m_window.state() == QProcess::NotRunning && !m_log.contains("ended with"))
            m_log += QStringLiteral("r5-mockbed ended with %1 (128 + N: the program died of signal N)\n")
                         .arg(m_window.exitCode());
        return int(m_log.count(QLatin1String(line)));
    }
    void plug(const QByteArray &request)
    {
        QFile fifo(control());
        QVERIFY(fifo.open(QIODevice::WriteOnly));
        fifo.write(request + " 0\n");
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
        ++m_run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("R5CONF_TRACE", m_dir.filePath("trace.txt"));
        // A window of another run on this machine would take the start over.
        env.insert("XDG_RUNTIME_DIR", m_runtime.path());
        m_window.setProcessEnvironment(env);
        m_window.setProcessChannelMode(QProcess::MergedChannels);
        m_window.start(R5_BIN_DIR "/r5-mockbed", {"--control", control(), "--", m_dir.filePath("r5conf")});
        QTRY_VERIFY2_WITH_TIMEOUT(count("Device Connect") == 1, qPrintable(m_log), 120000);
    }

    void cleanup()
    {
        // r5-mockbed hands SIGTERM on to the program, which ends by it.
        m_window.terminate();
        const bool ended = m_window.state() == QProcess::NotRunning || m_window.waitForFinished(30000);
        if (!ended) {
            m_window.kill();
            m_window.waitForFinished();
        }
        QFile::remove(m_dir.filePath("trace.txt"));
        QVERIFY2(ended, "the window outlived SIGTERM");
    }

    // Changes 500 ms apart, well inside the 2048 ms settle period: the check
    // runs once, after the last, and finds no mouse.
    void changesSettleIntoOneCheckAndTheBox_data()
    {
        QTest::addColumn<QByteArrayList>("changes");
        QTest::newRow("unplug") << QByteArrayList{"unplug"};
        QTest::newRow("unplug, replug, unplug") << QByteArrayList{"unplug", "replug", "unplug"};
    }
    void changesSettleIntoOneCheckAndTheBox()
    {
        QFETCH(QByteArrayList, changes);
        for (const QByteArray &change : changes) {
            if (&change != &changes.first())
                QTest::qWait(500);
            plug(change);
        }
        QTRY_VERIFY2_WITH_TIMEOUT(count("Device Error") == 1, qPrintable(m_log), 60000);
        QCOMPARE(count("Device Connect"), 1);
        // The box waits for the user and the program keeps running: plugging
        // the mouse in again is seen by a later check. Every check of the
        // changes above came before that one, so the counts are final.
        plug("replug");
        QTRY_VERIFY2_WITH_TIMEOUT(count("Device Connect") == 2, qPrintable(m_log), 60000);
        QCOMPARE(count("Device Error"), 1);
        QVERIFY(m_log.indexOf("Device Error") < m_log.lastIndexOf("Device Connect"));
        QCOMPARE(m_window.state(), QProcess::Running);
    }

    void replugBeforeTheTimerKeepsTheProgramOnTheNewNode()
    {
        plug("unplug");
        QTest::qWait(500);
        plug("replug");
        QTRY_VERIFY2_WITH_TIMEOUT(count("Device Connect") == 2, qPrintable(m_log), 60000);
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
