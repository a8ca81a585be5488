// What r5ctl watch costs, under a private Xvfb with the mouse under
// r5-mockbed (the mocked kernel, the emulated firmware behind the nodes):
// the watcher's CPU time over an idle minute and over a run of focus changes,
// and the time from a focus change to the first feature report of the switch
// it causes (seen in the test bed's command log). This program plays the
// window manager: it sets _NET_ACTIVE_WINDOW on the root window.
// Prints figures; asserts nothing.
// Usage: r5_watch_timing [IDLE_SECONDS=60] [FOCUS_CHANGES=100] [LATENCY_SAMPLES=20]
#include "shipped_data.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sys/inotify.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The watcher settles a focus change for this long before it switches.
constexpr int kSettleMs = 500;

// CPU time of every thread of `pid`, in nanoseconds (scheduler accounting, not clock ticks).
qint64 cpuNanoseconds(qint64 pid)
{
    qint64 total = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task + "/schedstat"));
        if (stat.open(QIODevice::ReadOnly))
            total += stat.readAll().split(' ').value(0).toLongLong();
    }
    return total;
}

// r5ctl, the child r5-mockbed runs it as.
qint64 watcherPid(qint64 mockbedPid)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(mockbedPid));
        if (children.open(QIODevice::ReadOnly)) {
            for (const QByteArray &child : children.readAll().split(' ')) {
                QFile comm(QStringLiteral("/proc/%1/comm").arg(QString::fromLatin1(child.trimmed())));
                if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "r5ctl")
                    return child.trimmed().toLongLong();
            }
        }
        QThread::msleep(50);
    }
    return -1;
}

class Desk {
public:
    bool open(QString *error)
    {
        m_xvfb.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "320x240x24"});
        if (!m_xvfb.waitForStarted(10000) || !m_xvfb.waitForReadyRead(20000)) {
            *error = "Xvfb did not start";
            return false;
        }
        m_name = ":" + QString::fromLatin1(m_xvfb.readLine().trimmed());
        m_display = XOpenDisplay(m_name.toLatin1().constData());
        if (!m_display)
            *error = "cannot open " + m_name;
        return m_display != nullptr;
    }

    ~Desk()
    {
        if (m_display)
            XCloseDisplay(m_display);
        m_xvfb.terminate();
        m_xvfb.waitForFinished(5000);
    }

    QString name() const { return m_name; }

    Window window(const char *windowClass)
    {
        const Window w = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 10, 10, 0, 0, 0);
        QByteArray name(windowClass);
        XClassHint hint{name.data(), name.data()};
        XSetClassHint(m_display, w, &hint);
        XMapWindow(m_display, w);
        XSync(m_display, False);
        return w;
    }

    void focus(Window w)
    {
        const long id = long(w);
        XChangeProperty(m_display, DefaultRootWindow(m_display), XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False), XA_WINDOW,
                        32, PropModeReplace, reinterpret_cast<const unsigned char *>(&id), 1);
        XSync(m_display, False);
    }

private:
    QProcess m_xvfb;
    QString m_name;
    Display *m_display = nullptr;
};

// Waits for the test bed's command log to gain a feature report (a "block"
// line) past `offset`; the time it was seen, or -1 after `timeoutMs`.
class CommandLogWatch {
public:
    explicit CommandLogWatch(const QString &path) : m_path(path)
    {
        m_fd = inotify_init1(IN_CLOEXEC);
        inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_MODIFY);
    }
    ~CommandLogWatch() { ::close(m_fd); }

    qint64 size() const { return QFileInfo(m_path).size(); }

    qint64 nextBlock(qint64 offset, const QElapsedTimer &clock, int timeoutMs)
    {
        const qint64 deadline = clock.elapsed() + timeoutMs;
        for (;;) {
            QFile log(m_path);
            if (log.open(QIODevice::ReadOnly) && log.seek(offset) && log.readAll().contains("block"))
                return clock.elapsed();
            const qint64 left = deadline - clock.elapsed();
            if (left <= 0)
                return -1;
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, int(left)) > 0) {
                char events[4096];
                (void)!::read(m_fd, events, sizeof events);
            }
        }
    }

private:
    QString m_path;
    int m_fd = -1;
};

