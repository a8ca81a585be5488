#include "looped_track.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QAudioSink>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QIODevice>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QUrl>
#include <QWaitCondition>

#include <algorithm>
#include <functional>

// The sink's side of the track, in a thread of its own that runs no event
// loop: it sleeps until the next refill is due or the track hands it an
// order. The audio output's 20 ms tick is a timer of that thread's and so
// never fires; in push mode it only notes underruns, which the refill
// interval rules out. Queued events for the sink (a sound server that went
// away) are delivered at each refill.
class SinkFeeder : public QThread
{
public:
    SinkFeeder() { setObjectName(QStringLiteral("looped track")); }

    ~SinkFeeder() override
    {
        order([this] { m_quit = true; });
        wait();
    }

    // Runs `what` in the feeder's thread and returns once it has run.
    void order(const std::function<void()> &what)
    {
        QMutexLocker lock(&m_lock);
        m_order = what;
        m_wake.wakeAll();
        while (m_order)
            m_done.wait(&m_lock);
    }

    // The sink's refusal, or an empty string once it plays. `onWrapped` and
    // `onFailed` are called in the feeder's thread.
    QString play(const QAudioDevice &device, const QAudioFormat &format, const QByteArray &samples,
                  const std::function<void()> &onWrapped, const std::function<void(QString)> &onFailed)
    {
        stop();
        m_samples = samples;
        m_format = format;
        m_onWrapped = onWrapped;
        m_sink = new QAudioSink(device, format);
        m_sink->setBufferSize(format.bytesForDuration(qint64(LoopedTrack::BufferMs) * 1000));
        m_input = m_sink->start();
        if (!m_input || m_sink->error() != QAudio::NoError) {
            stop();
            return QStringLiteral("the audio output refused it");
        }
        QObject::connect(m_sink, &QAudioSink::stateChanged, m_sink, [this, onFailed] {
            if (m_sink->error() != QAudio::NoError && m_sink->error() != QAudio::UnderrunError)
                onFailed(QStringLiteral("the audio output stopped playing it"));
        });
        m_next = 0;
        refill();
        // Topped up at half the buffer the output granted, so it never runs dry.
        const qint64 grantedMs = format.durationForBytes(m_sink->bufferSize()) / 1000;
        m_refillMs = int(std::clamp<qint64>(grantedMs / 2, 20, LoopedTrack::BufferMs / 2));
        return {};
    }

    void stop()
    {
        if (!m_sink)
            return;
        m_sink->disconnect();
        m_sink->stop();
        delete m_sink;
        m_sink = nullptr;
        m_input = nullptr;
    }

protected:
    void run() override
    {
        QMutexLocker lock(&m_lock);
        while (!m_quit) {
            if (!m_order) {
                const QDeadlineTimer due = m_sink ? QDeadlineTimer(m_refillMs, Qt::CoarseTimer)
                                                  : QDeadlineTimer(QDeadlineTimer::Forever);
                m_wake.wait(&m_lock, due);
            }
            if (m_order) {
                m_order();
                m_order = nullptr;
                m_done.wakeAll();
                continue;
            }
            lock.unlock();
            QCoreApplication::sendPostedEvents();
            refill();
            lock.relock();
        }
        stop();
    }

private:
    void refill()
    {
        if (!m_sink || !m_input)
            return;
        const int frameBytes = std::max(1, m_format.bytesPerFrame());
        qint64 room = m_sink->bytesFree() / frameBytes * frameBytes;
        while (room > 0) {
            const qint64 piece = std::min<qint64>(room, m_samples.size() - m_next);
            const qint64 written = m_input->write(m_samples.constData() + m_next, piece);
            if (written <= 0)
                return;
            room -= written;
            m_next += written;
            if (m_next >= m_samples.size()) {
                m_next = 0;
                m_onWrapped();
            }
        }
    }

    QMutex m_lock;
    QWaitCondition m_wake;
    QWaitCondition m_done;
    std::function<void()> m_order;
    bool m_quit = false;

    QByteArray m_samples;
    QAudioFormat m_format;
    std::function<void()> m_onWrapped;
    QAudioSink *m_sink = nullptr;
    QIODevice *m_input = nullptr;
    qsizetype m_next = 0;
    int m_refillMs = LoopedTrack::BufferMs / 2;
};

