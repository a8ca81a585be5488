/*
 * Asks the session directly, without the toolkit: xServerReachable opens and closes an Xlib
 * display, and waylandGlobals speaks the Wayland wire protocol over its own Unix socket. It sends
 * get_registry and sync in one write, then reads messages until the sync callback's done event,
 * collecting each registry global's interface name on the way. One deadline bounds the whole wait,
 * and Socket closes the descriptor on every return.
 */
#include "session_probe.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>

#include <X11/Xlib.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A compositor answers a registry round trip at once; this only bounds a
// hung one.
constexpr int kAnswerMs = 3000;

// Object ids and opcodes of the core protocol (wayland.xml).
constexpr std::uint32_t kDisplayId = 1;
// The client picks the ids of the objects it creates; the display is 1, so the registry and the
// sync callback take 2 and 3.
constexpr std::uint32_t kRegistryId = 2;
constexpr std::uint32_t kCallbackId = 3;
constexpr std::uint16_t kDisplaySync = 0;
constexpr std::uint16_t kDisplayGetRegistry = 1;
constexpr std::uint16_t kDisplayError = 0;
constexpr std::uint16_t kRegistryGlobal = 0;
constexpr std::uint16_t kCallbackDone = 0;

// Words go out in host byte order, which is what the Wayland wire format uses.
void putWord(QByteArray &out, std::uint32_t word) { out.append(reinterpret_cast<const char *>(&word), 4); }

std::uint32_t wordAt(const QByteArray &in, int offset)
{
    std::uint32_t word = 0;
    std::memcpy(&word, in.constData() + offset, 4);
    return word;
}

// A request with one new_id argument: object, size << 16 | opcode, id.
void putNewIdRequest(QByteArray &out, std::uint32_t object, std::uint16_t opcode, std::uint32_t newId)
{
    putWord(out, object);
    // For get_registry this gives the words 1, 0x000C0001 and 2: three words make the 12 bytes.
    putWord(out, (12u << 16) | opcode);
    putWord(out, newId);
}

// A string argument at offset: length with terminator, bytes padded to 4.
QString stringAt(const QByteArray &message, int offset)
{
    if (offset + 4 > message.size())
        return {};
    const std::uint32_t length = wordAt(message, offset);
    // A zero length marks a null string, and the length counts the terminator, so length - 1 bytes
    // are the text; a string running past the message gives an empty name.
    if (length == 0 || offset + 4 + int(length) > message.size())
        return {};
    return QString::fromUtf8(message.constData() + offset + 4, int(length) - 1);
}

QByteArray socketPath(QString *error)
{
    // An absolute name is the socket path itself; any other name lies in XDG_RUNTIME_DIR.
    const QByteArray name = qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? QByteArray("wayland-0")
                                                                            : qgetenv("WAYLAND_DISPLAY");
    if (name.startsWith('/'))
        return name;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) {
        *error = QStringLiteral("XDG_RUNTIME_DIR is not set");
        return {};
    }
    return runtime + '/' + name;
}

class Socket {
public:
    explicit Socket(int fd) : m_fd(fd) {}
    ~Socket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Socket(const Socket &) = delete;
    Socket &operator=(const Socket &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Reads what has arrived, waiting until the deadline for the first byte.
bool readSome(int fd, QByteArray *into, const QDeadlineTimer &deadline, QString *error)
{
    pollfd watched{fd, POLLIN, 0};
    const int ready = ::poll(&watched, 1, int(deadline.remainingTime()));
    if (ready == 0) {
        *error = QStringLiteral("the compositor did not answer");
        return false;
    }
    if (ready < 0 && errno != EINTR) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    char buffer[4096];
    // One recv takes whatever has arrived, up to 4096 bytes and possibly part of a message; the
    // caller keeps the remainder in its buffer.
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) {
        *error = QStringLiteral("the compositor closed the connection");
        return false;
    }
    into->append(buffer, int(got));
    return true;
}

} // namespace

namespace SessionProbe {

bool xServerReachable()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XCloseDisplay(display);
    return true;
}

bool waylandGlobals(QStringList *interfaces, QString *error)
{
    interfaces->clear();
    if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET")) {
        // That connection belongs to the toolkit; using it here would spend it.
        *error = QStringLiteral("the session hands over its connection in WAYLAND_SOCKET");
        return false;
    }
    const QByteArray path = socketPath(error);
    if (path.isEmpty())
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The zeroed address keeps a terminator only if the path is shorter than sun_path.
    if (size_t(path.size()) >= sizeof address.sun_path) {
        *error = QStringLiteral("socket path too long: %1").arg(QString::fromLocal8Bit(path));
        return false;
    }
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));

    const Socket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.fd() < 0 || ::connect(socket.fd(), reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        *error = QStringLiteral("cannot connect to %1: %2")
                     .arg(QString::fromLocal8Bit(path), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }

    // The registry announces every global, then the sync callback fires.
    QByteArray requests;
    putNewIdRequest(requests, kDisplayId, kDisplayGetRegistry, kRegistryId);
    putNewIdRequest(requests, kDisplayId, kDisplaySync, kCallbackId);
    // MSG_NOSIGNAL turns a compositor that has gone away into an error here instead of SIGPIPE.
    if (::send(socket.fd(), requests.constData(), size_t(requests.size()), MSG_NOSIGNAL) != requests.size()) {
        *error = QStringLiteral("cannot write to the compositor: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }

    // A compositor that trickles bytes still ends the probe within kAnswerMs, since every read
    // shares this deadline.
    const QDeadlineTimer deadline(kAnswerMs);
    QByteArray pending;
    for (;;) {
        // Each message starts with its object id and a word holding its total size in the high 16
        // bits and its opcode in the low 16.
        while (pending.size() >= 8) {
            const std::uint32_t object = wordAt(pending, 0);
            const std::uint32_t sizeAndOpcode = wordAt(pending, 4);
            const int size = int(sizeAndOpcode >> 16);
            const auto opcode = std::uint16_t(sizeAndOpcode & 0xFFFF);
            // A size below the 8-byte header would never consume the buffer.
            if (size < 8) {
                *error = QStringLiteral("the compositor sent a malformed message");
                return false;
            }
            if (pending.size() < size)
                break;
            // Strings are parsed from this message's bytes alone, so a string's length cannot
            // reach into the next message.
            const QByteArray message = pending.left(size);
            pending.remove(0, size);
            // A global carries name, interface and version, so the interface sits at 12; a display
            // error carries object, code and message, so its text sits at 16. All other events are
            // skipped.
            if (object == kRegistryId && opcode == kRegistryGlobal)
                interfaces->append(stringAt(message, 12));
            else if (object == kCallbackId && opcode == kCallbackDone)
                return true;
            else if (object == kDisplayId && opcode == kDisplayError) {
                *error = QStringLiteral("the compositor reported an error: %1").arg(stringAt(message, 16));
                return false;
            }
        }
        if (!readSome(socket.fd(), &pending, deadline, error))
            return false;
    }
}

} // namespace SessionProbe
