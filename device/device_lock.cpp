/*
 * Implements the device hold in two layers. A per-process table keyed by identity and guarded by
 * one mutex counts holds and keeps the lock file open. An exclusive flock on that file keeps other
 * processes out. Only the first hold in a process takes the flock, waiting without the mutex while
 * a taking flag makes other threads wanting the same device wait on the condition variable. The
 * holder's program name and pid are written after locking, for holder() to read back. The last
 * release unlocks the file but leaves the descriptor open for the next hold.
 */
#include "device_lock.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Entries are never removed from g_holds, so fd stays open for the life of the process and count
// goes back to zero between holds.
struct ProcessHold {
    int fd = -1;
    int count = 0;
    bool taking = false; // a thread of this process waits for the file lock
};

std::mutex g_mutex;
std::condition_variable g_changed;
std::map<QString, ProcessHold> g_holds;
// Read under g_mutex and called after the mutex is let go, so the notice runs without g_mutex
// held.
std::function<void(const QString &)> g_notice = [](const QString &message) { qWarning().noquote() << message; };

bool makePrivateFolder(const QString &path, QString *error)
{
    // mkpath also succeeds for an existing folder, so chmod narrows an existing folder to 0700 as
    // well.
    if (!QDir().mkpath(path) || ::chmod(QFile::encodeName(path).constData(), 0700) != 0) {
        *error = QStringLiteral("cannot make the lock folder %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

void writeHolder(int fd)
{
    // Written as name, space, pid, newline: the two words holder() expects. The file is emptied
    // first so a longer earlier line leaves nothing behind.
    const QByteArray line = QByteArray(program_invocation_short_name) + ' ' + QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(fd, 0) == 0)
        (void)!::pwrite(fd, line.constData(), size_t(line.size()), 0);
}

// Waits for the file lock; the notice names the holder once the wait is long.
bool takeFileLock(int fd, const QString &identity, QString *error)
{
    QElapsedTimer waited;
    waited.start();
    bool told = false;
    int pauseMs = 1;
    // Non-blocking tries with a pause that doubles from 1 ms to at most 16 ms (1, 2, 4, 8, 16, 16
    // ...); EINTR just tries again.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            *error = QStringLiteral("cannot lock the device: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        // The lock is advisory, so the holder line can be read while another program holds it.
        if (!told && waited.elapsed() >= DeviceLock::kNoticeAfterMs) {
            told = true;
            const QString who = DeviceLock::holder(identity);
            std::function<void(const QString &)> notice;
            {
                std::lock_guard<std::mutex> lock(g_mutex);
                notice = g_notice;
            }
            notice(QStringLiteral("waiting for the device: %1 is using it").arg(who.isEmpty() ? QStringLiteral("another program") : who));
        }
        QThread::msleep(pauseMs);
        pauseMs = qMin(pauseMs * 2, 16);
    }
    return true;
}

} // namespace

QString DeviceLock::folder(QString *error)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return makePrivateFolder(runtime + QStringLiteral("/r5conf"), error) ? runtime + QStringLiteral("/r5conf") : QString();
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/r5conf/locks");
    return makePrivateFolder(cache, error) ? cache : QString();
}

QString DeviceLock::filePath(const QString &identity, QString *error)
{
    const QString dir = folder(error);
    if (dir.isEmpty())
        return QString();
    // The identity is a sysfs path: its last element stays readable, the
    // hash keeps two devices apart.
    QString tail = identity.section(QLatin1Char('/'), -1).left(32);
    for (QChar &c : tail) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('.'))
            c = QLatin1Char('_');
    }
    const QByteArray hash = QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return QStringLiteral("%1/device-%2-%3.lock").arg(dir, tail, QString::fromLatin1(hash));
}

QString DeviceLock::holder(const QString &identity)
{
    QString error;
    QFile file(filePath(identity, &error));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // One line at most is read; a missing file or anything but exactly two words gives an empty
    // result.
    const QList<QByteArray> words = file.readLine(256).trimmed().split(' ');
    if (words.size() != 2)
        return QString();
    return QStringLiteral("%1 (pid %2)").arg(QString::fromLocal8Bit(words[0]), QString::fromLatin1(words[1]));
}

void DeviceLock::setWaitNotice(std::function<void(const QString &)> notice)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_notice = std::move(notice);
}

DeviceLock::Hold DeviceLock::hold(const QString &identity)
{
    Hold result;
    if (identity.isEmpty())
        return result;
    std::unique_lock<std::mutex> lock(g_mutex);
    // Waits while another thread of this process is taking the file lock for this identity;
    // indexing g_holds creates the entry on first use.
    g_changed.wait(lock, [&] { return !g_holds[identity].taking; });
    ProcessHold &state = g_holds[identity];
    if (state.count > 0) {
        ++state.count;
        result.m_identity = identity;
        return result;
    }
    // A failed path or open returns with the error set and an empty identity, so held() is false
    // and the caller goes on unlocked.
    if (state.fd < 0) {
        const QString path = filePath(identity, &result.m_error);
        if (path.isEmpty())
            return result;
        state.fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (state.fd < 0) {
            result.m_error = QStringLiteral("cannot open the lock file %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
            return result;
        }
    }
    state.taking = true;
    const int fd = state.fd;
    // The mutex is let go during the file wait, so holds of other identities and releases go on;
    // threads wanting this identity stay in the wait above because taking is set.
    lock.unlock();
    const bool locked = takeFileLock(fd, identity, &result.m_error);
    if (locked)
        writeHolder(fd);
    lock.lock();
    ProcessHold &taken = g_holds[identity];
    taken.taking = false;
    g_changed.notify_all();
    // On failure count stays 0 and the descriptor stays open, so the next hold tries the flock
    // again on it.
    if (locked) {
        taken.count = 1;
        result.m_identity = identity;
    }
    return result;
}

DeviceLock::Hold::~Hold() { release(); }

// The moved-from hold keeps an empty identity, so its destructor releases nothing and only one
// object ends the hold.
DeviceLock::Hold::Hold(Hold &&other) noexcept : m_identity(std::move(other.m_identity)), m_error(std::move(other.m_error))
{
    other.m_identity.clear();
}

DeviceLock::Hold &DeviceLock::Hold::operator=(Hold &&other) noexcept
{
    if (this != &other) {
        release();
        m_identity = std::move(other.m_identity);
        m_error = std::move(other.m_error);
        other.m_identity.clear();
    }
    return *this;
}

void DeviceLock::Hold::release()
{
    if (m_identity.isEmpty())
        return;
    std::lock_guard<std::mutex> lock(g_mutex);
    ProcessHold &state = g_holds[m_identity];
    // Only the last hold in the process unlocks the file; the holder line stays in the file after
    // the unlock.
    if (--state.count == 0)
        ::flock(state.fd, LOCK_UN);
    m_identity.clear();
}
