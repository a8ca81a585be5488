#include "focus_watch_x11.h"

#include <QFile>
#include <QSocketNotifier>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Errors of requests on windows that closed meanwhile are expected.
int ignoreError(Display *, XErrorEvent *) { return 0; }

QByteArray windowProperty(Display *display, Window window, Atom name, Atom type, int *format = nullptr, unsigned long *items = nullptr)
{
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, name, 0, 4096, False, type, &actualType, &actualFormat, &count, &after, &data) != Success
        || !data)
        return QByteArray();
    // 32-bit items come as longs.
    const int itemSize = actualFormat == 32 ? int(sizeof(long)) : actualFormat / 8;
    QByteArray bytes(reinterpret_cast<const char *>(data), int(count) * itemSize);
    XFree(data);
    if (format)
        *format = actualFormat;
    if (items)
        *items = count;
    return bytes;
}

quint64 firstLong(const QByteArray &bytes)
{
    return bytes.size() >= int(sizeof(long)) ? quint64(*reinterpret_cast<const unsigned long *>(bytes.constData())) : 0;
}

} // namespace

FocusWatchX11::FocusWatchX11(QObject *parent) : QObject(parent) {}

FocusWatchX11::~FocusWatchX11()
{
    delete m_notifier;
    if (m_display)
        XCloseDisplay(m_display);
}

QString FocusWatchX11::noServerMessage()
{
    return QStringLiteral("no X server answers (DISPLAY is %1). The focused window is followed through the X server; "
                          "under Wayland that sees X11 and XWayland windows only (most games, Proton's included)")
        .arg(qEnvironmentVariableIsEmpty("DISPLAY") ? QStringLiteral("not set") : qEnvironmentVariable("DISPLAY"));
}

bool FocusWatchX11::open(QString *error, const QString &displayName)
{
    const QByteArray name = displayName.toLocal8Bit();
    m_display = XOpenDisplay(name.isEmpty() ? nullptr : name.constData());
    if (!m_display) {
        *error = noServerMessage();
        return false;
    }
    XSetErrorHandler(ignoreError);
    m_activeAtom = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
    m_pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
    m_nameAtom = XInternAtom(m_display, "_NET_WM_NAME", False);
    m_utf8Atom = XInternAtom(m_display, "UTF8_STRING", False);
    m_clientListAtom = XInternAtom(m_display, "_NET_CLIENT_LIST", False);
    XSelectInput(m_display, DefaultRootWindow(m_display), PropertyChangeMask);
    XFlush(m_display);
    m_lastActive = activeWindow();
    m_notifier = new QSocketNotifier(ConnectionNumber(m_display), QSocketNotifier::Read);
    connect(m_notifier, &QSocketNotifier::activated, this, &FocusWatchX11::readEvents);
    QMetaObject::invokeMethod(this, &FocusWatchX11::readEvents, Qt::QueuedConnection);
    return true;
}

quint64 FocusWatchX11::activeWindow() const
{
    return firstLong(windowProperty(m_display, DefaultRootWindow(m_display), m_activeAtom, XA_WINDOW));
}

WindowIdentity FocusWatchX11::focused() const { return identify(activeWindow()); }

WindowIdentity FocusWatchX11::identify(quint64 window) const
{
    WindowIdentity identity;
    if (!window)
        return identity;
    XClassHint hint{};
    if (XGetClassHint(m_display, Window(window), &hint)) {
        identity.instance = QString::fromLocal8Bit(hint.res_name);
        identity.windowClass = QString::fromLocal8Bit(hint.res_class);
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    const quint64 pid = firstLong(windowProperty(m_display, Window(window), m_pidAtom, XA_CARDINAL));
    if (pid) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (comm.open(QIODevice::ReadOnly))
            identity.program = QString::fromLocal8Bit(comm.readAll().trimmed());
    }
    identity.title = QString::fromUtf8(windowProperty(m_display, Window(window), m_nameAtom, m_utf8Atom));
    if (identity.title.isEmpty())
        identity.title = QString::fromLocal8Bit(windowProperty(m_display, Window(window), XA_WM_NAME, XA_STRING));
    return identity;
}

QList<OpenWindow> FocusWatchX11::openWindows() const
{
    QList<quint64> ids;
    unsigned long count = 0;
    const QByteArray list = windowProperty(m_display, DefaultRootWindow(m_display), m_clientListAtom, XA_WINDOW, nullptr, &count);
    for (unsigned long i = 0; i < count; ++i)
        ids << quint64(reinterpret_cast<const unsigned long *>(list.constData())[i]);
    if (ids.isEmpty()) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        if (XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &n)) {
            for (unsigned int i = 0; i < n; ++i)
                ids << quint64(children[i]);
            XFree(children);
        }
    }
    QList<OpenWindow> windows;
    for (quint64 id : std::as_const(ids)) {
        const WindowIdentity identity = identify(id);
        if (!identity.windowClass.isEmpty() || !identity.instance.isEmpty())
            windows.append({id, identity});
    }
    return windows;
}

void FocusWatchX11::readEvents()
{
    // The replies read while identifying a window can bring events into
    // Xlib's queue that the socket will not announce again: drain until empty.
    for (;;) {
        bool activeChanged = false;
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == PropertyNotify && event.xproperty.atom == m_activeAtom)
                activeChanged = true;
        }
        if (!activeChanged)
            return;
        const quint64 active = activeWindow();
        if (active == m_lastActive)
            continue;
        m_lastActive = active;
        emit focusChanged(identify(active));
    }
}
