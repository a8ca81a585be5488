// r5-mockbed: runs a command with R5 devices under a mocked kernel (see
// mockbed.h) and exits with the command's exit code.
#include "mockbed.h"

#include <umockdev.h>

#include <glib-unix.h>
#include <glib.h>

#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Looked for as a substring of LD_PRELOAD; when it is not there, main puts it in front and starts
// this program again.
const char kPreload[] = "libumockdev-preload.so.0";

// Printed to stdout for -h or --help, and to stderr after the message of every usage error.
const char kUsage[] =
    "Usage: r5-mockbed [options] -- COMMAND [ARGS...]\n"
    "Runs COMMAND with R5 devices under a mocked kernel (umockdev): udev and\n"
    "hidraw show them like real ones, and the emulated firmware answers.\n"
    "\n"
    "  --mouse N            N mice (default 1)\n"
    "  --keyboard           the keyboard too\n"
    "  --device RECORD      one more device from its record (records/RECORD.umockdev)\n"
    "  --no-access          opening the nodes fails with EACCES (no udev rule)\n"
    "  --secrecy-code CODE  the code the mice's firmware holds\n"
    "  --fault NAME=K       a fault on the first mouse's command node:\n"
    "                       unplug-at-ioctl, unplug-at-read, unplug-at-write (the K-th\n"
    "                       such call finds the mouse unplugged), silent-from-report\n"
    "                       (no input report from the K-th on), short-report (the\n"
    "                       K-th input report comes with half its bytes)\n"
    "  --at MS:ACTION[:D]   after MS milliseconds unplug or replug device D (default 0)\n"
    "  --records DIR        where the device records are\n"
    "  --control PATH       make the control FIFO (see below) at PATH\n"
    "  --command-log FILE   write every call on the mice's command nodes to FILE\n"
    "\n"
    "COMMAND finds in R5_MOCKBED_CONTROL a FIFO that takes the lines 'unplug D',\n"
    "'replug D' and 'fault NAME=K D' (a --fault on device D, its calls counted\n"
    "from then on). Device numbers count from 0 in the order mice, keyboard,\n"
    "--device records.\n";

// One --at step. It points at the TestBed that lives in main, so a step may only fire while main's
// loop runs.
struct Scheduled {
    mockbed::TestBed *bed;
    std::string action;
    size_t device;
};

// Any action other than "unplug" is taken as a replug; main accepts only those two words. A replug
// failure is only printed, and the command goes on running.
gboolean runScheduled(gpointer data)
{
    const auto *step = static_cast<Scheduled *>(data);
    std::string error;
    if (step->action == "unplug")
        step->bed->unplug(step->device);
    else if (!step->bed->replug(step->device, &error))
        std::fprintf(stderr, "r5-mockbed: %s\n", error.c_str());
    // Removing the source makes each timeout fire once.
    return G_SOURCE_REMOVE;
}

// State shared by the child watch and the signal sources. exitCode is replaced by childEnded once
// the command ends.
struct Run {
    GMainLoop *loop;
    GPid child = 0;
    int exitCode = 1;
};

// Whoever ends r5-mockbed ends the command with it.
gboolean forwardSignal(gpointer data)
{
    // SIGTERM goes to the command whichever signal arrived. The source stays, so each further
    // signal is forwarded too. The loop itself ends only through childEnded.
    kill(static_cast<Run *>(data)->child, SIGTERM);
    return G_SOURCE_CONTINUE;
}

void childEnded(GPid pid, gint status, gpointer data)
{
    auto *run = static_cast<Run *>(data);
    // Follows the shell convention: a command killed by SIGTERM (15) gives 128 + 15 = 143, and one
    // that exits normally gives its own status.
    run->exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    g_spawn_close_pid(pid);
    g_main_loop_quit(run->loop);
}

// Every usage error gives exit code 2, which tells it apart from the command's failures (125,
// 127).
int usageError(const std::string &message)
{
    std::fprintf(stderr, "r5-mockbed: %s\n\n%s", message.c_str(), kUsage);
    return 2;
}

