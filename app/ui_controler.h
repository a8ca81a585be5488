// What the scene may do to the window: close it, drag it, lock it while busy.
// Published to the scene as "ui_Ctl", beside "ui_Texts" (WindowTexts) and
// "ui_Status" (StatusFeed).
#pragma once

#include <QObject>

class Hid_Thread;
class QWidget;
class StatusFeed;
class UserPrompts;
class WindowTexts;
class myQQuickView;

class Ui_Controler : public QObject {
    Q_OBJECT
    // True when key capture sees only keys typed into this window; the key
    // assignment and macro pages then say so.
    Q_PROPERTY(bool windowKeysOnly READ windowKeysOnly NOTIFY windowKeysOnlyChanged)
    // True when the devices are emulated (--emulate); the scene marks the
    // window so that nobody takes it for a real mouse.
    Q_PROPERTY(bool emulated READ emulated NOTIFY emulatedChanged)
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

    bool windowKeysOnly() const { return m_windowKeysOnly; }
    void setWindowKeysOnly(bool only);
    bool emulated() const { return m_emulated; }
    void setEmulated(bool emulated);

    WindowTexts *texts() const { return m_texts; }
    StatusFeed *status() const { return m_status; }

    // Asks the scene's "hasUnappliedChanges()" (a scene without it has none)
    // and, when there are some, the person; true when the window may close.
    bool mayClose(UserPrompts *prompts);

signals:
    void windowKeysOnlyChanged();
    void emulatedChanged();

public slots:
    void onMinimize();
    void onXChanged(int x);
    void onYChanged(int y);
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
