/*
 * Implements PointerSettings on Linux in two ways: GNOME settings through the gsettings command,
 * and the X server's core pointer control through Xlib. Each GNOME write goes through run(), a
 * child process bounded by a timeout, and is then read back and compared as text or as a number.
 * Each X11 call opens its own connection and installs a handler that only counts errors. It then
 * syncs, so errors are counted before the count is checked. createPointerSettings picks GNOME when
 * its schema has a speed key, else plain X11.
 */
#include "pointer_settings_x11.h"

#include <QProcess>

#include <X11/Xlib.h>

#include <cmath>
#include <optional>

// ---------------------------------------------------------------- GNOME

namespace {

// `gsettings get` prints strings quoted: 'flat'.
QString unquote(const QString &text)
{
    QString t = text.trimmed();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('\'')) && t.endsWith(QLatin1Char('\'')))
        t = t.mid(1, t.size() - 2);
    return t;
}

bool sameText(const QString &a, const QString &b)
{
    return unquote(a) == unquote(b);
}

bool sameNumber(const QString &a, const QString &b)
{
    bool okA = false, okB = false;
    const double x = a.trimmed().toDouble(&okA);
    const double y = b.trimmed().toDouble(&okB);
    // Numbers are compared with a tolerance, so a stored 0.1 still matches the written "0.10"; a
    // side that does not parse never matches.
    return okA && okB && std::fabs(x - y) < 1e-9;
}

bool acceleratingProfile(const QString &profile)
{
    // Only these two names count as accelerating; the caller treats 'flat' as off and any other
    // name as unknown.
    return profile == QLatin1String("default") || profile == QLatin1String("adaptive");
}

} // namespace

GnomePointerSettings::GnomePointerSettings(const QString &program, int timeoutMs)
    : m_program(program)
    , m_timeoutMs(timeoutMs)
{
}

bool GnomePointerSettings::isAvailable(const QString &program, int timeoutMs)
{
    // A throwaway instance probes with the same program and timeout; this is true only if
    // list-keys succeeds and one output line is exactly "speed".
    GnomePointerSettings probe(program, timeoutMs);
    QString keys;
    return probe.run({QStringLiteral("list-keys"), QString::fromLatin1(Schema)}, &keys)
        && keys.split(QLatin1Char('\n')).contains(QLatin1String("speed"));
}

double GnomePointerSettings::gnomeSpeedFromSystemSpeed(int systemSpeed)
{
    // Example: 15 gives 0.5, and 5 gives −0.5.
    return (systemSpeed - 10) / 10.0;
}

