#include "startup.h"

#include "message_relay.h"
#include "myqquickview.h"
#include "startup_trace.h"
#include "user_event.h"
#include "widget.h"

#include <QByteArray>
#include <QCoreApplication>

namespace Startup {

bool hasGraphicalSession(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "-platform" || arg == "--platform")
            return true;
    }
    for (const char *variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (!qEnvironmentVariableIsEmpty(variable))
            return true;
    return false;
}

bool run(Widget &window)
{
    window.checkDevice();
    StartupTrace::mark("device check");
    if (!window.hid().isConnected())
        return false; // the box was shown and the close request is queued
    StartupTrace::watchFrames(window.view());
    window.showNormal();
    StartupTrace::mark("shown");
    // "initUI" is queued before the start event is posted, so the scene
    // always runs its "initUI" before its "run".
    window.view()->initUI();
    QCoreApplication::postEvent(&window, new UserEvent(UserEvent::kStartScene));
    if (window.hid().isDemo())
        MessageRelay::send(window.windowTitle(), kDemoNotice);
    return true;
}

} // namespace Startup
