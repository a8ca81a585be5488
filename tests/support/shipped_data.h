// A private copy of the shipped data for a test: settings, recoil tables,
// languages and macros, writable like the program's own copy, so a test can
// change files without touching the tree it came from.
#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

inline void copyShippedData(const QString &fromModules, const QString &toModules)
{
    for (const char *folder : {"setting", "gun", "i18n", "macro"}) {
        const QString target = toModules + '/' + folder;
        QDir().mkpath(target);
        QDirIterator it(fromModules + '/' + folder, QDir::Files);
        while (it.hasNext()) {
            const QString file = target + '/' + QFileInfo(it.next()).fileName();
            QFile::copy(it.filePath(), file);
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        }
    }
}

// The same beside links to the generated pictures and sounds, for tests that
// load the scene. The data comes from fromModules (the source tree, which no
// run of the program changes), the pictures and sounds from generatedModules.
inline void copyShippedDataWithMedia(const QString &fromModules, const QString &generatedModules,
                                     const QString &toModules)
{
    copyShippedData(fromModules, toModules);
    for (const char *generated : {"img", "media"})
        QFile::link(generatedModules + '/' + generated, toModules + '/' + generated);
}

inline void copyShippedDataWithMedia(const QString &fromModules, const QString &toModules)
{
    copyShippedDataWithMedia(fromModules, fromModules, toModules);
}
