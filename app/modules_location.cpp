#include "modules_location.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace ModulesLocation {

namespace {
bool writableTree(const QString &modules)
{
    const QFileInfo root(modules), settings(modules + "/setting");
    return root.isDir() && root.isWritable() && (!settings.exists() || settings.isWritable());
}
} // namespace

QString userDataHome()
{
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    return xdg.isEmpty() ? QDir::homePath() + "/.local/share" : xdg;
}

bool fillMissing(const QString &from, const QString &to)
{
    bool ok = QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    const QDir source(from);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + '/' + source.relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            ok = QDir().mkpath(target) && ok;
        } else if (!QFileInfo::exists(target)) {
            ok = QFile::copy(path, target) && ok;
            // Installed files are read-only; the user's copies must not be.
            QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner | QFile::ReadOwner);
        }
    }
    return ok;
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
    if (!fillMissing(installed, user + "/modules")) {
        choice.error = "cannot fill " + user + "/modules from " + installed;
        return choice;
    }
    choice.folder = user;
    choice.perUser = true;
    return choice;
}

} // namespace ModulesLocation
