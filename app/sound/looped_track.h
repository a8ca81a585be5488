#pragma once

#include <QAudioDevice>
#include <QAudioFormat>
#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class QAudioDecoder;
class SinkFeeder;

// A track played in a loop from memory: decoded once, then handed to one
// audio sink in slices of about a second, refilled by a coarse timer. Nothing
// keeps a position timer or a decoder running while it plays, and looping
// costs nothing more than wrapping around the decoded samples.
//
// The sink and its refills live in a thread of their own that wakes once a
// refill is due: the audio output's own 20 ms tick, on the GUI thread, would
// run that thread's whole event dispatch fifty times a second while the
// window sits idle.
class LoopedTrack : public QObject
{
    Q_OBJECT
public:
    explicit LoopedTrack(QObject *parent = nullptr);
    ~LoopedTrack() override;

    // Plays `file` from its beginning on `device`, in a loop until stop().
    // The file is decoded the first time it is given; playing begins when the
    // decoding has finished. A file that decodes to nothing stays silent.
    void play(const QString &file, const QAudioDevice &device);
    void stop();

    QString file() const { return m_file; }
    // Asked to play, decoded, and the sink has not failed.
    bool isPlaying() const;
    // How often the samples were handed over from their beginning again.
    int loopCount() const { return m_loops; }
    // Why the last play() stays silent; empty while it plays or waits.
    QString errorString() const { return m_error; }

    // Audio held by the sink ahead of what is heard; a refill tops it up.
    static constexpr int BufferMs = 2000;

signals:
    // The samples wrapped around to their beginning.
    void looped();

private:
    void decodeBuffer();
    void decodingFinished();
    void startSink();
    void fail(const QString &why);
    // Reports from the feeder's thread; `run` tells stale ones apart.
    void wrapped(quint64 run);
    void outputFailed(quint64 run, const QString &why);

    QString m_file;
    QAudioDevice m_device;
    QAudioDecoder *m_decoder = nullptr;
    QByteArray m_samples;
    QAudioFormat m_format;
    bool m_decoded = false;
    bool m_wanted = false;

    std::unique_ptr<SinkFeeder> m_feeder; // built when the track first plays
    bool m_sinkOpen = false;
    quint64 m_run = 0; // bumped by every start and stop of the sink
    int m_loops = 0;
    QString m_error;
};
