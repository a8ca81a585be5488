/*
 * Keeps one settings file per macro in the macro folder and maps macro names to those files. Every
 * operation that takes a name goes through isValidName() or filePath(), so a refused name reads as
 * a missing macro. Each call opens the macro's file afresh through open(), and a call that changes
 * something writes it with flush() before returning. create() seeds the "config/" keys that
 * loadConfig(), setConfig() and repeatCount() read, and save() rewrites the "macro/" steps that
 * load() reads.
 */
#include "macro_library.h"

#include "storage_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

using namespace StorageFiles;

namespace {

const QString extension = QStringLiteral(".bin");

} // namespace

// Each tag is six blanks, "[", two characters and "]": ten UTF-16 units, matching tagLength.
QString MacroLibrary::stepTag(Step step)
{
    switch (step) {
    case Step::Press:
        return QStringLiteral("      [按下]");
    case Step::Release:
        return QStringLiteral("      [松开]");
    case Step::Delay:
        return QStringLiteral("      [延时]");
    }
    // Reached only for a value outside the three enumerators, such as a cast integer.
    return {};
}

MacroLibrary::MacroLibrary(const QString &baseDir)
    : m_folder(baseDir + QStringLiteral("/macro"))
{
}

bool MacroLibrary::isValidName(const QString &name)
{
    // ".." is refused anywhere in the name, so "a..b" fails as well.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\')
        || name.contains(QLatin1String("..")))
        return false;
    // C0, DEL and C1: a name is printed on terminals and shown in the scene.
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    // The file name, extension included, must fit the usual 255-byte limit.
    return (name + extension).toUtf8().size() <= 255;
}

QString MacroLibrary::filePath(const QString &name) const
{
    if (!isValidName(name))
        return {};
    return m_folder + u'/' + name + extension;
}

bool MacroLibrary::exists(const QString &name) const
{
    const QString path = filePath(name);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QString MacroLibrary::create(const QString &stem)
{
    if (!QDir().mkpath(m_folder)) {
        qWarning() << "macro: cannot create folder" << m_folder;
        return {};
    }
    // The stem is trimmed before it is checked and used, so " Fire " yields "Fire 1".
    const QString usableStem = isValidName(stem.trimmed()) ? stem.trimmed() : QStringLiteral("Macro");
    // Takes the lowest free number. With "Macro 1" and "Macro 2" present it writes "Macro 3"; if
    // only "Macro 2" exists, it writes "Macro 1".
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("%1 %2").arg(usableStem).arg(n);
        if (QFileInfo::exists(filePath(name)))
            continue;
        const auto settings = open(filePath(name));
        // An index of -1 and a did of -1 mark the macro as unbound, because -1 matches neither
        // device kind in loadConfig().
        settings->setValue(QStringLiteral("config/index"), -1);
        settings->setValue(QStringLiteral("config/total"), 0);
        settings->setValue(QStringLiteral("config/repeat"), 1);
        settings->setValue(QStringLiteral("config/did"), -1);
        return flush(*settings) ? name : QString();
    }
}

QStringList MacroLibrary::fileNames() const
{
    // Only files that the other operations reach by name: the extension in
    // exactly this case, and a name that isValidName() accepts.
    QStringList out = QDir(m_folder).entryList({QLatin1Char('*') + extension}, QDir::Files | QDir::CaseSensitive,
                                               QDir::Name | QDir::IgnoreCase);
    // A file whose stem holds a control character is still listed by the folder, but it is dropped
    // here because exists() would refuse it.
    out.removeIf([](const QString &fileName) { return !isValidName(fileName.chopped(extension.size())); });
    return out;
}

QStringList MacroLibrary::names() const
{
    QStringList out = fileNames();
    for (QString &name : out)
        name.chop(extension.size());
    return out;
}

