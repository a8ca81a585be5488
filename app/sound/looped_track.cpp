#include "looped_track.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QAudioSink>
#include <QIODevice>
#include <QUrl>

#include <algorithm>

LoopedTrack::LoopedTrack(QObject *parent)
    : QObject(parent)
{
    m_refill.setTimerType(Qt::CoarseTimer);
    connect(&m_refill, &QTimer::timeout, this, &LoopedTrack::refill);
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
    m_sink = new QAudioSink(m_device, m_format, this);
    m_sink->setBufferSize(m_format.bytesForDuration(qint64(BufferMs) * 1000));
    m_sinkInput = m_sink->start();
    if (!m_sinkInput || m_sink->error() != QAudio::NoError) {
        fail(QStringLiteral("the audio output refused %1").arg(m_file));
        return;
    }
    connect(m_sink, &QAudioSink::stateChanged, this, [this] {
        if (m_sink && m_sink->error() != QAudio::NoError && m_sink->error() != QAudio::UnderrunError)
            fail(QStringLiteral("the audio output stopped playing %1").arg(m_file));
    });
    m_next = 0;
    refill();
    // Topped up at half the buffer the output granted, so it never runs dry.
    const qint64 grantedMs = m_format.durationForBytes(m_sink->bufferSize()) / 1000;
    m_refill.start(int(std::clamp<qint64>(grantedMs / 2, 20, BufferMs / 2)));
}

void LoopedTrack::refill()
{
    if (!m_sink || !m_sinkInput)
        return;
    const int frameBytes = std::max(1, m_format.bytesPerFrame());
    qint64 room = m_sink->bytesFree() / frameBytes * frameBytes;
    while (room > 0) {
        const qint64 piece = std::min<qint64>(room, m_samples.size() - m_next);
        const qint64 written = m_sinkInput->write(m_samples.constData() + m_next, piece);
        if (written <= 0)
            return;
        room -= written;
        m_next += written;
        if (m_next >= m_samples.size()) {
            m_next = 0;
            ++m_loops;
            emit looped();
        }
    }
}

void LoopedTrack::stop()
{
    m_wanted = false;
    m_refill.stop();
    if (m_sink) {
        m_sink->stop();
        // Possibly inside the sink's own signal: it goes once that returns.
        m_sink->disconnect(this);
        m_sink->deleteLater();
        m_sink = nullptr;
        m_sinkInput = nullptr;
    }
}

bool LoopedTrack::isPlaying() const
{
    return m_wanted && m_sink && m_sinkInput && m_error.isEmpty();
}

void LoopedTrack::fail(const QString &why)
{
    stop();
    m_error = why;
    qWarning("%s", qPrintable(why));
}
