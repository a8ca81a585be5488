// r5ctl watch: the mouse follows the focused window by the game rules,
// through the shared apply (Controller::applyProfile).
#include "cli_commands_shared.h"
#include "cli_session.h"
#include "controller.h"
#include "focus_watch_x11.h"
#include "game_rules.h"
#include "hid_thread.h"
#include "switch_decision.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QJsonDocument>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <iterator>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

namespace r5ctl {

namespace {

int g_signalPipe[2] = {-1, -1};

void onTerminate(int)
{
    const char byte = 1;
    (void)!::write(g_signalPipe[1], &byte, 1);
}

class Watcher {
public:
    Watcher(Session &s, const GameRules &rules) : m_s(s), m_rules(rules)
    {
        m_clock.start();
        m_settle.setSingleShot(true);
        m_settle.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_settle, &QTimer::timeout, [this] { settled(); });
        m_reconnect.setSingleShot(true);
        QObject::connect(&m_reconnect, &QTimer::timeout, [this] { reconnect(); });
    }

    void focusChanged(const WindowIdentity &window)
    {
        m_window = window;
        m_decision.focusChanged(m_rules.profileFor(window), m_clock.elapsed());
        armSettleTimer();
    }

    // A node came or went in /dev: the mouse may have left or come back.
    void devicesChanged()
    {
        if (m_applying) {
            m_devicesChangedMeanwhile = true;
            return;
        }
        if (m_connected) {
            const QList<DeviceInstance> rows = m_s.link().devices();
            m_connected = rows.size() > 1 && QFile::exists(rows[1].commandPath);
            return;
        }
        m_reconnectTries = 0;
        reconnect();
    }

    bool connect()
    {
        m_s.link().checkDevice();
        m_connected = m_s.link().isConnected();
        return m_connected;
    }

private:
    // A mouse that comes back shows its nodes one at a time, and udev lets
    // the user open them a moment later: neither step changes /dev again, so
    // a check that came too early is tried again a few times, then no more
    // until /dev changes (no polling while the mouse stays away).
    static constexpr int kReconnectDelaysMs[] = {100, 250, 500, 1000, 2000};

    void reconnect()
    {
        if (m_connected)
            return;
        if (m_applying) {
            m_devicesChangedMeanwhile = true;
            return;
        }
        if (!connect()) {
            if (m_reconnectTries < int(std::size(kReconnectDelaysMs)))
                m_reconnect.start(kReconnectDelaysMs[m_reconnectTries++]);
            return;
        }
        m_reconnect.stop();
        const int profile = m_decision.mouseReturned();
        if (profile != SwitchDecision::kNone)
            apply(profile);
    }

    void settled()
    {
        if (m_applying)
            return; // looked at again when the apply is over
        const int profile = m_decision.tick(m_clock.elapsed());
        if (profile != SwitchDecision::kNone)
            apply(profile);
        else
            armSettleTimer();
    }

    // A timer may fire a little before the decision's clock says the focus
    // has settled (whole milliseconds on two clocks): the choice is still
    // pending then and must be looked at again, or it is never applied.
    void armSettleTimer()
    {
        const qint64 due = m_decision.dueAt();
        if (due != SwitchDecision::kNone)
            m_settle.start(int(qMax<qint64>(0, due - m_clock.elapsed())));
    }

    // The link lets the event loop run while it waits for the channel, so
    // focus changes, the settle timer and /dev changes arrive in the middle of
    // an apply. They are held back until it is over: a second apply inside
    // the first would leave the mouse with a mix of both profiles and the
    // decision believing the outer one, and the report would name the
    // window focused meanwhile.
    void apply(int profile)
    {
        m_applying = true;
        const WindowIdentity window = m_window;
        const QString problem = applyOnce(profile);
        const bool ok = problem.isEmpty();
        m_decision.applied(profile, ok);
        if (!ok)
            m_connected = false;
        m_applying = false;
        report(profile, problem, window);
        if (std::exchange(m_devicesChangedMeanwhile, false))
            devicesChanged();
        armSettleTimer();
    }

