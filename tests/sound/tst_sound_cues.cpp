#include "sound_cues.h"
#include "looped_track.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaPlayer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

// Every test plays into a PulseAudio server of its own with only a null sink,
// so real audio outputs exist (sink inputs can be counted) and nothing is heard.
class SoundCuesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void generatedFilesAreSaneAudio_data();
    void generatedFilesAreSaneAudio();

    void requestsThatPlayNothing_data();
    void requestsThatPlayNothing();
    void directBackgroundIgnoresTheSwitch();
    void cueOneThenBackgroundStarts();
    void heldSoundsWaitForTheRelease_data();
    void heldSoundsWaitForTheRelease();
    void cuesOverlapAndRestartFromTheBeginning();
    void clearThenDisableLeavesEverythingSilent();
    void backgroundLoopsWhenItEnds();
    void backgroundIsDecodedOnce();
    void backgroundLeavesTheGuiThreadIdle();
    void unplayableFilesStaySilent_data();
    void unplayableFilesStaySilent();

private:
    int sinkInputs() const;
    bool nothingPlays(const SoundCues &cues) const;
    bool run(const QString &program, const QStringList &args) const;

    QTemporaryDir m_env;
    QProcess m_pulse;
    QString m_pactl;
    QString m_shortLoopDir;
};

bool SoundCuesTest::run(const QString &program, const QStringList &args) const
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

int SoundCuesTest::sinkInputs() const
{
    QProcess p;
    p.start(m_pactl, {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
    if (!p.waitForFinished(5000) || p.exitCode() != 0)
        return -1;
    const QByteArray out = p.readAllStandardOutput().trimmed();
    return out.isEmpty() ? 0 : int(out.count('\n')) + 1;
}

bool SoundCuesTest::nothingPlays(const SoundCues &cues) const
{
    for (int i = 0; i < SoundCues::PlayerCount; ++i) {
        const QMediaPlayer *player = cues.player(i);
        if (cues.isPlaying(i) || (player && !player->source().isEmpty()))
            return false;
    }
    return !cues.background() || !cues.background()->isPlaying();
}

void SoundCuesTest::initTestCase()
{
    const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    m_pactl = QStandardPaths::findExecutable(QStringLiteral("pactl"));
    if (pulseaudio.isEmpty() || m_pactl.isEmpty())
        QSKIP("pulseaudio and pactl are needed (packages pulseaudio, pulseaudio-utils)");

    // The server and the player must agree on where the socket lives; both
    // read these before their first connection.
    QVERIFY(m_env.isValid());
    const QString runtime = m_env.filePath(QStringLiteral("runtime"));
    QVERIFY(QDir().mkpath(runtime));
    QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("HOME", m_env.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", m_env.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    qunsetenv("PULSE_SERVER");

    // Its complaints about running as root and missing cookies are expected.
    m_pulse.setStandardOutputFile(QProcess::nullDevice());
    m_pulse.setStandardErrorFile(QProcess::nullDevice());
    m_pulse.start(pulseaudio, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                               QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disallow-exit"),
                               QStringLiteral("--use-pid-file=no"),
                               QStringLiteral("--load=module-null-sink sink_name=nullsink"),
                               QStringLiteral("--load=module-native-protocol-unix"),
                               QStringLiteral("--load=module-always-sink")});
    QVERIFY2(m_pulse.waitForStarted(5000), "pulseaudio did not start");
    QTRY_VERIFY2_WITH_TIMEOUT(sinkInputs() == 0, "the private pulseaudio server does not answer", 10000);

    // The real files, found the way the program finds them.
    QVERIFY(QDir::setCurrent(QStringLiteral(R5_TEST_BIN_DIR)));

    // A one-second background track, so that looping shows in a short test.
    m_shortLoopDir = m_env.filePath(QStringLiteral("short"));
    QVERIFY(QDir().mkpath(m_shortLoopDir));
    const QString wav = m_env.filePath(QStringLiteral("short.wav"));
    QVERIFY(run(QStringLiteral(R5_TEST_MEDIAGEN), {QStringLiteral("--loop"), wav, QStringLiteral("--seconds"), QStringLiteral("1")}));
    QVERIFY(run(QStringLiteral(R5_TEST_LAME), {QStringLiteral("--quiet"), wav, m_shortLoopDir + QStringLiteral("/00.mp3")}));
}

void SoundCuesTest::cleanupTestCase()
{
    if (m_pulse.state() != QProcess::NotRunning) {
        m_pulse.terminate();
        if (!m_pulse.waitForFinished(5000)) {
            m_pulse.kill();
            m_pulse.waitForFinished(2000);
        }
    }
}

void SoundCuesTest::cleanup()
{
    // Players of the previous test are gone; their outputs must be too.
    QTRY_COMPARE_WITH_TIMEOUT(sinkInputs(), 0, 5000);
}

void SoundCuesTest::generatedFilesAreSaneAudio_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<double>("minSeconds");
    QTest::addColumn<double>("maxSeconds");
    QTest::addColumn<double>("maxPeak");

    QTest::newRow("background loop") << "00.mp3" << 20.0 << 30.0 << 0.2;
    QTest::newRow("start chime") << "01.wav" << 0.5 << 2.0 << 0.8;
    QTest::newRow("page change") << "02.wav" << 0.1 << 0.8 << 0.8;
    QTest::newRow("link click") << "03.wav" << 0.02 << 0.3 << 0.8;
    QTest::newRow("toggle tick") << "04.wav" << 0.02 << 0.3 << 0.8;
}

// Decoded by the same media stack that plays them: each file must be audio of
// a cue's (or the loop's) length, audible but not loud, and the loop quiet.
void SoundCuesTest::generatedFilesAreSaneAudio()
{
    QFETCH(QString, file);
    QFETCH(double, minSeconds);
    QFETCH(double, maxSeconds);
    QFETCH(double, maxPeak);

    const QString path = QDir::current().absoluteFilePath(QStringLiteral("modules/media/") + file);
    QVERIFY2(QFile::exists(path), qPrintable(path));

    QAudioDecoder decoder;
    qint64 frames = 0;
    int rate = 0;
    double peak = 0.0, sumSquares = 0.0;
    qint64 samples = 0;
    bool finished = false;
    connect(&decoder, &QAudioDecoder::bufferReady, this, [&] {
        const QAudioBuffer buffer = decoder.read();
        const QAudioFormat format = buffer.format();
        rate = format.sampleRate();
        frames += buffer.frameCount();
        const char *data = buffer.constData<char>();
        const int bytesPerSample = format.bytesPerSample();
        for (qsizetype i = 0; i < buffer.sampleCount(); ++i) {
            const double v = format.normalizedSampleValue(data + i * bytesPerSample);
            peak = std::max(peak, std::fabs(v));
            sumSquares += v * v;
            ++samples;
        }
    });
    connect(&decoder, &QAudioDecoder::finished, this, [&] { finished = true; });
    decoder.setSource(QUrl::fromLocalFile(path));
    decoder.start();
    QTRY_VERIFY_WITH_TIMEOUT(finished || decoder.error() != QAudioDecoder::NoError, 30000);
    QCOMPARE(decoder.error(), QAudioDecoder::NoError);

    QVERIFY(rate > 0);
    const double seconds = double(frames) / rate;
    const double rms = std::sqrt(sumSquares / double(std::max<qint64>(samples, 1)));
    QVERIFY2(seconds >= minSeconds && seconds <= maxSeconds, qPrintable(QString::number(seconds)));
    QVERIFY2(peak <= maxPeak, qPrintable(QString::number(peak)));
    QVERIFY2(rms >= 0.005, qPrintable(QString::number(rms)));
}

void SoundCuesTest::requestsThatPlayNothing_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("index");

    for (int i = 0; i <= 4; ++i)
        QTest::addRow("audio off, index %d", i) << false << i;
    QTest::newRow("audio on, index 5") << true << 5;
    QTest::newRow("audio on, index 255") << true << 255;
}

