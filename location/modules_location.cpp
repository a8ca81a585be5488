#include "modules_location.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

namespace ModulesLocation {

namespace {

// Folders whose files the user never edits through the program.
const char *const kProgramFolders[] = {"i18n/", "img/", "media/"};

bool isProgramFile(const QString &relative)
{
    for (const char *folder : kProgramFolders) {
        if (relative.startsWith(QLatin1String(folder)))
            return true;
    }
    return false;
}

bool writableTree(const QString &modules)
{
    const QFileInfo root(modules), settings(modules + "/setting");
    return root.isDir() && root.isWritable() && (!settings.exists() || settings.isWritable());
}

// Relative path -> hex SHA-256, one "checksum  path" line per file, as
// sha256sum writes them.
using Manifest = QHash<QString, QByteArray>;

Manifest readManifest(const QString &path)
{
    Manifest manifest;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return manifest;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        const int gap = line.indexOf("  ");
        if (gap == 64)
            manifest.insert(QString::fromUtf8(line.mid(gap + 2)), line.left(gap));
    }
    return manifest;
}

QByteArray manifestText(const Manifest &manifest)
{
    QStringList paths = manifest.keys();
    paths.sort();
    QByteArray text;
    for (const QString &path : paths)
        text += manifest.value(path) + "  " + path.toUtf8() + '\n';
    return text;
}

QByteArray checksum(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

bool readWhole(const QString &path, QByteArray *data, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = "cannot read " + path + ": " + file.errorString();
        return false;
    }
    *data = file.readAll();
    return true;
}

// The old file stays until the new one is complete on disk.
bool writeAtomically(const QString &path, const QByteArray &data, QString *error)
{
    QSaveFile file(path);
    if (!QDir().mkpath(QFileInfo(path).path()) || !file.open(QIODevice::WriteOnly) || file.write(data) != data.size()
        || !file.commit()) {
        *error = "cannot write " + path + ": " + file.errorString();
        return false;
    }
    return true;
}

struct FileOutcome {
    QByteArray record; // the checksum to record for the file; empty: none
    QString error;
};

// Brings one user copy up to date. A file that is not updated keeps its
// record, so an untouched copy is still recognised at the next start.
FileOutcome updateFile(const QString &shippedFile, const QString &target, const QString &relative,
                       const QByteArray &recordedSum)
{
    FileOutcome kept{recordedSum, {}};
    QByteArray fresh;
    if (!readWhole(shippedFile, &fresh, &kept.error))
        return kept;
    const QByteArray freshSum = checksum(fresh);
    if (QFileInfo::exists(target)) {
        QByteArray mine;
        if (!readWhole(target, &mine, &kept.error))
            return kept;
        const QByteArray mineSum = checksum(mine);
        if (mineSum == freshSum)
            return {freshSum, {}};
        // Without a record the copy cannot be told from the user's own.
        if (mineSum != recordedSum && !isProgramFile(relative))
            return kept;
    }
    if (!writeAtomically(target, fresh, &kept.error))
        return kept;
    return {freshSum, {}};
}

} // namespace

QString userDataHome()
{
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    return xdg.isEmpty() ? QDir::homePath() + "/.local/share" : xdg;
}

Update updateUserTree(const QString &shipped, const QString &user, const QString &manifest)
{
    const Manifest recorded = readManifest(manifest);
    Manifest current;
    QStringList failures;
    Update update;
    if (!QDir().mkpath(user)) {
        failures << "cannot create " + user;
        update.complete = false;
    }
    const QDir source(shipped);
    QDirIterator it(shipped, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = source.relativeFilePath(path);
        const QString target = user + '/' + relative;
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target)) {
                failures << "cannot create " + target;
                update.complete = false;
            }
            continue;
        }
        const FileOutcome outcome = updateFile(path, target, relative, recorded.value(relative));
        if (!outcome.record.isEmpty())
            current.insert(relative, outcome.record);
        if (!outcome.error.isEmpty()) {
            failures << outcome.error;
            update.complete = update.complete && QFileInfo(target).isFile();
        }
    }

    // Written last: an interrupted update leaves the old records, which still
    // describe every copy correctly except those now equal to the new files.
    QString why;
    if (current != recorded && !writeAtomically(manifest, manifestText(current), &why))
        failures << why;
    update.error = failures.join("; ");
    return update;
}

Choice choose(const QString &appDir, const QString &dataHome)
{
    Choice choice;
    const QString beside = appDir + "/modules";
    if (writableTree(beside)) {
        choice.folder = appDir;
        return choice;
    }
    QString installed;
    for (const QString &candidate : {beside, QDir::cleanPath(appDir + "/../share/r5conf/modules")}) {
        if (QFileInfo(candidate).isDir()) {
            installed = candidate;
            break;
        }
    }
    if (installed.isEmpty()) {
        choice.error = "no modules folder beside " + appDir + " or in its share/r5conf";
        return choice;
    }
    const QString user = dataHome + "/r5conf";
    // A tree that holds every file works, if some are older than the
    // installation (a full disk must not keep the user from the program).
    const Update update = updateUserTree(installed, user + "/modules", user + "/shipped-files.sha256");
    const QString failed = "cannot bring " + user + "/modules up to date with " + installed + ": " + update.error;
    if (!update.complete) {
        choice.error = failed;
        return choice;
    }
    if (!update.error.isEmpty())
        choice.warning = failed;
    choice.folder = user;
    choice.perUser = true;
    return choice;
}

} // namespace ModulesLocation
