/*
 * post queues each text and schedules a single queued call to showPending, which empties the queue
 * in one pass; m_scheduled and m_showing keep a second call from being scheduled meanwhile.
 */
#include "notice_queue.h"

#include <QtDebug>

NoticeQueue::NoticeQueue(std::function<void(const QString &text)> show, QObject *parent)
    : QObject(parent), m_show(std::move(show))
{
}

void NoticeQueue::post(const QString &text)
{
    if (m_pending.size() >= kMaxPending) {
        // One line per flood, not one per text of it.
        if (!m_dropReported)
            qWarning("Notices: too many texts at once, dropping the rest");
        m_dropReported = true;
        return;
    }
    m_pending.enqueue(text);
    if (m_showing || m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(this, &NoticeQueue::showPending, Qt::QueuedConnection);
}

void NoticeQueue::showPending()
{
    m_scheduled = false;
    m_showing = true;
    // A text posted from inside a box's nested loop joins this same loop, because m_showing keeps
    // post from scheduling another pass.
    while (!m_pending.isEmpty())
        m_show(m_pending.dequeue());
    m_showing = false;
    m_dropReported = false;
}