// The command's side of the test bed: nothing may reach a real device, so
// the command only starts inside umockdev's sandbox.
int execInside(char **command)
{
    // Reached through "--inside --" as the spawned child. Without a running test bed it stops with
    // 125, before anything is executed.
    if (!umockdev_in_mock_environment()) {
        std::fputs("r5-mockbed: umockdev's sandbox is not active; refusing to run with real devices\n", stderr);
        return 125;
    }
    // Cleared only once the sandbox check has passed, so the command never sees this variable.
    unsetenv("R5CONF_NO_REAL_DEVICES");
    // execvp searches PATH and returns only on failure, which gives 127 as shells do for a command
    // that cannot be run.
    execvp(command[0], command);
    std::fprintf(stderr, "r5-mockbed: cannot run %s: %s\n", command[0], std::strerror(errno));
    return 127;
}

} // namespace

int main(int argc, char **argv)
{
    // umockdev's test bed works on the sandbox through its own preload: the
    // uevents it sends name devices by their /sys paths.
    const char *given = std::getenv("LD_PRELOAD");
    // A second start finds the preload and goes on, so there is at most one restart. Example:
    // LD_PRELOAD="libx.so" becomes "libumockdev-preload.so.0 libx.so"; an unset or empty one
    // becomes the library name alone.
    if (!given || !std::strstr(given, kPreload)) {
        const std::string preload = std::string(kPreload) + (given && *given ? std::string(" ") + given : "");
        setenv("LD_PRELOAD", preload.c_str(), 1);
        execv("/proc/self/exe", argv);
        std::fprintf(stderr, "r5-mockbed: cannot restart with umockdev's preload: %s\n", std::strerror(errno));
        return 127;
    }
    int mice = 1;
    bool keyboard = false;
    bool noAccess = false;
    std::string records = R5_MOCKBED_RECORDS;
    std::string secrecyCode, controlPath, commandLog;
    std::vector<std::string> extraDevices, faults, schedule;
    int commandAt = -1;
    // Options stop at "--". An option that needs a value but comes last falls through to "unknown
    // option", e.g. a trailing "--mouse".
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--") {
            commandAt = i + 1;
            break;
        } else if (arg == "--inside" && i + 2 < argc && std::strcmp(argv[i + 1], "--") == 0) {
            return execInside(argv + i + 2);
        } else if (arg == "--mouse" && hasValue) {
            // atoi gives 0 for text that is not a number, so "--mouse x" means no mice; negative
            // counts are refused below.
            mice = std::atoi(argv[++i]);
        } else if (arg == "--keyboard") {
            keyboard = true;
        } else if (arg == "--no-access") {
            noAccess = true;
        } else if (arg == "--device" && hasValue) {
            extraDevices.push_back(argv[++i]);
        } else if (arg == "--secrecy-code" && hasValue) {
            secrecyCode = argv[++i];
        } else if (arg == "--fault" && hasValue) {
            faults.push_back(argv[++i]);
        } else if (arg == "--at" && hasValue) {
            schedule.push_back(argv[++i]);
        } else if (arg == "--control" && hasValue) {
            controlPath = argv[++i];
        } else if (arg == "--command-log" && hasValue) {
            commandLog = argv[++i];
        } else if (arg == "--records" && hasValue) {
            records = argv[++i];
        } else if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else {
            return usageError("unknown option " + arg);
        }
    }
    // commandAt equals argc when "--" is the last argument.
    if (commandAt < 0 || commandAt >= argc)
        return usageError("no command given");
    if (mice < 0)
        return usageError("--mouse takes a count");

    mockbed::TestBed bed(records);
    std::string error;
    // This order fixes the device numbers used by --at and the control FIFO: mice from 0, then the
    // keyboard, then the --device records as given.
    std::vector<std::string> devices(size_t(mice), "r5-mouse");
    if (keyboard)
        devices.push_back("keyboard");
    devices.insert(devices.end(), extraDevices.begin(), extraDevices.end());
    for (const std::string &record : devices) {
        // The code reaches every added record whose model is Mouse, including --device records of
        // that model; other models keep their own.
        const int index = bed.add(record, &error, [&secrecyCode](emu::DeviceConfig &config) {
            if (!secrecyCode.empty() && config.model == emu::Model::Mouse)
                config.secrecyCode = secrecyCode;
        });
        if (index < 0) {
            std::fprintf(stderr, "r5-mockbed: %s\n", error.c_str());
            return 2;
        }
    }
    for (const std::string &fault : faults) {
        // Faults always go to device 0. With --mouse 0, any --fault is a usage error, even when
        // device 0 is a --device record.
        if (mice < 1 || !bed.faults(0).set(fault))
            return usageError("no fault " + fault);
    }
    bed.setNoAccess(noAccess);
    if (!commandLog.empty() && !bed.setCommandLog(commandLog, &error)) {
        std::fprintf(stderr, "r5-mockbed: %s\n", error.c_str());
        return 2;
    }
    if (!bed.openControl(controlPath, &error)) {
        std::fprintf(stderr, "r5-mockbed: %s\n", error.c_str());
        return 2;
    }

    std::vector<Scheduled> steps;
    // Reserved up front so the &steps[i] pointers handed to g_timeout_add stay valid.
    steps.reserve(schedule.size());
    std::vector<guint> delays;
    for (const std::string &entry : schedule) {
        char action[16] = {};
        unsigned delay = 0, device = 0;
        // "1500:unplug:2" gives delay 1500, "unplug" and device 2. "300:replug" matches only two
        // fields and keeps device 0. Device numbers at or past deviceCount are refused.
        if (std::sscanf(entry.c_str(), "%u:%15[a-z]:%u", &delay, action, &device) < 2
            || (std::strcmp(action, "unplug") != 0 && std::strcmp(action, "replug") != 0) || device >= bed.deviceCount())
            return usageError("--at takes MS:unplug[:DEVICE] or MS:replug[:DEVICE], not " + entry);
        steps.push_back({&bed, action, device});
        delays.push_back(delay);
    }

    // The child is this program again, with "--inside -- COMMAND", so it checks the sandbox before
    // exec. If the link cannot be read, argv[0] is used.
    gchar *self = g_file_read_link("/proc/self/exe", nullptr);
    std::vector<char *> command{self ? self : argv[0], const_cast<char *>("--inside"), const_cast<char *>("--")};
    command.insert(command.end(), argv + commandAt, argv + argc);
    command.push_back(nullptr);
    gchar **environment = g_get_environ();
    // The bed's variables override inherited ones of the same name.
    for (const auto &[name, value] : bed.environment())
        environment = g_environ_setenv(environment, name.c_str(), value.c_str(), TRUE);

    Run run{g_main_loop_new(nullptr, FALSE)};
    GPid child = 0;
    GError *spawnError = nullptr;
    // DO_NOT_REAP_CHILD is needed for g_child_watch_add to get the status. The command keeps
    // stdin; stdout and stderr are inherited by default.
    const gboolean started = g_spawn_async(nullptr, command.data(), environment,
                                           GSpawnFlags(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_CHILD_INHERITS_STDIN),
                                           nullptr, nullptr, &child, &spawnError);
    g_strfreev(environment);
    g_free(self);
    if (!started) {
        std::fprintf(stderr, "r5-mockbed: cannot start %s: %s\n", argv[commandAt], spawnError->message);
        g_error_free(spawnError);
        return 127;
    }
    // Delays count from after the spawn, not from the start of r5-mockbed.
    for (size_t i = 0; i < steps.size(); ++i)
        g_timeout_add(delays[i], runScheduled, &steps[i]);
    // Set before the signal sources exist, so forwardSignal never calls kill with pid 0, which
    // would signal the whole process group.
    run.child = child;
    g_child_watch_add(child, childEnded, &run);
    g_unix_signal_add(SIGTERM, forwardSignal, &run);
    g_unix_signal_add(SIGINT, forwardSignal, &run);
    g_main_loop_run(run.loop);
    g_main_loop_unref(run.loop);
    return run.exitCode;
}
