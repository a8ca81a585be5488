// What the scene may do to the window: close it, drag it, lock it while busy.
// Published to the scene as "ui_Ctl".
#pragma once

#include <QObject>

class Hid_Thread;
class QWidget;
class myQQuickView;

class Ui_Controler : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kScene = "qrc:/modules/qml/main.qml";

    Ui_Controler() = default;
    ~Ui_Controler() override;

    // Builds the frameless translucent window around the view and its scene.
    void setupUi(QWidget *window, Hid_Thread *hid);
    myQQuickView *view() const { return m_view; }
    // Destroys the view (and its scene) before what the scene refers to.
    void releaseView();

public slots:
    void onMinimize();
    void onXChanged(int x);
    void onYChanged(int y);
    void setBusy(int busyTime);
    void setBusy();

private:
    QWidget *m_window = nullptr;
    myQQuickView *m_view = nullptr;
};
