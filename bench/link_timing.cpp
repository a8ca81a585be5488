// Wall time of transfers against the emulated mouse, as a ratio to the pauses
// the transport must make (8 ms after each payload report, two acknowledge
// polls of 64 ms when no ready report arrives). Prints figures; asserts nothing.
#include "app_config.h"
#include "emulated_device.h"
#include "hid_thread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// Each run gets a fresh emulated mouse and link, so no run inherits another's queued work. The
// settings are read from an empty temporary directory.
struct Setup {
    emu::EmulatedBackend backend;
    Hid_Thread link{&backend};
    QTemporaryDir dir;
    Setup()
    {
        backend.add(emu::mouseConfig());
        link.setSettingsSource([this] {
            const AppConfig config(dir.path());
            return LinkSettings{config.productNames(), config.secrecyCodes()};
        });
        // The handshake happens here, outside the timed section.
        link.checkDevice();
    }
};

// Runs the work five times, each on a new Setup, timing it until the link is idle or 60 s have
// passed. It prints the mean, the best run and the mean divided by pausesMs.
void measure(const char *what, int pausesMs, const std::function<void(Hid_Thread &)> &work)
{
    constexpr int runs = 5;
    double total = 0, best = 1e9;
    for (int i = 0; i < runs; ++i) {
        Setup setup;
        QElapsedTimer clock;
        clock.start();
        work(setup.link);
        setup.link.waitForIdle(60000);
        const double ms = clock.nsecsElapsed() / 1e6;
        total += ms;
        best = std::min(best, ms);
    }
    std::printf("%-44s pauses %5d ms  mean %8.1f ms  best %8.1f ms  ratio %.3f\n", what, pausesMs, total / runs, best,
                total / runs / pausesMs);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules("default.debug=false");
    // One acknowledge wait is all of its polls together. With the two 64 ms polls named at the top
    // of the file, ack is 128 ms.
    constexpr int ack = DeviceLink::kAckPolls * DeviceLink::kAckPollMs;
    constexpr int report = DeviceLink::kPayloadPauseMs;
    uchar data[512] = {};

    // Sixteen payload reports plus two acknowledge waits. With the figures above, that is 16 × 8 +
    // 2 × 128 = 384 ms of pauses.
    measure("512-byte write with acknowledge wait", 16 * report + 2 * ack,
            [&](Hid_Thread &h) { h.hid_0DH_SetKeyMatrix(data); });
    // Each layer costs two payload reports and two acknowledge waits, and there are four layers.
    measure("key matrix, four 64-byte layers", 4 * (2 * report + 2 * ack), [&](Hid_Thread &h) {
        for (uchar layer = 1; layer <= 4; ++layer)
            h.hid_12H_SetKeyMatrix(data, layer);
    });
    // Each of the twelve uploads costs four payload reports and two acknowledge waits.
    measure("twelve 128-byte macro uploads", 12 * (4 * report + 2 * ack), [&](Hid_Thread &h) {
        for (uchar id = 1; id <= 12; ++id)
            h.hid_13H_SetMacroKey(id, data);
    });
    return 0;
}