LoopedTrack::LoopedTrack(QObject *parent)
    : QObject(parent)
{
}

LoopedTrack::~LoopedTrack()
{
    stop();
}

void LoopedTrack::play(const QString &file, const QAudioDevice &device)
{
    stop();
    m_wanted = true;
    m_error.clear();
    m_loops = 0;
    m_device = device;
    if (file != m_file) {
        m_file = file;
        m_samples.clear();
        m_decoded = false;
        delete m_decoder;
        m_decoder = nullptr;
    }
    if (m_decoded) {
        startSink();
        return;
    }
    if (m_decoder)
        return; // still decoding: the sink starts when it is done
    m_decoder = new QAudioDecoder(this);
    connect(m_decoder, &QAudioDecoder::bufferReady, this, &LoopedTrack::decodeBuffer);
    connect(m_decoder, &QAudioDecoder::finished, this, &LoopedTrack::decodingFinished);
    connect(m_decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), this, [this] {
        const QString why = m_decoder->errorString();
        m_decoder->deleteLater();
        m_decoder = nullptr;
        m_samples.clear();
        m_decoded = true; // the same file would fail the same way
        fail(QStringLiteral("cannot decode %1: %2").arg(m_file, why));
    });
    m_decoder->setSource(QUrl::fromLocalFile(m_file));
    m_decoder->start();
}

void LoopedTrack::decodeBuffer()
{
    const QAudioBuffer buffer = m_decoder->read();
    if (!buffer.isValid())
        return;
    if (!m_format.isValid() || m_samples.isEmpty())
        m_format = buffer.format();
    if (buffer.format() != m_format)
        return; // the stream's format does not change in the files played here
    m_samples.append(buffer.constData<char>(), buffer.byteCount());
}

void LoopedTrack::decodingFinished()
{
    // The decoder and its pipeline are not needed again for this file.
    m_decoder->deleteLater();
    m_decoder = nullptr;
    m_decoded = true;
    if (m_samples.isEmpty()) {
        fail(QStringLiteral("%1 holds no audio").arg(m_file));
        return;
    }
    if (m_wanted)
        startSink();
}

void LoopedTrack::startSink()
{
    if (m_samples.isEmpty()) {
        fail(QStringLiteral("%1 holds no audio").arg(m_file));
        return;
    }
    if (!m_feeder) {
        m_feeder = std::make_unique<SinkFeeder>();
        m_feeder->start();
    }
    const quint64 run = ++m_run;
    // Reports come back queued to this thread; a report from a run that has
    // since been stopped is dropped.
    const QPointer<LoopedTrack> self(this);
    const auto onWrapped = [self, run] {
        QMetaObject::invokeMethod(self, [self, run] { if (self) self->wrapped(run); }, Qt::QueuedConnection);
    };
    const auto onFailed = [self, run](const QString &why) {
        QMetaObject::invokeMethod(self, [self, run, why] { if (self) self->outputFailed(run, why); },
                                  Qt::QueuedConnection);
    };
    QString refused;
    // The sink opens before this returns, so that the caller sees at once
    // whether the track plays.
    m_feeder->order([&] { refused = m_feeder->play(m_device, m_format, m_samples, onWrapped, onFailed); });
    if (!refused.isEmpty()) {
        fail(QStringLiteral("%1: %2").arg(m_file, refused));
        return;
    }
    m_sinkOpen = true;
}

void LoopedTrack::wrapped(quint64 run)
{
    if (run != m_run || !m_sinkOpen)
        return;
    ++m_loops;
    emit looped();
}

void LoopedTrack::outputFailed(quint64 run, const QString &why)
{
    if (run == m_run && m_sinkOpen)
        fail(QStringLiteral("%1: %2").arg(m_file, why));
}

void LoopedTrack::stop()
{
    m_wanted = false;
    if (!m_sinkOpen)
        return;
    m_sinkOpen = false;
    ++m_run;
    m_feeder->order([this] { m_feeder->stop(); });
}

bool LoopedTrack::isPlaying() const
{
    return m_wanted && m_sinkOpen && m_error.isEmpty();
}

void LoopedTrack::fail(const QString &why)
{
    stop();
    m_error = why;
    qWarning("%s", qPrintable(why));
}