void SoundCuesTest::requestsThatPlayNothing()
{
    QFETCH(bool, enabled);
    QFETCH(int, index);

    SoundCues cues;
    QVERIFY(cues.isAudioEnabled());
    cues.setEnableAudio(enabled);
    cues.playMedia_Index(uchar(index));
    cues.clearAllMedia();
    QTest::qWait(300);
    QVERIFY(nothingPlays(cues));
    QCOMPARE(sinkInputs(), 0);
    // A request that plays nothing builds no media pipeline either.
    for (int i = 0; i < SoundCues::PlayerCount; ++i)
        QVERIFY2(!cues.player(i), qPrintable(QString::number(i)));
    QVERIFY(!cues.background());
}

void SoundCuesTest::directBackgroundIgnoresTheSwitch()
{
    SoundCues cues;
    cues.setEnableAudio(false);
    cues.playMedia_Background();
    QTRY_VERIFY_WITH_TIMEOUT(cues.isPlaying(0), 5000);
    QCOMPARE(cues.background()->file(), QDir::current().absoluteFilePath(QStringLiteral("modules/media/00.mp3")));
    QTRY_COMPARE_WITH_TIMEOUT(sinkInputs(), 1, 5000);
    for (int i = 0; i < SoundCues::PlayerCount; ++i)
        QVERIFY2(!cues.player(i), "a cue that was never played has no pipeline");
}

