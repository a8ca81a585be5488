// r5ctl: the mouse and keyboard from the command line. The program's own
// operations (the controller, the profile store, the macro library) on the
// same data folder as r5conf, without a window.
#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <memory>

namespace hid {
class Backend;
}
class PointerSettings;

namespace r5ctl {

enum ExitCode {
    ExitOk = 0,
    ExitUsage = 2,    // the command line was wrong; nothing was sent or written
    ExitNoDevice = 3, // no usable mouse (not found, or its node cannot be opened)
    ExitDevice = 4,   // the mouse refused, did not answer, or holds other settings than sent
    ExitFile = 5,     // a file could not be read or written
};

struct Environment {
    // The HID seam; null: hidapi, or the emulated devices with --emulate.
    hid::Backend *backend = nullptr;
    // The desktop's pointer settings; null: those of the running desktop.
    std::function<std::unique_ptr<PointerSettings>()> pointerSettings;
    // Where the data folder is looked for when --modules is not given: the
    // program's folder (modules/ beside it) and the user's data folder.
    // Empty: the running program's folder and $XDG_DATA_HOME.
    QString appDir;
    QString dataHome;
};

// Runs one r5ctl command line (args without the program name). Results go to
// out, messages to err; the exit code is returned. The current directory is
// the same afterwards.
int runCli(const QStringList &args, QTextStream &out, QTextStream &err, const Environment &env);
int runCli(const QStringList &args, hid::Backend *backend, QTextStream &out, QTextStream &err);

} // namespace r5ctl
