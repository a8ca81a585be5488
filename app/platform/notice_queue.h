// Shows relayed texts one box at a time. A box runs a nested event loop, so
// showing each text from the handler that received it would open every text
// that arrives meanwhile inside the box before it, until the stack runs out.
// Texts wait here instead; beyond a few, the rest of a flood is dropped.
#pragma once

#include <QObject>
#include <QQueue>
#include <QString>

#include <functional>

class NoticeQueue : public QObject {
    Q_OBJECT
public:
    // Texts waiting behind the box on screen; later ones are dropped.
    static constexpr int kMaxPending = 3;

    // show puts up one box for a text and returns once it has been closed.
    explicit NoticeQueue(std::function<void(const QString &text)> show, QObject *parent = nullptr);

    // Queues text. Its box appears once control is back in an event loop
    // and no other box of this queue is open.
    void post(const QString &text);

private:
    void showPending();

    std::function<void(const QString &)> m_show;
    QQueue<QString> m_pending;
    bool m_showing = false;
    bool m_scheduled = false;
    bool m_dropReported = false;
};