bool r5ctl(const QString &modules, const QStringList &args)
{
    QProcess process;
    process.start(R5_BIN_DIR "/r5ctl", QStringList{"--modules", modules} + args);
    return process.waitForFinished(60000) && process.exitCode() == 0;
}

// The watcher's next switch line: 1 when it applied, 0 when it did not, -1 when none came.
int nextSwitch(QProcess &watch)
{
    for (;;) {
        while (!watch.canReadLine())
            if (!watch.waitForReadyRead(60000))
                return -1;
        const QByteArray line = watch.readLine();
        if (line.contains("\"profile\""))
            return line.contains("\"applied\":true") ? 1 : 0;
    }
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int idleSeconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const int focusChanges = argc > 2 ? std::atoi(argv[2]) : 100;
    const int samples = std::max(1, argc > 3 ? std::atoi(argv[3]) : 20);

    QTemporaryDir dir;
    const QString modules = dir.filePath("modules");
    copyShippedData(R5_SOURCE_MODULES, modules);
    if (!r5ctl(modules, {"rules", "add", "GameOne", "P03"}) || !r5ctl(modules, {"rules", "default", "P01"})) {
        std::fprintf(stderr, "r5ctl rules failed\n");
        return 1;
    }
    Desk desk;
    QString error;
    if (!desk.open(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const Window windows[2] = {desk.window("Desktop"), desk.window("GameOne")};
    desk.focus(windows[0]);

    const QString commandLog = dir.filePath("command.log");
    QProcess watch;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", desk.name());
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    watch.setProcessEnvironment(env);
    watch.start(R5_BIN_DIR "/r5-mockbed",
                {"--command-log", commandLog, "--", R5_BIN_DIR "/r5ctl", "--modules", modules, "--json", "watch"});
    const qint64 pid = watch.waitForStarted() ? watcherPid(watch.processId()) : -1;
    if (pid < 0 || nextSwitch(watch) != 1) {
        std::fprintf(stderr, "the watcher did not start: %s\n", watch.readAllStandardError().constData());
        return 1;
    }

    // Idle: the watcher has switched once and nothing happens for a minute.
    QThread::msleep(1000);
    qint64 before = cpuNanoseconds(pid);
    QThread::sleep(idleSeconds);
    const double idleMs = (cpuNanoseconds(pid) - before) / 1e6;
    std::printf("idle %d s:                     %8.3f ms CPU\n", idleSeconds, idleMs);

    // Focus changes, each one after the switch the last one caused is over.
    before = cpuNanoseconds(pid);
    int applied = 0;
    for (int i = 0; i < focusChanges; ++i) {
        desk.focus(windows[(i + 1) % 2]);
        const int outcome = nextSwitch(watch);
        if (outcome < 0) {
            std::fprintf(stderr, "no switch after focus change %d\n", i);
            return 1;
        }
        applied += outcome;
    }
    const double busyMs = (cpuNanoseconds(pid) - before) / 1e6;
    std::printf("%d focus changes:          %8.1f ms CPU (%.2f ms a switch, %d of them applied)\n", focusChanges,
                busyMs, focusChanges ? busyMs / focusChanges : 0.0, applied);

    // Latency: from the focus change to the switch's first feature report.
    // Each switch is over (its line printed) before the next change.
    CommandLogWatch log(commandLog);
    QElapsedTimer clock;
    clock.start();
    std::vector<double> latencies;
    for (int i = 0; i < samples; ++i) {
        const qint64 offset = log.size();
        const qint64 changed = clock.elapsed();
        desk.focus(windows[(focusChanges + i + 1) % 2]);
        const qint64 seen = log.nextBlock(offset, clock, 10000);
        if (seen < 0 || nextSwitch(watch) < 0) {
            std::fprintf(stderr, "no switch after focus change %d\n", i);
            return 1;
        }
        latencies.push_back(double(seen - changed));
    }
    const double low = *std::min_element(latencies.begin(), latencies.end());
    const double high = *std::max_element(latencies.begin(), latencies.end());
    std::printf("focus change to first report: median %6.1f ms, min %6.1f, max %6.1f (%zu samples);"
                " after the %d ms settle time: median %5.1f ms, max %5.1f\n",
                median(latencies), low, high, latencies.size(), kSettleMs, median(latencies) - kSettleMs,
                high - kSettleMs);

    watch.terminate();
    watch.waitForFinished(30000);
    return 0;
}
