// What the scene may do to the window: close it, drag it, lock it while busy.
// Published to the scene as "ui_Ctl".
#pragma once

#include <QObject>

class Hid_Thread;
class QWidget;
class myQQuickView;

class Ui_Controler : public QObject {
    Q_OBJECT
    // True when key capture sees only keys typed into this window; the key
    // assignment and macro pages then say so.
    Q_PROPERTY(bool windowKeysOnly READ windowKeysOnly NOTIFY windowKeysOnlyChanged)
public:
    static constexpr const char *kScene = "qrc:/modules/qml/main.qml";

    Ui_Controler() = default;
    ~Ui_Controler() override;

    // Builds the frameless translucent window around the view and its scene.
    void setupUi(QWidget *window, Hid_Thread *hid);
    myQQuickView *view() const { return m_view; }
    // Destroys the view (and its scene) before what the scene refers to.
    void releaseView();

    bool windowKeysOnly() const { return m_windowKeysOnly; }
    void setWindowKeysOnly(bool only);

signals:
    void windowKeysOnlyChanged();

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
    // Where the window cannot place itself, the first move of a drag hands
    // the rest of it to the compositor; later moves of that drag do nothing.
    bool m_dragHandedOver = false;
    myQQuickView *m_view = nullptr;
};
