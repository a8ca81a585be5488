// Key capture from the program's own window, for sessions whose display
// server shows a client no keys but its own (a Wayland compositor). Keys are
// translated from the event's native scan code, which on Linux is the evdev
// code + 8 under X11 and Wayland alike, so the usages are those of the global
// capture, independent of the keyboard layout and modifiers.
#pragma once

#include "input_capture.h"
#include "key_state.h"

#include <QPointer>

class QWidget;

class WindowKeyCapture : public InputCapture {
    Q_OBJECT
public:
    explicit WindowKeyCapture(QWidget *window, bool layoutFlag = false, QObject *parent = nullptr);
    ~WindowKeyCapture() override;

    bool start() override;
    void stop() override;
    bool isActive() const override { return m_active; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void releaseHeldKeys();

    QPointer<QWidget> m_window;
    bool m_layoutFlag;
    bool m_active = false;
    KeyStateTable m_keys;
};
