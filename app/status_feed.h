// One short status line for what the window last sent or saved, from the real
// outcome and never before it. Handed to the scene as Backend.status; the
// scene shows `text` in its own style for `kind`.
//
// The Sets of one apply or save are bracketed by beginSequence() and
// endSequence() and settle into one status: "Saved to the mouse" only when
// every Set was taken, else the first failure with what to try. A Set sent
// outside a sequence settles on its own.
#pragma once

#include "command_outcome.h"
#include "scene_backend.h"

#include <QObject>
#include <QTimer>

#include <functional>

class WindowTexts;

class StatusFeed : public SceneStatus {
    Q_OBJECT
public:
    static constexpr int kIdlePollMs = 10;

    // linkIdle: true once no Set is on its way to the device any more.
    StatusFeed(const WindowTexts &texts, std::function<bool()> linkIdle, QObject *parent = nullptr);

    QString text() const override { return m_text; }
    QString kind() const override { return m_kind; }

    void beginSequence() override;
    void endSequence() override;

public slots:
    void onOutcome(const CommandOutcome &outcome);

private:
    void settle();
    void show(const QString &kind, const QString &key);
    static const char *failureKey(CommandOutcome::Reason reason);

    const WindowTexts &m_texts;
    std::function<bool()> m_linkIdle;
    QTimer m_idlePoll;
    bool m_inSequence = false;
    int m_setsTaken = 0;
    CommandOutcome m_firstFailure;
    QString m_text;
    QString m_kind;
};
