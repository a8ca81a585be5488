#include "sound_cues.h"

#include "looped_track.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QDir>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>

#include <utility>

namespace {

QString fileNameFor(int index)
{
    return index == 0 ? QStringLiteral("00.mp3") : QStringLiteral("0%1.wav").arg(index);
}

} // namespace

SoundCues::SoundCues(const QString &mediaDir, QObject *parent)
    : QObject(parent)
    , m_mediaDir(mediaDir)
{
}

SoundCues::~SoundCues()
{
    for (QMediaPlayer *p : m_players) {
        if (p)
            p->stop();
    }
    if (m_background)
        m_background->stop();
}

QMediaPlayer *SoundCues::pipeline(int index)
{
    if (m_players[index])
        return m_players[index];
    // Built on first use: a media pipeline and its audio output cost threads,
    // memory and a connection to the sound server, which a program whose sound
    // is switched off never needs.
    auto *player = new QMediaPlayer(this);
    player->setAudioOutput(new QAudioOutput(player));
    if (index == 1) {
        // The background starts once the start chime has ended. The start is
        // queued so that the chime's player is not touched from inside its
        // own status signal. The chime plays once per opening: its pipeline
        // (four threads and a stream on the sound server) goes with its end
        // rather than idling beside the background for the whole run.
        connect(player, &QMediaPlayer::mediaStatusChanged, this, [this, player](QMediaPlayer::MediaStatus status) {
            if (status != QMediaPlayer::EndOfMedia)
                return;
            m_players[1] = nullptr;
            player->deleteLater();
            startBackgroundLater();
        });
    }
    m_players[index] = player;
    return player;
}

QUrl SoundCues::sourceFor(int index) const
{
    if (index < 0 || index >= PlayerCount)
        return {};
    return QUrl::fromLocalFile(QFileInfo(QDir(m_mediaDir), fileNameFor(index)).absoluteFilePath());
}

const QMediaPlayer *SoundCues::player(int index) const
{
    return index >= 1 && index < PlayerCount ? m_players[index] : nullptr;
}

bool SoundCues::isPlaying(int index) const
{
    if (index == 0)
        return m_background && m_background->isPlaying();
    // A player handed an unplayable file keeps saying it plays.
    const QMediaPlayer *p = player(index);
    return p && p->playbackState() == QMediaPlayer::PlayingState
        && p->mediaStatus() != QMediaPlayer::InvalidMedia && p->mediaStatus() != QMediaPlayer::NoMedia;
}

void SoundCues::setEnableAudio(bool isEnable)
{
    m_audioEnabled = isEnable;
}

void SoundCues::playMedia_Index(uchar index)
{
    if (!m_audioEnabled)
        return;
    if (index == 0) {
        playMedia_Background();
        return;
    }
    if (index >= PlayerCount)
        return;
    start(index);
}

void SoundCues::playMedia_Background()
{
    start(0);
}

void SoundCues::clearAllMedia()
{
    ++m_clearCount;
    m_heldStarts.clear();
    for (int i = 0; i < PlayerCount; ++i)
        clearPlayer(i);
}

bool SoundCues::soundServerAnswers()
{
    // Asked once, when the first sound is wanted. Without a server every
    // pipeline would try to reach it again and log its failure each time;
    // the media stack makes one attempt here and logs it once.
    if (!m_serverAsked) {
        m_serverAsked = true;
        m_serverAnswers = !QMediaDevices::defaultAudioOutput().isNull();
    }
    return m_serverAnswers;
}

void SoundCues::setHeld(bool held)
{
    m_held = held;
    if (held)
        return;
    const QList<int> starts = std::exchange(m_heldStarts, {});
    for (int index : starts)
        start(index);
}

void SoundCues::start(int index)
{
    if (m_held) {
        if (!m_heldStarts.contains(index))
            m_heldStarts.append(index);
        return;
    }
    clearPlayer(index);
    // A missing file stays silent without the media stack complaining about it.
    const QUrl source = sourceFor(index);
    if (!QFileInfo::exists(source.toLocalFile()) || !soundServerAnswers())
        return;
    if (index == 0) {
        if (!m_background)
            m_background = new LoopedTrack(this);
        m_background->play(source.toLocalFile(), QMediaDevices::defaultAudioOutput());
        return;
    }
    QMediaPlayer *player = pipeline(index);
    player->setSource(source);
    player->play();
}

void SoundCues::clearPlayer(int index)
{
    if (index == 0) {
        if (m_background)
            m_background->stop();
        return;
    }
    if (QMediaPlayer *player = m_players[index]) {
        player->stop();
        player->setSource(QUrl());
    }
}

void SoundCues::startBackgroundLater()
{
    const quint64 clearCount = m_clearCount;
    QMetaObject::invokeMethod(this, [this, clearCount] {
        if (m_clearCount == clearCount)
            playMedia_Background();
    }, Qt::QueuedConnection);
}
