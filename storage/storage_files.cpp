/*
 * Supplies the settings-file plumbing the storage classes share: a QSettings format whose reader
 * and writer are IniCodec, opened with open() and saved with flush(), which reports failed writes.
 * replaceFile copies a file through a QSaveFile, so the destination changes only after a complete
 * copy. It then moves the modification time on when needed, so settings objects opened later
 * notice the change. textOf, listOf and storedCount turn read values into text, lists and bounded
 * counts.
 */
#include "storage_files.h"

#include "ini_codec.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtDebug>

namespace StorageFiles {
namespace {

bool readSettings(QIODevice &device, QSettings::SettingsMap &map)
{
    if (!IniCodec::decode(device.readAll(), map)) {
        const auto *file = qobject_cast<QFile *>(&device);
        qWarning() << "settings: lines not understood in" << (file ? file->fileName() : QString());
    }
    // Always true: QSettings drops every key of a file whose reader fails,
    // and the next write would then wipe the keys that were readable.
    return true;
}

// QSaveFile::commit() does not notice a failure of the final flush of its
// write buffer (a full disk with a small file) and would put a truncated
// file in place of the old one; flushing here lets a failure cancel it.
bool flushed(QIODevice &device)
{
    auto *file = qobject_cast<QFileDevice *>(&device);
    return !file || file->flush();
}

bool writeSettings(QIODevice &device, const QSettings::SettingsMap &map)
{
    const QByteArray text = IniCodec::encode(map);
    // A short write or a failed flush returns false, which leaves the settings object with an
    // error status for flush() to report.
    return device.write(text) == text.size() && flushed(device);
}

} // namespace

QSettings::Format format()
{
    // The function-local static registers the format only on the first call; later calls return
    // the same handle.
    static const QSettings::Format registered =
        QSettings::registerFormat(QStringLiteral("ini"), readSettings, writeSettings);
    return registered;
}

std::unique_ptr<QSettings> open(const QString &path)
{
    return std::make_unique<QSettings>(path, format());
}

bool flush(QSettings &settings)
{
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;
    qWarning() << "settings: could not write" << settings.fileName()
               << (settings.status() == QSettings::AccessError ? "(access error)" : "(format error)");
    return false;
}

QString notRegularFile(const QString &path)
{
    const QFileInfo info(path);
    // QFileInfo follows symbolic links, so a link is judged by its target; a path where nothing
    // exists gives empty.
    if (!info.exists() || info.isFile())
        return {};
    if (info.isDir())
        return QStringLiteral("%1 is a folder, not a regular file").arg(path);
    return QStringLiteral("%1 is a device, FIFO or socket, not a regular file").arg(path);
}

bool replaceFile(const QString &source, const QString &destination, QString *error)
{
    const auto fail = [error](const QString &reason) {
        qWarning().noquote() << "copy:" << reason;
        if (error)
            *error = reason;
        return false;
    };
    for (const QString &path : {source, destination}) {
        const QString refusal = notRegularFile(path);
        if (!refusal.isEmpty())
            return fail(refusal);
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(source, in.errorString()));
    const QFileInfo before(destination);
    const bool existed = before.exists();
    // Size and time are kept from before the copy so the end can tell whether the copy left both
    // unchanged.
    const qint64 oldSize = existed ? before.size() : -1;
    const QDateTime oldTime = existed ? before.lastModified() : QDateTime();

    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write %1: %2").arg(destination, out.errorString()));
    char buffer[16384];
    for (;;) {
        const qint64 got = in.read(buffer, sizeof buffer);
        if (got < 0) {
            out.cancelWriting();
            return fail(QStringLiteral("read failed on %1: %2").arg(source, in.errorString()));
        }
        if (got == 0)
            break;
        // A short write ends the loop; the QSaveFile keeps the error, so the commit below fails
        // and the old file stays.
        if (out.write(buffer, got) != got)
            break;
    }
    if (!flushed(out))
        out.cancelWriting();
    if (!out.commit())
        return fail(QStringLiteral("writing %1 failed, old file kept: %2").arg(destination, out.errorString()));

    // A same-size copy within the same clock tick would otherwise go
    // unnoticed by settings objects opened next.
    const QFileInfo after(destination);
    if (existed && after.size() == oldSize && after.lastModified() == oldTime)
        moveModifiedTimePast(destination, oldTime);
    return true;
}

bool moveModifiedTimePast(const QString &path, const QDateTime &time)
{
    QFile touched(path);
    // setFileTime needs an open file, so it is opened read-only first.
    return touched.open(QIODevice::ReadOnly)
           && touched.setFileTime(time.addSecs(1), QFileDevice::FileModificationTime);
}

QVariant asStored(const QVariant &value)
{
    return IniCodec::storedForm(value);
}

QString textOf(const QVariant &value)
{
    const int type = value.typeId();
    // List items are joined with ", ": the list {"a", "b"} gives "a, b".
    if (type == QMetaType::QStringList || type == QMetaType::QVariantList)
        return listOf(value).join(QLatin1String(", "));
    return value.toString();
}

QStringList listOf(const QVariant &value)
{
    switch (value.typeId()) {
    // No value gives an empty list, while an empty text gives one empty element.
    case QMetaType::UnknownType:
        return {};
    case QMetaType::QStringList:
        return value.toStringList();
    case QMetaType::QVariantList: {
        QStringList texts;
        for (const QVariant &item : value.toList())
            texts.append(textOf(item));
        return texts;
    }
    default:
        return {value.toString()};
    }
}

int storedCount(const QVariant &value)
{
    // Text that is not a whole number reads as 0: "12" gives 12, "-3" or "abc" give 0, and
    // "100000" gives 65536 with a warning.
    const qlonglong count = textOf(value).trimmed().toLongLong();
    if (count <= 0)
        return 0;
    if (count > maxStoredCount) {
        qWarning() << "settings: count" << count << "cut to" << maxStoredCount;
        return maxStoredCount;
    }
    return int(count);
}

} // namespace StorageFiles
