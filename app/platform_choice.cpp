#include "platform_choice.h"

#include "input_capture.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QStringList>

#ifndef Q_OS_WIN
#include "session_probe.h"
#include "window_key_capture.h"
#endif

namespace {

bool onWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

#ifndef Q_OS_WIN
// The platform named on the command line (-platform NAME, --platform NAME)
// or in QT_QPA_PLATFORM, empty when the user named none.
QByteArray requestedPlatform(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "-platform" || arg == "--platform")
            return argv[i + 1];
    }
    return qgetenv("QT_QPA_PLATFORM");
}

bool waylandSession()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland";
}

// Qt's Wayland input context dereferences the compositor's seat when a text
// field is created; a compositor without one (a headless session) would
// crash the program while the scene loads. Input methods need a seat anyway.
void avoidSeatlessInputContext()
{
    if (!qEnvironmentVariableIsEmpty("QT_IM_MODULE"))
        return;
    QStringList globals;
    QString error;
    if (SessionProbe::waylandGlobals(&globals, &error) && globals.contains(QLatin1String("wl_seat")))
        return;
    qputenv("QT_IM_MODULE", "none");
    qInfo("Input methods are off: the Wayland compositor offers no seat%s",
          error.isEmpty() ? "" : qPrintable(QStringLiteral(" (%1)").arg(error)));
}
#endif

} // namespace

namespace PlatformChoice {

void beforeApplication(int argc, char **argv)
{
#ifndef Q_OS_WIN
    QByteArray platform = requestedPlatform(argc, argv);
    if (platform.isEmpty() && waylandSession()) {
        if (SessionProbe::xServerReachable()) {
            qputenv("QT_QPA_PLATFORM", "xcb");
            return;
        }
        platform = "wayland";
    }
    // A list ("wayland;xcb") is tried in order.
    if (platform.startsWith("wayland"))
        avoidSeatlessInputContext();
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
#endif
}

bool windowPlacesItself() { return !onWayland(); }

InputCapture *createKeyCapture(QWidget *window)
{
#ifndef Q_OS_WIN
    if (onWayland()) {
        qWarning("Global key capture is off: in a Wayland session the program sees only keys typed into its "
                 "own window");
        return new WindowKeyCapture(window);
    }
#else
    Q_UNUSED(window);
#endif
    return InputCapture::create(false);
}

bool captureSeesOtherWindows() { return !onWayland(); }

} // namespace PlatformChoice
