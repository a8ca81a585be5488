// What the scene may do to the window: close it, drag it, lock it while busy.
// Handed to the scene as Backend.ctl, beside Backend.view (the view's
// calls), Backend.texts (WindowTexts) and Backend.status (StatusFeed).
#pragma once

#include "scene_backend.h"

class Hid_Thread;
class QWidget;
class StatusFeed;
class UserPrompts;
class WindowTexts;
class myQQuickView;

class Ui_Controler : public SceneWindow {
    Q_OBJECT
public:
    static constexpr const char *kScene = "qrc:/modules/qml/main.qml";
    // The window title the application configuration names; it is also the
    // message relay's address, so it is known before the window exists.
    static QString configuredTitle();

    Ui_Controler() = default;
    ~Ui_Controler() override;

    // Builds the frameless translucent window around the view and its scene.
    void setupUi(QWidget *window, Hid_Thread *hid);
    myQQuickView *view() const { return m_view; }
    // Destroys the view (and its scene) before what the scene refers to.
    void releaseView();

    bool windowKeysOnly() const override { return m_windowKeysOnly; }
    void setWindowKeysOnly(bool only);
    bool emulated() const override { return m_emulated; }
    void setEmulated(bool emulated);

    WindowTexts *texts() const { return m_texts; }
    StatusFeed *status() const { return m_status; }

    // Asks the scene's "hasUnappliedChanges()" (a scene without it has none)
    // and, when there are some, the person; true when the window may close.
    bool mayClose(UserPrompts *prompts);

    void onMinimize() override;
    void onXChanged(int x) override;
    void onYChanged(int y) override;

public slots:
    void setBusy(int busyTime);
    void setBusy();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void dragBy(int dx, int dy);

    QWidget *m_window = nullptr;
    bool m_windowKeysOnly = false;
    bool m_emulated = false;
    WindowTexts *m_texts = nullptr;
    StatusFeed *m_status = nullptr;
    // Where the window cannot place itself, the first move of a drag hands
    // the rest of it to the compositor; later moves of that drag do nothing.
    bool m_dragHandedOver = false;
    myQQuickView *m_view = nullptr;
};
