// Small helpers shared by the storage tests.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QUuid>

#include <csignal>
#include <sys/resource.h>

namespace TestUtil {

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A copy of `path` under a name no settings object of this process has
// seen: QSettings shares parsed files per path within a process, so only a
// new path shows what the file itself holds.
inline QString freshCopy(const QString &path, const QString &dir)
{
    const QString copy = dir + QStringLiteral("/fresh-") + QUuid::createUuid().toString(QUuid::Id128)
                         + QStringLiteral(".ini");
    writeFile(copy, readAll(path));
    return copy;
}

inline bool isAscii(const QByteArray &bytes)
{
    for (const char c : bytes) {
        if (uchar(c) > 0x7E || (uchar(c) < 0x20 && c != '\n'))
            return false;
    }
    return true;
}

// Makes writes beyond `bytes` fail for this process, as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limited = m_old;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace TestUtil
