// The view that hosts the scene. Its operations (calls()) are published to
// the scene as Backend.view; the work behind them is done by the Controller,
// the view adds the dialogs and the boxes.
#pragma once

#include "controller.h"
#include "pointer_settings.h"
#include "sound_cue_player.h"
#include "user_prompts.h"
#include "view_calls.h"

#include <QQuickWidget>

#include <memory>

class Hid_Thread;

class myQQuickView : public QQuickWidget, public UserPrompts {
    Q_OBJECT
public:
    static constexpr const char *kScene = "qrc:/modules/qml/main.qml";

    // sounds: the shell's, outliving the view; without one the view is silent.
    // pointer: the desktop's pointer settings; null for those of the running
    // desktop (tests hand in their own, so they never change the user's).
    explicit myQQuickView(Hid_Thread *link, SoundCuePlayer *sounds = nullptr, QWidget *parent = nullptr,
                          std::unique_ptr<PointerSettings> pointer = nullptr);
    ~myQQuickView() override;

    Controller &controller() { return *m_controller; }
    // What the scene calls (Backend.view).
    ViewCalls &calls() { return *m_calls; }
    // Loads the scene; load errors are printed and returned, never swallowed.
    QStringList loadScene(const QUrl &url = QUrl(kScene));

    // The scale at which a scene of size `scene` fits into `available`,
    // keeping its proportions: 1 when it fits, less on a smaller screen.
    static qreal fitScale(const QSizeF &scene, const QSize &available);
    // Shows the scene at fitScale() for `available` and sizes the view to it,
    // so a small screen shows the whole window instead of cutting it off.
    void fitInto(const QSize &available);
    // The scale fitInto() chose: window pixels per scene unit.
    qreal sceneScale() const { return m_sceneScale; }

    // UserPrompts
    QString openFileName(const QString &caption, Location start, const QString &filter) override;
    QString saveFileName(const QString &caption, Location start, const QString &filter) override;
    void warning(const QString &title, const QString &text) override;
    bool confirm(const QString &title, const QString &text) override;

signals:
    // Once, when the first frame is on the screen.
    void firstFrameShown();
    // Once, when the scene's opening has ended ("isOpened").
    void openingEnded();

public slots:
    void syncFW() { m_controller->syncFW(); }
    void initUI();
    void runUI();

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void sceneOpenedChanged();

private:
    std::unique_ptr<Controller> m_controller;
    std::unique_ptr<ViewCalls> m_calls;
    qreal m_sceneScale = 1.0;
    bool m_firstFrameShown = false;
    bool m_openingEnded = false;
};