void SoundCuesTest::cueOneThenBackgroundStarts()
{
    SoundCues cues;
    cues.playMedia_Index(1);
    QTRY_VERIFY_WITH_TIMEOUT(cues.isPlaying(1), 5000);
    QCOMPARE(cues.player(1)->source(), cues.sourceFor(1));
    QVERIFY(cues.sourceFor(1).toLocalFile().endsWith(QLatin1String("/modules/media/01.wav")));
    QVERIFY(!cues.isPlaying(0));
    QTRY_COMPARE_WITH_TIMEOUT(sinkInputs(), 1, 5000);

    // Played to its end, the chime leaves no pipeline behind: only the
    // background's output stays on the sound server.
    QTRY_VERIFY_WITH_TIMEOUT(!cues.player(1), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(cues.isPlaying(0), 5000);
    QVERIFY(!cues.isPlaying(1));
    QTRY_COMPARE_WITH_TIMEOUT(sinkInputs(), 1, 5000);
    QCOMPARE(QUrl::fromLocalFile(cues.background()->file()), cues.sourceFor(0));
    QVERIFY(cues.sourceFor(0).toLocalFile().endsWith(QLatin1String("/modules/media/00.mp3")));
}

void SoundCuesTest::heldSoundsWaitForTheRelease_data()
{
    QTest::addColumn<bool>("clearedWhileHeld");
    QTest::newRow("released") << false;
    QTest::newRow("cleared while held") << true;
}

void SoundCuesTest::heldSoundsWaitForTheRelease()
{
    QFETCH(bool, clearedWhileHeld);

    SoundCues cues;
    cues.setHeld(true);
    cues.playMedia_Index(1);
    cues.playMedia_Index(3);
    cues.playMedia_Index(1);
    // Held, nothing reaches the sound server and no pipeline is built: a
    // pipeline would be built within these calls, so nothing is waited for.
    QCOMPARE(sinkInputs(), 0);
    for (int i = 0; i < SoundCues::PlayerCount; ++i)
        QVERIFY2(!cues.player(i), qPrintable(QString::number(i)));

    if (clearedWhileHeld)
        cues.clearAllMedia();
    cues.setHeld(false);
    if (clearedWhileHeld) {
        QVERIFY(nothingPlays(cues));
        QCOMPARE(sinkInputs(), 0);
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(cues.isPlaying(1), 5000);
    QCOMPARE(cues.player(3)->source(), cues.sourceFor(3));
}

void SoundCuesTest::cuesOverlapAndRestartFromTheBeginning()
{
    SoundCues cues;
    cues.playMedia_Index(1);
    cues.playMedia_Index(3);
    cues.playMedia_Index(4);
    QTRY_VERIFY_WITH_TIMEOUT(cues.isPlaying(1), 5000);
    // The clicks are short; both must have been heard next to the chime.
    QTRY_VERIFY_WITH_TIMEOUT(cues.player(3)->mediaStatus() == QMediaPlayer::EndOfMedia
                                 && cues.player(4)->mediaStatus() == QMediaPlayer::EndOfMedia, 5000);
    QVERIFY(cues.isPlaying(1));

    QTRY_VERIFY_WITH_TIMEOUT(cues.player(1)->position() > 500, 5000);
    cues.playMedia_Index(1);
    QTRY_VERIFY_WITH_TIMEOUT(cues.isPlaying(1), 5000);
    QVERIFY2(cues.player(1)->position() < 500, qPrintable(QString::number(cues.player(1)->position())));
    QVERIFY(!cues.isPlaying(0));
}

void SoundCuesTest::clearThenDisableLeavesEverythingSilent()
{
    SoundCues cues;
    // The background plays once decoded, which may outlast the short cues.
    cues.playMedia_Index(0);
    QTRY_VERIFY_WITH_TIMEOUT(cues.isPlaying(0), 10000);
    for (int i = 1; i <= 4; ++i)
        cues.playMedia_Index(uchar(i));
    QTRY_VERIFY_WITH_TIMEOUT(cues.isPlaying(0) && cues.isPlaying(1) && cues.isPlaying(2), 5000);

    cues.clearAllMedia();
    cues.setEnableAudio(false);
    QVERIFY(nothingPlays(cues));
    QTRY_COMPARE_WITH_TIMEOUT(sinkInputs(), 0, 5000);

    // Longer than the chime: had it ended rather than been cleared, the
    // background would now be back.
    QTest::qWait(1800);
    QVERIFY(nothingPlays(cues));
    for (int i = 0; i <= 5; ++i)
        cues.playMedia_Index(uchar(i));
    QTest::qWait(200);
    QVERIFY(nothingPlays(cues));
    QCOMPARE(sinkInputs(), 0);
}

void SoundCuesTest::backgroundLoopsWhenItEnds()
{
    SoundCues cues(m_shortLoopDir);
    cues.playMedia_Background();
    const LoopedTrack *background = cues.background();
    QVERIFY(background);
    QCOMPARE(background->file(), m_shortLoopDir + QStringLiteral("/00.mp3"));
    // The one-second track is handed over from its beginning again and again
    // while one output plays it on.
    QSignalSpy loops(background, &LoopedTrack::looped);
    QTRY_VERIFY_WITH_TIMEOUT(loops.count() >= 3, 15000);
    QVERIFY(cues.isPlaying(0));
    QCOMPARE(background->errorString(), QString());
    QCOMPARE(sinkInputs(), 1);

    // Clearing stops the loop for good.
    cues.clearAllMedia();
    QVERIFY(!cues.isPlaying(0));
    QTRY_COMPARE_WITH_TIMEOUT(sinkInputs(), 0, 5000);
    const int loopsWhenCleared = background->loopCount();
    QTest::qWait(1500);
    QVERIFY(nothingPlays(cues));
    QCOMPARE(background->loopCount(), loopsWhenCleared);
}

// Started again after a clear, the track plays at once from the samples it
// holds: no second decoding stands between the request and the output.
void SoundCuesTest::backgroundIsDecodedOnce()
{
    SoundCues cues(m_shortLoopDir);
    cues.playMedia_Background();
    QVERIFY(!cues.isPlaying(0));
    QTRY_VERIFY_WITH_TIMEOUT(cues.isPlaying(0), 10000);
    cues.clearAllMedia();
    QVERIFY(!cues.isPlaying(0));
    QTRY_COMPARE_WITH_TIMEOUT(sinkInputs(), 0, 5000);

    cues.playMedia_Background();
    QVERIFY(cues.isPlaying(0));
    QTRY_COMPARE_WITH_TIMEOUT(sinkInputs(), 1, 5000);
}

// Counts the timer events the audio stack gets in the thread it is installed in.
class AudioTimerCount : public QObject
{
public:
    int count = 0;
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (event->type() == QEvent::Timer && QByteArray(receiver->metaObject()->className()).contains("Audio"))
            ++count;
        return false;
    }
};

// The audio output ticks every 20 ms whatever its buffer. While the track
// loops, none of those ticks may reach the GUI thread, which would otherwise
// run its whole event dispatch fifty times a second in an idle window.
void SoundCuesTest::backgroundLeavesTheGuiThreadIdle()
{
    SoundCues cues(m_shortLoopDir);
    cues.playMedia_Background();
    QTRY_VERIFY_WITH_TIMEOUT(cues.isPlaying(0), 10000);
    AudioTimerCount ticks;
    qApp->installEventFilter(&ticks);
    QSignalSpy loops(cues.background(), &LoopedTrack::looped);
    // The one-second track wraps twice: the output has played on for a while.
    QTRY_VERIFY_WITH_TIMEOUT(loops.count() >= 2, 15000);
    qApp->removeEventFilter(&ticks);
    QCOMPARE(ticks.count, 0);
    QVERIFY(cues.isPlaying(0));
    QCOMPARE(cues.background()->errorString(), QString());
}

void SoundCuesTest::unplayableFilesStaySilent_data()
{
    QTest::addColumn<bool>("garbage");
    QTest::newRow("missing files") << false;
    QTest::newRow("files that are not audio") << true;
}

void SoundCuesTest::unplayableFilesStaySilent()
{
    QFETCH(bool, garbage);

    const QString dir = m_env.filePath(garbage ? QStringLiteral("garbage") : QStringLiteral("missing"));
    if (garbage) {
        QVERIFY(QDir().mkpath(dir));
        for (const char *name : {"00.mp3", "01.wav", "02.wav", "03.wav", "04.wav"}) {
            QFile f(dir + QLatin1Char('/') + QLatin1String(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("RIFF, but no audio in here at all");
        }
    }
    SoundCues cues(dir);
    for (int i = 0; i <= 4; ++i)
        cues.playMedia_Index(uchar(i));
    if (garbage)
        QTRY_COMPARE_WITH_TIMEOUT(cues.player(1)->mediaStatus(), QMediaPlayer::InvalidMedia, 5000);
    QTest::qWait(300);
    for (int i = 0; i <= 4; ++i)
        QVERIFY2(!cues.isPlaying(i), qPrintable(QString::number(i)));
    QCOMPARE(sinkInputs(), 0);
    if (garbage)
        QTRY_VERIFY_WITH_TIMEOUT(!cues.background()->errorString().isEmpty(), 5000);
}

QTEST_MAIN(SoundCuesTest)
#include "tst_sound_cues.moc"
