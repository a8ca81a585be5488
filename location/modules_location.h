// Where the program's data lives. A writable modules/ folder beside the
// program is used in place (a portable copy). An installed program cannot
// write there, so each user gets a copy under $XDG_DATA_HOME/r5conf/modules,
// brought up to date with the installed tree at every start (updateUserTree).
#pragma once

#include <QString>

namespace ModulesLocation {

struct Choice {
    QString folder;      // the folder that holds modules/, to be made current
    bool perUser = false;
    QString error;       // why no usable folder was found
    QString warning;     // shipped files that could not be updated; the older ones are used
};

// appDir is the program's folder; dataHome the user's data folder
// ($XDG_DATA_HOME, or ~/.local/share).
Choice choose(const QString &appDir, const QString &dataHome);
// The user's data folder from the environment.
QString userDataHome();

// Brings the user's tree `user` up to date with the installed tree `shipped`.
// `manifest` records, per shipped file, the checksum of the version last
// copied. A shipped file the user lacks is copied; a user copy that still has
// the recorded checksum was never changed and is replaced by a newer shipped
// version; a copy the user changed is kept. Languages, pictures and sounds
// are the program's own and always follow the installation. Without a
// manifest (a tree of an older version) a copy equal to the shipped file
// counts as unchanged and a differing one as the user's. Files the user made
// are never touched. Every file and the manifest are replaced atomically, so
// a failed or interrupted copy leaves the previous file in place.
struct Update {
    QString error;        // the files that could not be updated; empty when all were
    bool complete = true; // every shipped file is in the user's tree, if perhaps in an older version
};
Update updateUserTree(const QString &shipped, const QString &user, const QString &manifest);

} // namespace ModulesLocation
