// The relay over a local socket. The receiver may show a modal box while it
// handles a record, which runs a nested event loop: records arriving
// meanwhile wait in the connection's buffer, and a connection that goes away
// during the box is noticed before it is touched again.
//
// The listening socket is the relay's own rather than a QLocalServer's: a
// QLocalServer whose accept fails (no file descriptor left) closes itself
// and deletes its socket file for good, while this one pauses and accepts
// again shortly after.
#include "message_relay.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocalSocket>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr char kAck = 1;
constexpr int kProbeTimeoutMs = 1000;
// Pause after a failed accept: the client stays in the listen backlog, and
// a readable listener that cannot be accepted from would wake us at once.
constexpr int kAcceptRetryMs = 200;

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

QString systemError(const QString &what)
{
    return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

// The folder of the socket must be this user's alone: whoever may write in
// it could put a socket of their own under our name. The user's runtime
// folder is; the one in the temporary folder is created so when missing.
bool usableFolder(const QString &folder, bool create, QString *error)
{
    const QByteArray path = QFile::encodeName(folder);
    if (create && ::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        *error = systemError(QStringLiteral("cannot create %1").arg(folder));
        return false;
    }
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0) {
        *error = systemError(QStringLiteral("cannot use %1").arg(folder));
        return false;
    }
    if (!S_ISDIR(status.st_mode))
        *error = QStringLiteral("%1 is not a folder").arg(folder);
    else if (status.st_uid != ::getuid())
        *error = QStringLiteral("%1 belongs to another user").arg(folder);
    else if (status.st_mode & 077)
        *error = QStringLiteral("%1 is open to other users").arg(folder);
    else
        return true;
    return false;
}

QString folderOf(const QString &socketName)
{
    return QFileInfo(socketName).absolutePath();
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

// A listening socket at path, accessible to its owner only; -1 on failure.
int openListener(const QString &path, QString *error)
{
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(encoded.size()) >= sizeof address.sun_path) {
        *error = QStringLiteral("the socket path %1 is too long").arg(path);
        return -1;
    }
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));

    // Left behind by a crashed instance (a live one was asked first).
    struct stat status {};
    if (::lstat(encoded.constData(), &status) == 0) {
        if (!S_ISSOCK(status.st_mode)) {
            *error = QStringLiteral("%1 is in the way and is not a socket").arg(path);
            return -1;
        }
        ::unlink(encoded.constData());
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = systemError(QStringLiteral("cannot create a socket"));
        return -1;
    }
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::chmod(encoded.constData(), 0600) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        *error = systemError(QStringLiteral("cannot listen on %1").arg(path));
        ::close(fd);
        return -1;
    }
    return fd;
}

// Connections that still count against the cap; a closed one may wait a
// while for its deletion (a box's event loop does not delete it).
int openConnections(const QObject *connections)
{
    int open = 0;
    for (const QObject *child : connections->children())
        open += static_cast<const QLocalSocket *>(child)->state() != QLocalSocket::UnconnectedState;
    return open;
}

struct ConnectionState : QObject {
    explicit ConnectionState(QObject *parent) : QObject(parent), idle(this) { idle.setSingleShot(true); }
    QByteArray buffer;
    bool busy = false;
    // Runs while the connection owes us a whole record.
    QTimer idle;
};

} // namespace

struct MessageRelay::Backend {
    int listener = -1;
    QSocketNotifier *notifier = nullptr;
    QTimer *acceptRetry = nullptr;
    // Parent of the connections of the current listener; a relay that
    // closes or listens anew lets the old ones go with it.
    QObject *connections = nullptr;
    QString name;

    static void acceptPending(MessageRelay *relay);
    static void serve(MessageRelay *relay, QLocalSocket *socket, ConnectionState *state);
};

void MessageRelay::Backend::acceptPending(MessageRelay *relay)
{
    Backend &self = *relay->m_backend;
    if (self.listener < 0)
        return;
    for (;;) {
        // At the cap the waiting clients stay in the backlog until a
        // connection ends (see the disconnected handler below).
        if (openConnections(self.connections) >= kMaxConnections) {
            self.notifier->setEnabled(false);
            return;
        }
        const int fd = ::accept4(self.listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                qWarning("Message relay: cannot accept a connection (%s), trying again shortly", std::strerror(errno));
                self.notifier->setEnabled(false);
                self.acceptRetry->start();
                return;
            }
            self.notifier->setEnabled(true);
            return;
        }
        auto *socket = new QLocalSocket(self.connections);
        if (!socket->setSocketDescriptor(fd)) {
            ::close(fd);
            delete socket;
            continue;
        }
        auto *state = new ConnectionState(socket);
        state->idle.setInterval(relay->idleTimeout());
        QObject::connect(&state->idle, &QTimer::timeout, socket, [socket] { socket->abort(); });
        QObject::connect(socket, &QLocalSocket::readyRead, state,
                         [relay, socket, state] { serve(relay, socket, state); });
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Queued: not from inside serve(), which may be what closed it.
        QObject::connect(socket, &QLocalSocket::disconnected, relay, [relay] { acceptPending(relay); },
                         Qt::QueuedConnection);
        state->idle.start();
        serve(relay, socket, state);
    }
}

