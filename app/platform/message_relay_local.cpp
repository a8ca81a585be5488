// The relay over a local socket. The receiver may show a modal box while it
// handles a record, which runs a nested event loop: records arriving
// meanwhile wait in the connection's buffer, and a connection that goes away
// during the box is noticed before it is touched again.
#include "message_relay.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>
#include <QtEndian>

namespace {

constexpr char kAck = 1;
constexpr int kProbeTimeoutMs = 1000;

// Relays of this process by socket name, for serving a sender on the same
// thread without a round trip through its own blocked event loop.
struct Registry {
    QMutex mutex;
    QHash<QString, MessageRelay *> relays;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

// Whether a program still answers on name (as opposed to a socket file that
// a crashed instance left behind).
bool serverIsAlive(const QString &name)
{
    QLocalSocket probe;
    probe.connectToServer(name);
    const bool alive = probe.waitForConnected(kProbeTimeoutMs);
    probe.abort();
    return alive;
}

struct ConnectionState : QObject {
    using QObject::QObject;
    QByteArray buffer;
    bool busy = false;
};

} // namespace

struct MessageRelay::Backend {
    QLocalServer *server = nullptr;
    QString name;

    static void accept(MessageRelay *relay, QLocalServer *server);
    static void serve(MessageRelay *relay, QLocalSocket *socket, ConnectionState *state);
};

void MessageRelay::Backend::accept(MessageRelay *relay, QLocalServer *server)
{
    while (QLocalSocket *socket = server->nextPendingConnection()) {
        auto *state = new ConnectionState(socket);
        QObject::connect(socket, &QLocalSocket::readyRead, state,
                         [relay, socket, state] { serve(relay, socket, state); });
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        serve(relay, socket, state);
    }
}

void MessageRelay::Backend::serve(MessageRelay *relay, QLocalSocket *socket, ConnectionState *state)
{
    // Re-entered from a nested event loop while a record is being handled
    // (readyRead itself does not recurse, but the call from accept() is not
    // covered by that): the outer call picks the new bytes up when the
    // handler returns.
    if (state->busy)
        return;
    state->busy = true;
    const QPointer<QLocalSocket> socketAlive(socket);
    const QPointer<MessageRelay> relayAlive(relay);
    // A relay that closed (or listened anew) no longer serves the
    // connections of its old server, which linger until deleted.
    auto stillServed = [relay, socket] { return relay->m_backend->server == socket->parent(); };

    for (;;) {
        if (!stillServed()) {
            socket->abort();
            return;
        }
        state->buffer += socket->readAll();
        if (state->buffer.size() < kHeaderSize)
            break;
        const qsizetype end = state->buffer.indexOf('\0', kHeaderSize);
        if (end < 0) {
            if (state->buffer.size() - kHeaderSize > kMaxTextBytes) {
                qWarning("Message relay: record without terminator, connection dropped");
                socket->abort();
                return;
            }
            break;
        }
        const auto type = qFromLittleEndian<quint32>(state->buffer.constData());
        const auto byteCount = qFromLittleEndian<quint32>(state->buffer.constData() + 4);
        const QByteArray data = state->buffer.mid(kHeaderSize, end - kHeaderSize);
        state->buffer.remove(0, end + 1);

        relay->handleRecord(type, byteCount, data);
        if (!socketAlive || !relayAlive)
            return; // state went with the socket
        socket->write(&kAck, 1);
        socket->flush();
    }
    state->busy = false;
}

MessageRelay::MessageRelay(QObject *parent)
    : QObject(parent), m_backend(std::make_unique<Backend>())
{
}

MessageRelay::~MessageRelay()
{
    close();
}

bool MessageRelay::listen(const QString &title)
{
    close();
    const QString name = serverNameFor(title);
    // Listening with UserAccessOption replaces whatever socket file is there,
    // a live instance's as well: ask first.
    if (serverIsAlive(name)) {
        qWarning("Message relay: another program already receives texts for this title");
        return false;
    }
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    bool ok = server->listen(name);
    if (!ok && server->serverError() == QAbstractSocket::AddressInUseError) {
        // Left behind by a crashed instance.
        QLocalServer::removeServer(name);
        ok = server->listen(name);
    }
    if (!ok) {
        qWarning("Message relay: cannot listen on %s: %s", qPrintable(name), qPrintable(server->errorString()));
        delete server;
        return false;
    }

    connect(server, &QLocalServer::newConnection, this, [this, server] { Backend::accept(this, server); });
    m_backend->server = server;
    m_backend->name = name;
    m_title = title;
    QMutexLocker lock(&registry().mutex);
    registry().relays.insert(name, this);
    return true;
}

void MessageRelay::close()
{
    if (!m_backend->server)
        return;
    {
        QMutexLocker lock(&registry().mutex);
        auto it = registry().relays.find(m_backend->name);
        if (it != registry().relays.end() && it.value() == this)
            registry().relays.erase(it);
    }
    // close() may run inside a record's handler, i.e. inside one of the
    // server's sockets' signals: let the sockets go later.
    m_backend->server->close();
    m_backend->server->deleteLater();
    m_backend->server = nullptr;
    m_backend->name.clear();
    m_title.clear();
}

bool MessageRelay::isListening() const
{
    return m_backend->server && m_backend->server->isListening();
}

bool MessageRelay::send(const QString &title, const QString &text, int timeoutMs)
{
    const QString name = serverNameFor(title);

    MessageRelay *local = nullptr;
    {
        QMutexLocker lock(&registry().mutex);
        MessageRelay *relay = registry().relays.value(name);
        if (relay && relay->thread() == QThread::currentThread())
            local = relay;
    }
    if (local) {
        // The receiver's event loop is this very thread, blocked in us: a
        // socket round trip could never be answered.
        const QByteArray record = encodeText(text);
        const qsizetype end = record.indexOf('\0', kHeaderSize);
        local->handleRecord(kTextType, qFromLittleEndian<quint32>(record.constData() + 4),
                            record.mid(kHeaderSize, end - kHeaderSize));
        return true;
    }

    QDeadlineTimer deadline(qMax(0, timeoutMs));
    auto remaining = [&deadline] { return int(qMax<qint64>(0, deadline.remainingTime())); };
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(remaining()))
        return false;
    socket.write(encodeText(text));
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(remaining()))
            return false;
    }
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(remaining()))
            return false;
    }
    char ack = 0;
    return socket.getChar(&ack) && ack == kAck;
}
