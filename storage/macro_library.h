// The macro library: one settings file per macro in the macro folder,
// "<name>.bin", holding its steps ("macro/0"…) and its binding ("config/").
// A step is a value followed by a 10-character tag, see stepTag().
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class MacroLibrary
{
public:
    enum class Step { Press, Release, Delay };
    // The tag of a step: six blanks and the bracketed command word.
    static QString stepTag(Step step);
    static constexpr int tagLength = 10;

    // `baseDir` holds the folder macro/.
    explicit MacroLibrary(const QString &baseDir = QStringLiteral("./modules"));

    QString folder() const { return m_folder; }
    // A name is refused when its file would not be a plain entry of the
    // macro folder, or when printing it could drive a terminal: empty, a
    // path separator, "..", control characters (C0, DEL, C1), or too long
    // for a file name.
    static bool isValidName(const QString &name);
    // The macro's file; empty for a refused name.
    QString filePath(const QString &name) const;
    bool exists(const QString &name) const;

    // Creates the first free "<stem> 1", "<stem> 2", … as an empty, unbound
    // macro and returns its name; empty when it could not be written. A stem
    // that is no valid name falls back to "Macro".
    QString create(const QString &stem = QStringLiteral("Macro"));
    // File names of the folder's "*.bin" entries whose names are valid,
    // sorted ignoring case, with the extension (the form the scene lists).
    QStringList fileNames() const;
    // The same without the extension.
    QStringList names() const;

    // The steps in playing order; empty for a missing macro.
    QStringList load(const QString &name) const;
    // Replaces the steps. False when the macro does not exist (nothing is
    // created) or its file could not be written. `bindingIndex` receives
    // "config/index" (-1 unbound): a bound macro must be sent to the device
    // again, which is the caller's job.
    bool save(const QString &name, const QStringList &steps, int *bindingIndex = nullptr);
    // [binding slot, repeat count]; the slot is -1 unless the macro was
    // bound while `deviceKind` (0 keyboard, 1 mouse) was current. Empty for
    // a missing macro.
    QVariantList loadConfig(const QString &name, int deviceKind) const;
    // Stores [slot, repeat] as bound on `deviceKind`. False for a missing
    // macro or fewer than two values.
    bool setConfig(const QString &name, const QVariantList &config, int deviceKind);
    // "config/repeat", 1 when missing.
    uint repeatCount(const QString &name) const;

    // Renames a macro; refuses to overwrite another one.
    bool rename(const QString &oldName, const QString &newName);
    bool remove(const QString &name);
    // Copies a macro file into the library under its file name less the
    // extension (replacing a macro of that name); returns that name, or
    // empty when refused or failed.
    QString importFile(const QString &path);
    // Copies the macro's file to `path`, replacing a file there.
    bool exportFile(const QString &name, const QString &path);

private:
    QString m_folder;
};