void MessageRelay::Backend::serve(MessageRelay *relay, QLocalSocket *socket, ConnectionState *state)
{
    // Re-entered from a nested event loop while a record is being handled
    // (readyRead itself does not recurse, but the call from acceptPending()
    // is not covered by that): the outer call picks the new bytes up when
    // the handler returns.
    if (state->busy)
        return;
    state->busy = true;
    const QPointer<QLocalSocket> socketAlive(socket);
    const QPointer<MessageRelay> relayAlive(relay);
    auto stillServed = [relay, socket] { return relay->m_backend->connections == socket->parent(); };

    for (;;) {
        if (!stillServed()) {
            socket->abort();
            return;
        }
        // A peer that went away after sending still has its whole
        // records handled; only the answers are lost.
        if (socket->bytesAvailable() > 0)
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

        // The handler's time (a box the user has not closed yet) is not the
        // sender's idling.
        state->idle.stop();
        relay->handleRecord(type, byteCount, data);
        if (!socketAlive || !relayAlive)
            return; // state went with the socket
        state->idle.start();
        if (socket->state() == QLocalSocket::ConnectedState) {
            socket->write(&kAck, 1);
            socket->flush();
        }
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
    QString error;
    if (!usableFolder(folderOf(name), true, &error)) {
        qWarning("Message relay: %s", qPrintable(error));
        return false;
    }
    if (serverIsAlive(name)) {
        qWarning("Message relay: another program already receives texts for this title");
        return false;
    }
    const int listener = openListener(name, &error);
    if (listener < 0) {
        qWarning("Message relay: %s", qPrintable(error));
        return false;
    }

    Backend &self = *m_backend;
    self.listener = listener;
    self.name = name;
    self.connections = new QObject(this);
    self.notifier = new QSocketNotifier(qintptr(listener), QSocketNotifier::Read, this);
    connect(self.notifier, &QSocketNotifier::activated, this, [this] { Backend::acceptPending(this); });
    self.acceptRetry = new QTimer(this);
    self.acceptRetry->setSingleShot(true);
    self.acceptRetry->setInterval(kAcceptRetryMs);
    connect(self.acceptRetry, &QTimer::timeout, this, [this] { Backend::acceptPending(this); });
    m_title = title;
    QMutexLocker lock(&registry().mutex);
    registry().relays.insert(name, this);
    return true;
}

void MessageRelay::close()
{
    Backend &self = *m_backend;
    if (self.listener < 0)
        return;
    {
        QMutexLocker lock(&registry().mutex);
        auto it = registry().relays.find(self.name);
        if (it != registry().relays.end() && it.value() == this)
            registry().relays.erase(it);
    }
    delete self.notifier;
    delete self.acceptRetry;
    ::close(self.listener);
    ::unlink(QFile::encodeName(self.name).constData());
    // close() may run inside a record's handler, i.e. inside one of the
    // connections' signals: let them go later.
    self.connections->deleteLater();
    self = Backend{};
    m_title.clear();
}

bool MessageRelay::isListening() const
{
    return m_backend->listener >= 0;
}

namespace {

// Sends one whole record to the relay listening for title and waits for its
// answer; see MessageRelay::send().
bool sendRecord(const QString &title, const QByteArray &record, int timeoutMs,
                const std::function<void(MessageRelay *)> &serveLocally)
{
    const QString name = MessageRelay::serverNameFor(title);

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
        serveLocally(local);
        return true;
    }
    // A socket in a folder that someone else controls may be theirs.
    QString error;
    if (!usableFolder(folderOf(name), false, &error))
        return false;

    QDeadlineTimer deadline(qMax(0, timeoutMs));
    auto remaining = [&deadline] { return int(qMax<qint64>(0, deadline.remainingTime())); };
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(remaining()))
        return false;
    socket.write(record);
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

} // namespace

bool MessageRelay::send(const QString &title, const QString &text, int timeoutMs)
{
    const QByteArray record = encodeText(text);
    return sendRecord(title, record, timeoutMs, [&record](MessageRelay *local) {
        const qsizetype end = record.indexOf('\0', kHeaderSize);
        local->handleRecord(kTextType, qFromLittleEndian<quint32>(record.constData() + 4),
                            record.mid(kHeaderSize, end - kHeaderSize));
    });
}

bool MessageRelay::requestRaise(const QString &title, int timeoutMs)
{
    return sendRecord(title, encodeRecord(kRaiseType, 0, {}), timeoutMs,
                      [](MessageRelay *local) { local->handleRecord(kRaiseType, 0, {}); });
}
