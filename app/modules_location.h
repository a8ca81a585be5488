// Where the program's data lives. A writable modules/ folder beside the
// program is used in place (a portable copy). An installed program cannot
// write there, so each user gets a copy under $XDG_DATA_HOME/r5conf/modules,
// filled from the installed tree: files the user already has are kept, files
// a newer installation ships are added.
#pragma once

#include <QString>

namespace ModulesLocation {

struct Choice {
    QString folder;      // the folder that holds modules/, to be made current
    bool perUser = false;
    QString error;       // why no usable folder was found
};

// appDir is the program's folder; dataHome the user's data folder
// ($XDG_DATA_HOME, or ~/.local/share).
Choice choose(const QString &appDir, const QString &dataHome);
// The user's data folder from the environment.
QString userDataHome();
// Copies every file of `from` that `to` lacks; false when a copy failed.
bool fillMissing(const QString &from, const QString &to);

} // namespace ModulesLocation
