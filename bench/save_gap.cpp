// How long sending a profile keeps the GUI thread from its event loop: applies
// the current profile of a modules tree to the emulated mouse, first as r5ctl
// apply does (applyProfile, on the calling thread), then as the window's ALL
// SAVE does (startProfileApplication), while a zero-time timer stamps every
// turn of the loop. Prints, for each, the longest time the loop was held (the
// apply call counts as one hold, however often the link's channel wait turned
// the loop re-entrantly inside it) and the longest gap between any two turns,
// re-entrant ones included. Prints figures; asserts nothing.
// Usage: r5_save_gap <modules folder> (a copy: the save may write to it).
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
#include <functional>
#include <memory>
#include <vector>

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
    constexpr int kIdleMs = 1300;
    constexpr qint64 kTargetNs = 16'000'000;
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

    struct Run {
        const char *name = "";
        std::function<void()> start; // returns once the apply call has returned
        bool callReturned = false;
        bool applied = false;         // every Set is on its way
        qint64 startNs = 0, longestHoldNs = 0, longestGapNs = 0;
        int holdsOverTarget = 0;
    };
    std::vector<Run> runs(3);
    // What this machine's scheduler alone makes of the loop, as long as a save.
    runs[0].name = "no save (for reference)";
    runs[0].start = [&] { QTimer::singleShot(kIdleMs, &app, [&] { runs[0].applied = true; }); };
    runs[1].name = "r5ctl apply (applyProfile)";
    runs[1].start = [&] {
        controller.applyProfile();
        runs[1].applied = true;
    };
    runs[2].name = "window ALL SAVE (startProfileApplication)";
    runs[2].start = [&] { controller.startProfileApplication(); };
    QObject::connect(&controller, &Controller::profileApplied, &app, [&] { runs[2].applied = true; });
    int current = -1;
    bool insideCall = false;

    QElapsedTimer clock;
    qint64 lastTurnNs = 0, lastOuterTurnNs = 0;
    QTimer probe;
    probe.setInterval(0);
    auto startNext = [&] {
        ++current;
        if (current == int(runs.size())) {
            app.quit();
            return;
        }
        Run &run = runs[current];
        run.startNs = clock.nsecsElapsed();
        insideCall = true;
        run.start();
        insideCall = false;
        run.callReturned = true;
    };
    QObject::connect(&probe, &QTimer::timeout, &app, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (current < 0 || current >= int(runs.size()))
            return;
        Run &run = runs[current];
        run.longestGapNs = std::max(run.longestGapNs, now - std::max(lastTurnNs, run.startNs));
        lastTurnNs = now;
        if (insideCall)
            return;
        const qint64 holdNs = now - std::max(lastOuterTurnNs, run.startNs);
        run.longestHoldNs = std::max(run.longestHoldNs, holdNs);
        if (holdNs > kTargetNs)
            ++run.holdsOverTarget;
        lastOuterTurnNs = now;
        if (run.callReturned && run.applied && link.waitForIdle(0)) {
            std::printf("%s: %.1f ms in all; event loop held up to %.1f ms (target <= 16 ms), "
                        "%d holds over 16 ms; longest gap between turns, re-entrant ones counted, %.1f ms\n",
                        run.name, (now - run.startNs) / 1e6, run.longestHoldNs / 1e6, run.holdsOverTarget,
                        run.longestGapNs / 1e6);
            QTimer::singleShot(0, &app, startNext);
        }
    });
    QTimer::singleShot(0, &app, startNext);
    clock.start();
    probe.start();
    return app.exec();
}