QStringList MacroLibrary::load(const QString &name) const
{
    if (!exists(name))
        return {};
    const auto settings = open(filePath(name));
    QStringList steps;
    // Only config/total steps are read, and a step missing inside that range reads as "0".
    const int total = storedCount(settings->value(QStringLiteral("config/total"), 0));
    for (int i = 0; i < total; ++i)
        steps.append(textOf(settings->value(QStringLiteral("macro/%1").arg(i), QStringLiteral("0"))));
    return steps;
}

bool MacroLibrary::save(const QString &name, const QStringList &steps, int *bindingIndex)
{
    // Set before any check, so every failure path leaves -1.
    if (bindingIndex)
        *bindingIndex = -1;
    if (!exists(name))
        return false;
    const auto settings = open(filePath(name));
    // No step of a longer earlier version may survive.
    settings->remove(QStringLiteral("macro"));
    // Replacing 5 steps with 3 leaves macro/0…2 and a total of 3; macro/3 and macro/4 are gone
    // after the removal above.
    settings->setValue(QStringLiteral("config/total"), steps.size());
    for (qsizetype i = 0; i < steps.size(); ++i)
        settings->setValue(QStringLiteral("macro/%1").arg(i), steps.at(i));
    if (!flush(*settings))
        return false;
    if (bindingIndex)
        *bindingIndex = settings->value(QStringLiteral("config/index"), -1).toInt();
    return true;
}

QVariantList MacroLibrary::loadConfig(const QString &name, int deviceKind) const
{
    if (!exists(name))
        return {};
    const auto settings = open(filePath(name));
    const int did = settings->value(QStringLiteral("config/did"), -1).toInt();
    // A macro bound on the mouse (did 1) but asked for by the keyboard (0) gives [-1, repeat]. The
    // repeat count is returned whatever the device.
    const int index = did == deviceKind ? settings->value(QStringLiteral("config/index"), -1).toInt() : -1;
    return {index, settings->value(QStringLiteral("config/repeat"), 1).toInt()};
}

bool MacroLibrary::setConfig(const QString &name, const QVariantList &config, int deviceKind)
{
    // Values after the second are ignored.
    if (!exists(name) || config.size() < 2)
        return false;
    const auto settings = open(filePath(name));
    settings->setValue(QStringLiteral("config/index"), config.at(0).toInt());
    settings->setValue(QStringLiteral("config/repeat"), config.at(1).toInt());
    settings->setValue(QStringLiteral("config/did"), deviceKind);
    return flush(*settings);
}

uint MacroLibrary::repeatCount(const QString &name) const
{
    if (!exists(name))
        return 1;
    const auto settings = open(filePath(name));
    return settings->value(QStringLiteral("config/repeat"), 1).toUInt();
}

bool MacroLibrary::rename(const QString &oldName, const QString &newName)
{
    if (!exists(oldName) || !isValidName(newName))
        return false;
    // When the two names are equal, the call succeeds without touching the file.
    if (oldName == newName)
        return true;
    // QFile::rename() refuses an existing target, so another macro is never
    // overwritten.
    return QFile::rename(filePath(oldName), filePath(newName));
}

bool MacroLibrary::remove(const QString &name)
{
    return exists(name) && QFile::remove(filePath(name));
}

QString MacroLibrary::importFile(const QString &path)
{
    const QString fileName = QFileInfo(path).fileName();
    // Drops the last four characters whatever they are, so "dir/Fire.bin" gives "Fire".
    const QString name = fileName.left(fileName.size() - extension.size());
    if (path.isEmpty() || !isValidName(name)) {
        qWarning() << "macro: refused to import" << path;
        return {};
    }
    if (!QDir().mkpath(m_folder))
        return {};
    // An existing macro of that name is replaced by the copy.
    return replaceFile(path, filePath(name)) ? name : QString();
}

bool MacroLibrary::exportFile(const QString &name, const QString &path)
{
    return exists(name) && !path.isEmpty() && replaceFile(filePath(name), path);
}
