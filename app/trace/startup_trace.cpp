#include "startup_trace.h"

#include <QEvent>
#include <QFile>
#include <QObject>
#include <QQuickWindow>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace StartupTrace {

namespace {

constexpr double kFrameLogSeconds = 10.0;

qint64 nowNs(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Milliseconds since exec: from the launcher's timestamp when given, else
// from the start time in /proc/self/stat (clock ticks since boot).
double sinceExecMs()
{
    static const qint64 launchedNs = qgetenv("R5CONF_EXEC_NS").toLongLong();
    if (launchedNs > 0)
        return double(nowNs(CLOCK_MONOTONIC) - launchedNs) / 1e6;
    static const qint64 startNs = [] {
        QFile stat(QStringLiteral("/proc/self/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            return nowNs(CLOCK_BOOTTIME);
        const QByteArray line = stat.readAll();
        // Field 22; the command name (field 2) may hold spaces, so count after its ')'.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        const qint64 ticks = fields.value(19).toLongLong();
        return ticks * (1000000000 / sysconf(_SC_CLK_TCK));
    }();
    return double(nowNs(CLOCK_BOOTTIME) - startNs) / 1e6;
}

class FrameLog : public QObject
{
public:
    explicit FrameLog(QObject *parent) : QObject(parent) {}

    void frameShown()
    {
        if (sinceExecMs() > kFrameLogSeconds * 1000)
            return;
        mark(m_seenFirst ? "frame" : "first frame");
        m_seenFirst = true;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The paint reaches the screen when the event that asked for it has
        // been handled, so the frame is logged on the next turn of the loop.
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, this, [this] { frameShown(); });
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seenFirst = false;
};

} // namespace

bool enabled()
{
    static const bool on = qEnvironmentVariableIntValue("R5CONF_STARTUP_TRACE") != 0;
    return on;
}

void mark(const char *phase)
{
    if (enabled())
        std::fprintf(stderr, "startup: %s %.1f\n", phase, sinceExecMs());
}

void watchFrames(QWidget *widget)
{
    if (!enabled() || !widget)
        return;
    widget->installEventFilter(new FrameLog(widget));
}

void watchFrames(QQuickWindow *window)
{
    if (!enabled() || !window)
        return;
    auto *log = new FrameLog(window);
    QObject::connect(window, &QQuickWindow::frameSwapped, log, &FrameLog::frameShown, Qt::DirectConnection);
}

} // namespace StartupTrace
