// The main window: a frameless translucent window around the scene. It owns
// the connection object for the whole run, re-checks the device after every
// device change, and ends the program when the device cannot be found.
// Closing asks first when the scene holds changes not yet applied; closing
// while ALL SAVE is on its way hides the window and ends the program once
// the mouse has been sent everything.
#pragma once

#include "device_link.h"
#include "hid_thread.h"

#include <QWidget>

class DeviceChangeMonitor;
class InputCapture;
class UserPrompts;
class Ui_Controler;
class myQQuickView;

class Widget : public QWidget, public LinkObserver {
    Q_OBJECT
public:
    explicit Widget(hid::Backend *backend, QWidget *parent = nullptr);
    ~Widget() override;

    Hid_Thread &hid() { return m_hid; }
    myQQuickView *view() const;
    Ui_Controler *controler() const { return m_controler; }
    DeviceChangeMonitor &deviceChanges() { return *m_deviceChanges; }

    // Keys and buttons the capture reports reach the scene ("detectKeyboard",
    // "detectMouse"), queued so that the capture returns at once.
    void routeCapture(InputCapture &capture);

    // The text of the box for a device that cannot be used: the system's
    // first line, then what to check.
    static QString notDetectedText(const QString &name, const QString &reason);

    // Where the window's boxes go; the view's skinned boxes unless a test
    // answers them. Null restores the view's.
    void setPrompts(UserPrompts *prompts) { m_prompts = prompts; }

    // Scales the scene down to fit the available room of the window's screen
    // (never up), and sizes the window to it.
    void fitToScreen();

public slots:
    void checkDevice();

protected:
    void customEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void deviceNotDetected(const QString &name, const QString &reason) override;
    UserPrompts *prompts() const;

    DeviceChangeMonitor *m_deviceChanges;
    Ui_Controler *m_controler;
    Hid_Thread m_hid;
    UserPrompts *m_prompts = nullptr;
    bool m_quitAfterSave = false;
};
