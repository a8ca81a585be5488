// The focused window, as the X server tells it: the window manager names it
// in _NET_ACTIVE_WINDOW on the root window, and the window carries its
// WM_CLASS and _NET_WM_PID. Event-driven: the connection's socket wakes the
// event loop only when a property of the root window changes.
//
// Under Wayland only X11 (XWayland) windows are seen; a native Wayland
// window taking the focus shows as no window.
#pragma once

#include "game_rules.h"

#include <QList>
#include <QObject>

class QSocketNotifier;
typedef struct _XDisplay Display;

struct OpenWindow {
    quint64 id = 0;
    WindowIdentity identity;
};

class FocusWatchX11 : public QObject {
    Q_OBJECT
public:
    explicit FocusWatchX11(QObject *parent = nullptr);
    ~FocusWatchX11() override;

    // Connects to the X server of DISPLAY (or `displayName`) and starts
    // following the focus; false with *error when none answers.
    bool open(QString *error, const QString &displayName = QString());
    WindowIdentity focused() const;
    // The windows the window manager lists (_NET_CLIENT_LIST), else the
    // top-level windows that carry a class.
    QList<OpenWindow> openWindows() const;

    static QString noServerMessage();

signals:
    // Another window has the focus (an empty identity: none, or a window
    // the X server does not know).
    void focusChanged(const WindowIdentity &window);

private:
    void readEvents();
    quint64 activeWindow() const;
    WindowIdentity identify(quint64 window) const;

    Display *m_display = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    unsigned long m_activeAtom = 0, m_pidAtom = 0, m_nameAtom = 0, m_utf8Atom = 0, m_clientListAtom = 0;
    quint64 m_lastActive = 0;
};
