#include "window_key_capture.h"

#include "keymap_evdev.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

WindowKeyCapture::WindowKeyCapture(QWidget *window, bool layoutFlag, QObject *parent)
    : InputCapture(parent), m_window(window), m_layoutFlag(layoutFlag)
{
}

WindowKeyCapture::~WindowKeyCapture() { stop(); }

bool WindowKeyCapture::start()
{
    if (m_active)
        return true;
    if (!m_window) {
        qWarning("Key capture is off: there is no window to take keys from");
        return false;
    }
    // The application sees every event before the window does; the
    // window's native handle may not exist yet, so it is compared per event.
    QCoreApplication::instance()->installEventFilter(this);
    m_keys.clear();
    m_active = true;
    return true;
}

void WindowKeyCapture::stop()
{
    if (!m_active)
        return;
    QCoreApplication::instance()->removeEventFilter(this);
    m_active = false;
}

bool WindowKeyCapture::eventFilter(QObject *watched, QEvent *event)
{
    // Only the top-level window's copy: the platform delivers each key there
    // once, before the widgets and the scene pass it on among themselves.
    if (!m_window || watched != m_window->windowHandle())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool isDown = event->type() == QEvent::KeyPress;
        const int code = int(key->nativeScanCode()) - kXKeycodeOffset;
        const int usage = code > 0 ? evdevKeyToUsage(code, m_layoutFlag) : 0;
        if (m_keys.update(usage, isDown))
            emit keyEvent(isDown, usage);
        break;
    }
    case QEvent::FocusOut:
        releaseHeldKeys();
        break;
    default:
        break;
    }
    return false;
}

void WindowKeyCapture::releaseHeldKeys()
{
    // The release of a key held while the focus leaves goes to another
    // window; without it the key would stay down here, and its next press
    // would be taken for a repeat.
    for (int usage = 1; usage < 256; ++usage) {
        if (m_keys.isDown(usage) && m_keys.update(usage, false))
            emit keyEvent(false, usage);
    }
}