bool GnomePointerSettings::run(const QStringList &args, QString *out) const
{
    QProcess p;
    p.start(m_program, args);
    if (!p.waitForStarted(m_timeoutMs))
        return false;
    // Nothing is written to it; an open stdin must not keep it waiting.
    p.closeWriteChannel();
    // On a timeout the child is killed and given a short wait to end, and the call fails.
    if (!p.waitForFinished(m_timeoutMs)) {
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    // A crash or a nonzero exit counts as failure even if output was produced, and out is then
    // left untouched.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    if (out)
        *out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    return true;
}

bool GnomePointerSettings::get(const QString &key, QString *value) const
{
    return run({QStringLiteral("get"), QString::fromLatin1(Schema), key}, value);
}

bool GnomePointerSettings::setAndVerify(const QString &key, const QString &value,
                                        bool (*same)(const QString &, const QString &))
{
    if (!run({QStringLiteral("set"), QString::fromLatin1(Schema), key, value}))
        return false;
    QString stored;
    return get(key, &stored) && same(stored, value);
}

bool GnomePointerSettings::setCursorSpeed(int systemSpeed)
{
    if (systemSpeed < 1 || systemSpeed > 20)
        return false;
    // Written with two decimals: 7 gives (7 − 10) / 10, written as "-0.30".
    const QString value = QString::number(gnomeSpeedFromSystemSpeed(systemSpeed), 'f', 2);
    return setAndVerify(QStringLiteral("speed"), value, sameNumber);
}

bool GnomePointerSettings::setWheelScrollLines(int)
{
    return false;
}

bool GnomePointerSettings::setDoubleClickTime(int ms)
{
    if (ms <= 0)
        return false;
    return setAndVerify(QStringLiteral("double-click"), QString::number(ms), sameNumber);
}

bool GnomePointerSettings::acceleration(bool *ok) const
{
    QString value;
    const bool read = get(QStringLiteral("accel-profile"), &value);
    const QString profile = unquote(value);
    // *ok is set only by a successful read of a recognised profile; an unknown profile name counts
    // as unreadable and reads as off.
    const bool known = read && (acceleratingProfile(profile) || profile == QLatin1String("flat"));
    if (ok)
        *ok = known;
    return known && acceleratingProfile(profile);
}

bool GnomePointerSettings::setAcceleration(bool on)
{
    bool ok = false;
    const bool current = acceleration(&ok);
    if (!ok)
        return false;
    // There is no write when the state already matches, so an 'adaptive' profile is kept when
    // switching on.
    if (current == on)
        return true;
    return setAndVerify(QStringLiteral("accel-profile"),
                        on ? QStringLiteral("'default'") : QStringLiteral("'flat'"), sameText);
}

// ---------------------------------------------------------------- X11

namespace {

// Xlib's default error handler ends the process; while a request of ours is
// outstanding, errors are only counted.
int g_xErrors = 0;

int countXError(Display *, XErrorEvent *)
{
    // Returning 0 lets Xlib carry on; the count is reset when a connection opens and is checked
    // after XSync.
    ++g_xErrors;
    return 0;
}

class XConnection
{
public:
    explicit XConnection(const QByteArray &name)
        : m_display(XOpenDisplay(name.isEmpty() ? nullptr : name.constData()))
    {
        if (m_display) {
            g_xErrors = 0;
            m_previous = XSetErrorHandler(countXError);
        }
    }
    ~XConnection()
    {
        if (m_display) {
            // The sync comes first so that errors from outstanding requests still reach the
            // counting handler before it is removed.
            XSync(m_display, False);
            XSetErrorHandler(m_previous);
            XCloseDisplay(m_display);
        }
    }
    XConnection(const XConnection &) = delete;
    XConnection &operator=(const XConnection &) = delete;

    Display *display() const { return m_display; }

private:
    Display *m_display;
    XErrorHandler m_previous = nullptr;
};

} // namespace

X11PointerSettings::X11PointerSettings(const QByteArray &displayName)
    : m_displayName(displayName)
{
}

bool X11PointerSettings::setCursorSpeed(int)
{
    return false;
}

bool X11PointerSettings::setWheelScrollLines(int)
{
    return false;
}

bool X11PointerSettings::setDoubleClickTime(int)
{
    return false;
}

namespace {
// Whether the server accelerates the pointer; nothing when it cannot be read.
std::optional<bool> readAcceleration(Display *display)
{
    int numerator = 0, denominator = 0, threshold = 0;
    XGetPointerControl(display, &numerator, &denominator, &threshold);
    // XSync forces the round trip, so any error from the request is counted before g_xErrors is
    // checked; a zero denominator also counts as unreadable.
    XSync(display, False);
    if (g_xErrors != 0 || denominator <= 0)
        return std::nullopt;
    return numerator > denominator;
}
} // namespace

bool X11PointerSettings::acceleration(bool *ok) const
{
    XConnection x(m_displayName);
    const std::optional<bool> on = x.display() ? readAcceleration(x.display()) : std::nullopt;
    if (ok)
        *ok = on.has_value();
    return on.value_or(false);
}

bool X11PointerSettings::setAcceleration(bool on)
{
    XConnection x(m_displayName);
    if (!x.display())
        return false;
    const std::optional<bool> current = readAcceleration(x.display());
    if (!current)
        return false;
    if (*current == on)
        return true;
    // The threshold stays as it is; 2/1 doubles the speed past it.
    XChangePointerControl(x.display(), True, False, on ? 2 : 1, 1, 0);
    XSync(x.display(), False);
    // Success needs no X error and a fresh read showing the requested state.
    return g_xErrors == 0 && readAcceleration(x.display()) == on;
}

// ---------------------------------------------------------------- factory

std::unique_ptr<PointerSettings> createPointerSettings()
{
    // GNOME is tried first; when gsettings is missing, fails or lacks the speed key, plain X11 is
    // used.
    if (GnomePointerSettings::isAvailable())
        return std::make_unique<GnomePointerSettings>();
    return std::make_unique<X11PointerSettings>();
}