    // Why the mouse did not take `profile`, empty when it did. A failure is
    // said once, in the switch's line: the watcher goes on, so it is no
    // failure of the command (nothing on stderr, no error in the summary).
    QString applyOnce(int profile)
    {
        if (!m_connected && !connect())
            return QStringLiteral("%1 is not connected").arg(m_s.mouseName());
        const DeviceLock::Hold wholeApply = m_s.link().holdDevice();
        m_s.controller().ui_02H_SetCurrentProfile(profile - 1);
        const Session::Mark mark = m_s.mark();
        const ProfileApplication sent = m_s.controller().applyProfile();
        const QString problem = m_s.settledProblem(mark);
        if (sent.status == ProfileApplication::Status::UnknownSensor)
            return QStringLiteral("%1 reports sensor model %2, for which no DPI values are known").arg(m_s.mouseName()).arg(sent.sensor);
        if (!sent.sent() && problem.isEmpty())
            return QStringLiteral("%1 did not answer the sensor and DPI queries").arg(m_s.mouseName());
        return problem;
    }

    void report(int profile, const QString &problem, const WindowIdentity &window)
    {
        const bool ok = problem.isEmpty();
        const QString name = window.windowClass.isEmpty() ? window.program : window.windowClass;
        if (m_s.options().json) {
            QJsonObject line{{"profile", slotName(profile)},
                             {"applied", ok},
                             {"window", QJsonObject{{"class", window.windowClass},
                                                    {"instance", window.instance},
                                                    {"program", window.program},
                                                    {"title", window.title}}}};
            if (!ok)
                line.insert(QStringLiteral("error"), problem);
            m_s.stream(QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact)));
            return;
        }
        m_s.stream(ok ? QStringLiteral("%1 for %2").arg(slotName(profile), name.isEmpty() ? QStringLiteral("no window") : name)
                      : QStringLiteral("%1 for %2 waits for the mouse: %3").arg(slotName(profile), name, problem));
    }

    Session &m_s;
    const GameRules &m_rules;
    QElapsedTimer m_clock;
    SwitchDecision m_decision;
    WindowIdentity m_window;
    bool m_connected = false;
    bool m_applying = false;
    bool m_devicesChangedMeanwhile = false;
    QTimer m_settle;
    QTimer m_reconnect;
    int m_reconnectTries = 0;
};

} // namespace

int cmdWatch(Session &s)
{
    if (s.options().words.size() != 1)
        return s.fail(ExitUsage, QStringLiteral("watch takes no arguments"));
    std::optional<GameRules> loaded;
    if (const int code = openGameRules(s, &loaded))
        return code;
    GameRules &rules = *loaded;
    QString error;
    FocusWatchX11 focus;
    if (!focus.open(&error))
        return s.fail(ExitNoDevice, error);

    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return s.fail(ExitFile, QStringLiteral("cannot watch for SIGTERM"));
    QEventLoop loop;
    QSocketNotifier terminate(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&terminate, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    struct sigaction action = {};
    action.sa_handler = onTerminate;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);

    Watcher watcher(s, rules);
    QObject::connect(&focus, &FocusWatchX11::focusChanged, [&watcher](const WindowIdentity &w) { watcher.focusChanged(w); });
    // inotify on /dev: hidraw nodes come and go with the mouse, nothing runs in between.
    QFileSystemWatcher devices({QStringLiteral("/dev")});
    QObject::connect(&devices, &QFileSystemWatcher::directoryChanged, [&watcher] { watcher.devicesChanged(); });
    if (!watcher.connect())
        s.note(QStringLiteral("%1 is not connected; waiting for it").arg(s.mouseName()));
    watcher.focusChanged(focus.focused());
    s.stream(QStringLiteral("watching the focused window (%1 rule(s), otherwise %2)")
                 .arg(rules.rules().size())
                 .arg(GameRules::profileName(rules.fallback())));
    loop.exec();
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    ::close(g_signalPipe[0]);
    ::close(g_signalPipe[1]);
    return ExitOk;
}

} // namespace r5ctl
