// Wall time through hidraw under r5-mockbed (hidapi's hidraw backend, the
// mocked kernel, the emulated firmware behind the nodes) against the same
// work on the in-process emulator, and against the pauses the transport must
// make. Starts itself under r5-mockbed. Prints figures; asserts nothing.
#include "app_config.h"
#include "emulated_device.h"
#include "hid_thread.h"
#include "run_inside.h"
#include "shipped_data.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

constexpr int kRuns = 5;

struct Figures {
    bool ok = false;
    double mean = 0, best = 1e9;
    void add(double ms)
    {
        mean += ms / kRuns;
        best = std::min(best, ms);
    }
};

// False when either side could not be measured.
bool print(const char *what, const Figures &hidraw, const Figures &emulated, int pausesMs)
{
    if (!hidraw.ok || !emulated.ok || pausesMs <= 0)
        return false;
    std::printf("%-34s hidraw mean %8.1f best %8.1f ms | emulator mean %8.1f ms | pauses %5d ms | "
                "hidraw/emulator %.3f  hidraw/pauses %.3f\n",
                what, hidraw.mean, hidraw.best, emulated.mean, pausesMs, hidraw.mean / emulated.mean,
                hidraw.mean / pausesMs);
    return true;
}

// One 512-byte Set on a connected link over backend.
Figures writeOf512Bytes(hid::Backend &backend)
{
    Figures figures;
    uchar data[512] = {};
    QTemporaryDir dir;
    for (int i = 0; i < kRuns; ++i) {
        Hid_Thread link(&backend);
        link.setSettingsSource([&dir] {
            const AppConfig config(dir.path());
            return LinkSettings{config.productNames(), config.secrecyCodes()};
        });
        link.checkDevice();
        if (!link.isConnected()) {
            std::fprintf(stderr, "no mouse answered the handshake\n");
            return figures;
        }
        QElapsedTimer clock;
        clock.start();
        link.hid_0DH_SetKeyMatrix(data);
        link.waitForIdle(60000);
        figures.add(clock.nsecsElapsed() / 1e6);
    }
    figures.ok = true;
    return figures;
}

QProcessEnvironment withoutDesktop()
{
    // The pointer settings apply sends must reach no desktop.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"})
        env.remove(name);
    return env;
}

// r5ctl apply of profile 1, a whole process each time: r5ctl inherits the
// mocked kernel from this process, or is given --emulate.
Figures applyProfile(const QString &modules, const QString &trace, bool emulate)
{
    Figures figures;
    for (int i = 0; i < kRuns; ++i) {
        QStringList args{"--modules", modules, "--trace", trace, "apply", "1"};
        if (emulate)
            args.prepend("--emulate");
        QProcess r5ctl;
        r5ctl.setProcessEnvironment(withoutDesktop());
        QElapsedTimer clock;
        clock.start();
        r5ctl.start(R5_BIN_DIR "/r5ctl", args);
        if (!r5ctl.waitForFinished(300000) || r5ctl.exitCode() != 0) {
            std::fprintf(stderr, "r5ctl apply failed: %s\n", r5ctl.readAllStandardError().constData());
            return figures;
        }
        figures.add(clock.nsecsElapsed() / 1e6);
    }
    figures.ok = true;
    return figures;
}

// The pauses a traced run had to make: 8 ms after each payload report and one
// 64 ms acknowledge poll after each command block that no reply followed
// (a Set; its payload, if any, is acknowledged with one more poll).
int pausesOf(const QString &trace)
{
    QFile file(trace);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> lines = file.readAll().split('\n');
    int pauses = 0;
    bool pendingSet = false, payload = false;
    auto endSet = [&] {
        if (pendingSet)
            pauses += DeviceLink::kAckPollMs * (payload ? 2 : 1);
        pendingSet = payload = false;
    };
    for (const QByteArray &line : lines) {
        if (line.contains("> feature-out ")) {
            endSet();
            pendingSet = true;
        } else if (line.contains("< feature-in ")) {
            pendingSet = payload = false;
        } else if (line.contains("> write ")) {
            pauses += DeviceLink::kPayloadPauseMs;
            payload = true;
        }
    }
    endSet();
    return pauses;
}

} // namespace

int main(int argc, char **argv)
{
    if (!mockbed::runInside(R5_BIN_DIR "/r5-mockbed", argc, argv))
        return 127;
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules("default.debug=false");

    std::string error;
    std::unique_ptr<hid::Backend> hidraw = hid::createHidapiBackend(&error);
    if (!hidraw) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    emu::EmulatedBackend emulated;
    emulated.add(emu::mouseConfig());
    constexpr int writePauses = 16 * DeviceLink::kPayloadPauseMs + 2 * DeviceLink::kAckPollMs;
    bool measured = print("512-byte write, acknowledged", writeOf512Bytes(*hidraw), writeOf512Bytes(emulated),
                          writePauses);

    QTemporaryDir dir;
    const QString modules = dir.filePath("modules"), trace = dir.filePath("trace.txt");
    copyShippedData(R5_SOURCE_MODULES, modules);
    QProcess reset;
    reset.start(R5_BIN_DIR "/r5ctl", {"--modules", modules, "profile", "reset", "1"});
    if (!reset.waitForFinished(60000) || reset.exitCode() != 0) {
        std::fprintf(stderr, "r5ctl profile reset failed: %s\n", reset.readAllStandardError().constData());
        return 1;
    }
    const Figures applyHidraw = applyProfile(modules, trace, false);
    const int applyPauses = pausesOf(trace);
    measured = print("r5ctl apply 1 (whole profile)", applyHidraw, applyProfile(modules, trace, true), applyPauses)
               && measured;
    return measured ? 0 : 1;
}
