// How long ALL SAVE keeps the GUI thread from its event loop: applies the
// current profile of a modules tree to the emulated mouse while a zero-time
// timer stamps every turn of the loop, and prints the longest gap between two
// turns. Prints figures; asserts nothing. Usage: r5_save_gap <modules folder>
// (a copy: the save may write to it).
#include "controller.h"
#include "emulated_device.h"
#include "hid_thread.h"
#include "pointer_settings.h"
#include "user_prompts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// The desktop's pointer settings are not what is measured, and the user's
// own must not change.
class InertPointer : public PointerSettings
{
public:
    QString backendName() const override { return QStringLiteral("bench"); }
    bool setCursorSpeed(int) override { return true; }
    bool setWheelScrollLines(int) override { return true; }
    bool setDoubleClickTime(int) override { return true; }
    bool acceleration(bool *ok) const override
    {
        if (ok)
            *ok = true;
        return false;
    }
    bool setAcceleration(bool) override { return true; }
};

class SilentPrompts : public UserPrompts
{
public:
    QString openFileName(const QString &, Location, const QString &) override { return {}; }
    QString saveFileName(const QString &, Location, const QString &) override { return {}; }
    void warning(const QString &, const QString &) override {}
    bool confirm(const QString &, const QString &) override { return false; }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: r5_save_gap <modules folder>\n");
        return 2;
    }
    QLoggingCategory::setFilterRules("default.debug=false");
    const QString modules = QString::fromLocal8Bit(argv[1]);

    emu::EmulatedBackend backend;
    backend.add(emu::mouseConfig());
    Hid_Thread link(&backend);
    SilentPrompts prompts;
    // The controller hands the link the secrecy code from the configuration.
    Controller controller(&link, &prompts, std::make_unique<InertPointer>(), modules);
    link.checkDevice();

    QElapsedTimer clock;
    qint64 lastTurnNs = 0, longestGapNs = 0, saveStartNs = 0;
    bool saving = false;
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, &app, [&] {
        const qint64 now = clock.nsecsElapsed();
        longestGapNs = std::max(longestGapNs, now - lastTurnNs);
        lastTurnNs = now;
        if (saving && link.waitForIdle(0)) {
            std::printf("ALL SAVE: %.1f ms in all, longest GUI-thread gap %.1f ms (target <= 16 ms)\n",
                        (now - saveStartNs) / 1e6, longestGapNs / 1e6);
            app.quit();
        }
    });
    QTimer::singleShot(0, &app, [&] {
        saveStartNs = clock.nsecsElapsed();
        controller.applyProfile();
        saving = true;
    });
    clock.start();
    probe.start();
    return app.exec();
}
