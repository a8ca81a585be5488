#include "device_change_monitor.h"
#include "emulated_device.h"
#include "input_capture.h"
#include "message_relay.h"
#include "modules_location.h"
#include "myqquickview.h"
#include "notice_queue.h"
#include "platform_choice.h"
#include "scene_font.h"
#include "single_instance.h"
#include "startup.h"
#include "startup_trace.h"
#include "ui_controler.h"
#include "widget.h"
#include "wire_trace.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QIcon>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// The seam the program talks through: hidapi, or emulated devices, with every
// report written to a trace file when asked.
std::unique_ptr<hid::Backend> makeBackend(bool emulate, const QString &traceFile, std::shared_ptr<hid::WireTrace> &trace,
                                          QString *error)
{
    std::unique_ptr<hid::Backend> backend;
    if (emulate) {
        auto emulated = std::make_unique<emu::EmulatedBackend>();
        emulated->add(emu::keyboardConfig());
        emulated->add(emu::mouseConfig());
        backend = std::move(emulated);
    } else {
        std::string reason;
        backend = hid::createHidapiBackend(&reason);
        if (!backend) {
            *error = QString::fromStdString(reason);
            return nullptr;
        }
    }
    if (traceFile.isEmpty())
        return backend;
    trace = std::make_shared<hid::WireTrace>();
    std::string reason;
    if (!trace->writeTo(traceFile.toStdString(), &reason)) {
        *error = QString::fromStdString(reason);
        return nullptr;
    }
    return hid::traced(std::move(backend), trace);
}

// The command line, the same with and without a display.
struct Options {
    QCommandLineOption emulate{"emulate", "Use an emulated R5 mouse and keyboard instead of real devices."};
    QCommandLineOption trace{"trace", "Write every HID report to <file> (also R5CONF_TRACE).", "file"};
    QCommandLineOption quitAfter{"quit-after", "Close the window after <ms> milliseconds (for scripted runs).", "ms"};

    explicit Options(QCommandLineParser &parser)
    {
        QCoreApplication::setApplicationName("r5conf");
        QCoreApplication::setApplicationVersion(R5CONF_VERSION);
        parser.setApplicationDescription(
            "Configures the R5 gaming mouse: report rate, DPI, lighting, buttons, macros, recoil compensation and "
            "profiles.\n\n"
            "In a Wayland session the program runs as an X11 client (XWayland) whenever an X server answers, so "
            "that the window can be dragged and keys typed into any X11 window can be assigned and recorded. With "
            "QT_QPA_PLATFORM=wayland, or without an X server, the compositor moves the window and only keys typed "
            "into the program's own window are seen.");
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addOptions({emulate, trace, quitAfter});
    }
};

// Without a display the GUI application object would abort: --help and
// --version are answered all the same, anything else is refused in one line.
int runWithoutDisplay(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const Options options(parser);
    parser.process(app); // exits for --help, --version and unknown options
    std::fprintf(stderr, "r5conf: %s\n", Startup::kNoDisplay);
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (!Startup::hasGraphicalSession(argc, argv))
        return runWithoutDisplay(argc, argv);
    PlatformChoice::beforeApplication(argc, argv);
    QApplication app(argc, argv);
    StartupTrace::mark("application");
    // Lets desktops match the window to its desktop entry and icon.
    QGuiApplication::setDesktopFileName("io.github.r5conf.R5conf");
    QApplication::setWindowIcon(QIcon::fromTheme("io.github.r5conf.R5conf"));
    QString fontError;
    if (!SceneFont::install(QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation), &fontError))
        std::fprintf(stderr, "r5conf: %s\n", qPrintable(fontError));

    QCommandLineParser parser;
    const Options options(parser);
    parser.process(app);

    // Relative paths mean the folder the program was started in, before it
    // makes its own folder current.
    const QString traceSetting = parser.isSet(options.trace) ? parser.value(options.trace) : qEnvironmentVariable("R5CONF_TRACE");
    const QString traceFile = traceSetting.isEmpty() ? QString() : QDir::current().absoluteFilePath(traceSetting);

    // Every data path is "./modules/..." relative to the folder chosen here.
    const ModulesLocation::Choice location =
        ModulesLocation::choose(QCoreApplication::applicationDirPath(), ModulesLocation::userDataHome());
    if (location.folder.isEmpty()) {
        std::fprintf(stderr, "r5conf: %s\n", qPrintable(location.error));
        return 1;
    }
    if (!location.warning.isEmpty())
        std::fprintf(stderr, "r5conf: %s\n", qPrintable(location.warning));
    QDir::setCurrent(location.folder);

    // Before the device is opened or any file read for writing.
    MessageRelay relay;
    switch (SingleInstance::claim(relay, Ui_Controler::configuredTitle())) {
    case SingleInstance::Claim::HandedOver:
        std::printf("r5conf: %s\n", SingleInstance::kHandedOver);
        return 0;
    case SingleInstance::Claim::Unavailable:
        std::fprintf(stderr, "r5conf: cannot tell whether r5conf already runs; starting all the same\n");
        break;
    case SingleInstance::Claim::Ours:
        break;
    }

    std::shared_ptr<hid::WireTrace> wireTrace;
    QString error;
    const std::unique_ptr<hid::Backend> backend = makeBackend(parser.isSet(options.emulate), traceFile, wireTrace, &error);
    if (!backend) {
        std::fprintf(stderr, "r5conf: %s\n", qPrintable(error));
        return 1;
    }

    auto window = std::make_unique<Widget>(backend.get());
    window->hid().setTrace(wireTrace.get());

    // Keys and buttons pressed anywhere (on Wayland: in this window) reach
    // the scene, for key capture and macro recording.
    std::unique_ptr<InputCapture> capture(PlatformChoice::createKeyCapture(window.get()));
    window->routeCapture(*capture);
    window->controler()->setWindowKeysOnly(!PlatformChoice::captureSeesOtherWindows());
    window->controler()->setEmulated(parser.isSet(options.emulate));
    capture->start();

    NoticeQueue notices([&window](const QString &text) { MessageRelay::showNotice(window->windowTitle(), text); });
    QObject::connect(&relay, &MessageRelay::textReceived, &notices, &NoticeQueue::post);
    QObject::connect(&relay, &MessageRelay::raiseRequested, window.get(), [&window] { SingleInstance::raise(*window); });
    window->deviceChanges().start();

    Startup::run(*window);
    if (parser.isSet(options.quitAfter))
        // Ends the run without the close question: nobody is there to answer.
        QTimer::singleShot(parser.value(options.quitAfter).toInt(), window.get(), &QCoreApplication::quit);

    const int code = app.exec();
    capture->stop();
    relay.close();
    window.reset();
    return code;
}
