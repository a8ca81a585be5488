#include "sound_cues.h"

#include <QAudioOutput>
#include <QDir>
#include <QFileInfo>
#include <QMediaPlayer>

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
    for (int i = 0; i < PlayerCount; ++i) {
        m_players[i] = new QMediaPlayer(this);
        m_outputs[i] = new QAudioOutput(this);
        m_players[i]->setAudioOutput(m_outputs[i]);
    }
    // The background loops by restarting when it ends, and also starts once
    // the start chime (cue 1) has ended. The restart is queued so that the
    // player is not reloaded from inside its own status signal.
    for (int i : {0, 1}) {
        connect(m_players[i], &QMediaPlayer::mediaStatusChanged, this,
                [this](QMediaPlayer::MediaStatus status) {
                    if (status == QMediaPlayer::EndOfMedia)
                        restartBackgroundLater();
                });
    }
}

SoundCues::~SoundCues()
{
    for (QMediaPlayer *p : m_players)
        p->stop();
}

QUrl SoundCues::sourceFor(int index) const
{
    if (index < 0 || index >= PlayerCount)
        return {};
    return QUrl::fromLocalFile(QFileInfo(QDir(m_mediaDir), fileNameFor(index)).absoluteFilePath());
}

const QMediaPlayer *SoundCues::player(int index) const
{
    return index >= 0 && index < PlayerCount ? m_players[index] : nullptr;
}

bool SoundCues::isPlaying(int index) const
{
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
    for (int i = 0; i < PlayerCount; ++i)
        clearPlayer(i);
}

void SoundCues::start(int index)
{
    clearPlayer(index);
    // A missing file stays silent without the media stack complaining about it.
    const QUrl source = sourceFor(index);
    if (!QFileInfo::exists(source.toLocalFile()))
        return;
    m_players[index]->setSource(source);
    m_players[index]->play();
}

void SoundCues::clearPlayer(int index)
{
    m_players[index]->stop();
    m_players[index]->setSource(QUrl());
}

void SoundCues::restartBackgroundLater()
{
    const quint64 clearCount = m_clearCount;
    QMetaObject::invokeMethod(this, [this, clearCount] {
        if (m_clearCount == clearCount)
            playMedia_Background();
    }, Qt::QueuedConnection);
}
