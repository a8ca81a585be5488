// Shared helpers of the storage classes: the settings-file format, safe file
// replacement and checked flushing.
#pragma once

#include <QDateTime>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace StorageFiles {

// The INI format of the program's files (see ini_codec.h), registered once.
QSettings::Format format();

// A settings object in that format on `path`.
std::unique_ptr<QSettings> open(const QString &path);

// Writes pending changes to disk now. A file that cannot be written (folder
// not writable, disk full) is reported with qWarning and gives false; Qt
// itself would only set status() and drop nothing, so a caller that does
// not look would take the data as saved.
bool flush(QSettings &settings);

// Why the file at `path` must be neither read nor replaced by a copy: it
// exists and is not a regular file (a folder, device node, FIFO or socket;
// a symbolic link counts as what it points to). Replacing would put a plain
// file in place of /dev/null or a pipe, and reading one may never end.
// Empty for a regular file or a path where nothing is yet.
QString notRegularFile(const QString &path);

// Replaces `destination` by a copy of `source`. The copy streams into a
// temporary file that only takes the destination's name once complete, so
// a missing or unreadable source or a failed write (disk full) leaves the
// old destination as it was; either side that is not a regular file (see
// notRegularFile()) is refused. A symbolic link to a regular file is
// followed: the file it points to is replaced. Reported with qWarning and
// in `error`; false on failure.
bool replaceFile(const QString &source, const QString &destination, QString *error = nullptr);

// Sets the file's modification time one second past `time`. QSettings keeps
// parsed files per path and reads one again only when its size or
// modification time changed; this makes a rewrite of equal size and time
// visible to it. False when the file cannot be touched.
bool moveModifiedTimePast(const QString &path, const QDateTime &time);

// A value as a fresh read of the file gives it back: scalars as text,
// lists as lists of text (a one-element list as its text).
QVariant asStored(const QVariant &value);
// Text of a stored value; a value that reads back as a list (a text with
// an unquoted comma in a hand-edited file) is joined again with ", ".
QString textOf(const QVariant &value);
// A stored list as its elements' texts; a single value is a one-element
// list (never the characters of the text, as QVariant::toList() gives).
QStringList listOf(const QVariant &value);

// Upper bound for counts read from files ("…/total"): a damaged count must
// not make a reader loop for minutes or exhaust memory.
inline constexpr int maxStoredCount = 65536;
int storedCount(const QVariant &value);

} // namespace StorageFiles
