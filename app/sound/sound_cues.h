#pragma once

#include "sound_cue_player.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <array>

class LoopedTrack;
class QMediaPlayer;

// The background track and the four user-action cues. Sound 0, the
// background, is decoded once and looped from memory (LoopedTrack); players 1
// to 4 play the cue of the same number. Each has its own audio output so that
// cues and the background play at the same time. A player is built when its
// sound is first played; with no sound server to play to, none is built and
// every sound stays silent for the run.
class SoundCues : public QObject, public SoundCuePlayer
{
    Q_OBJECT
public:
    static constexpr int PlayerCount = 5;

    // mediaDir is resolved against the current directory each time a sound
    // starts, as the program makes its own folder current at start.
    explicit SoundCues(const QString &mediaDir = QStringLiteral("./modules/media"),
                       QObject *parent = nullptr);
    ~SoundCues() override;

    bool isAudioEnabled() const { return m_audioEnabled; }
    QString mediaDir() const { return m_mediaDir; }

    // The file a player plays ("00.mp3" for 0, "0N.wav" for the cues), as a
    // local-file URL; empty for an index outside 0..4.
    QUrl sourceFor(int index) const;

    // Read-only access for observers (tests, diagnostics); nullptr outside
    // 1..4, until that cue is first played, and for the start chime (1)
    // again once it has played to its end.
    const QMediaPlayer *player(int index) const;
    // The background's player; nullptr until the background first plays.
    const LoopedTrack *background() const { return m_background; }
    // Playing a sound it could load (an unplayable file does not count).
    bool isPlaying(int index) const;

public slots:
    // Only stores the switch: sounds already playing go on.
    void setEnableAudio(bool isEnable) override;
    // 0 starts the background, 1..4 (re)start that cue from its beginning;
    // anything else, or any index while audio is switched off, does nothing.
    void playMedia_Index(uchar index) override;
    // Starts the background whatever the switch says.
    void playMedia_Background() override;
    // Stops and unloads every player, the background first. Unloading does not
    // count as reaching the end, so the background does not come back by itself.
    void clearAllMedia() override;
    // The window holds its sounds until its first frame is on the screen:
    // reaching the sound server and building a pipeline take tens of
    // milliseconds that would otherwise come before anything is drawn.
    void setHeld(bool held) override;
    bool isHeld() const { return m_held; }

private:
    void start(int index);
    void clearPlayer(int index);
    bool soundServerAnswers();
    QMediaPlayer *pipeline(int index);
    void startBackgroundLater();

    QString m_mediaDir;
    bool m_audioEnabled = true;
    // Indexed by sound number; 0 stays empty, the background has its own.
    std::array<QMediaPlayer *, PlayerCount> m_players{};
    LoopedTrack *m_background = nullptr;
    // Bumped by clearAllMedia(), so that a background start queued before it
    // is dropped and the silence holds.
    quint64 m_clearCount = 0;
    bool m_held = false;
    // Sound numbers asked for while held, each once, in the order asked.
    QList<int> m_heldStarts;
    bool m_serverAsked = false;
    bool m_serverAnswers = false;
};
