#include "sound_cues.h"
#include "looped_track.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// No sound server answers in this process: the cues cost one attempt to reach
// one, and then stay silent without building pipelines or retrying.
class SoundWithoutServerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void oneAttemptThenSilence();

private:
    QTemporaryDir m_env;
};

namespace {
QStringList g_messages;

void recordMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_messages << text;
}
} // namespace

void SoundWithoutServerTest::initTestCase()
{
    // Read by the sound client at its first connection, which comes later.
    QVERIFY(m_env.isValid());
    const QString runtime = m_env.filePath(QStringLiteral("runtime"));
    QVERIFY(QDir().mkpath(runtime));
    QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QFile clientConfig(m_env.filePath(QStringLiteral("client.conf")));
    QVERIFY(clientConfig.open(QIODevice::WriteOnly));
    clientConfig.write("autospawn = no\n");
    clientConfig.close();
    qputenv("HOME", m_env.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    qputenv("PULSE_CLIENTCONFIG", clientConfig.fileName().toLocal8Bit());
    qputenv("PULSE_SERVER", ("unix:" + m_env.filePath(QStringLiteral("nobody-listens"))).toLocal8Bit());
    // The real files, so that only the missing server keeps them silent.
    QVERIFY(QDir::setCurrent(QStringLiteral(R5_TEST_BIN_DIR)));
}

void SoundWithoutServerTest::oneAttemptThenSilence()
{
    SoundCues cues;
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    cues.playMedia_Index(1);
    QTest::qWait(300);
    const QStringList afterFirst = g_messages;

    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i <= 4; ++i)
            cues.playMedia_Index(uchar(i));
        cues.playMedia_Background();
    }
    QTest::qWait(500);
    qInstallMessageHandler(previous);

    QVERIFY2(afterFirst.size() <= 1, qPrintable(afterFirst.join(QLatin1Char('\n'))));
    QCOMPARE(g_messages, afterFirst);
    for (int i = 0; i < SoundCues::PlayerCount; ++i) {
        QVERIFY2(!cues.player(i), qPrintable(QString::number(i)));
        QVERIFY(!cues.isPlaying(i));
    }
    QVERIFY(!cues.background());
}

QTEST_MAIN(SoundWithoutServerTest)
#include "tst_sound_without_server.moc"
