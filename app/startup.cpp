#include "startup.h"

#include "message_relay.h"
#include "myqquickview.h"
#include "startup_trace.h"
#include "user_event.h"
#include "widget.h"

#include <QByteArray>
#include <QCoreApplication>

#ifdef __GLIBC__
#include <malloc.h>
#endif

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

namespace {

// The pictures of the first screen are decoded before the opening; the
// decoders' buffers, freed by its end, stay with the process unless handed
// back.
void returnFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace

bool run(Widget &window)
{
    window.checkDevice();
    StartupTrace::mark("device check");
    if (!window.hid().isConnected())
        return false; // the box was shown and the close request is queued
    StartupTrace::watchFrames(window.view());
    QObject::connect(window.view(), &myQQuickView::openingEnded, window.view(), &returnFreedMemory);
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
