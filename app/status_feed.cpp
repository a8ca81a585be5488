/*
 * Turns the outcomes of device commands into one status line. beginSequence clears the tally and
 * shows the working text, and onOutcome counts the Sets that were taken and keeps the first
 * failure. endSequence starts a 10 ms poll of the link; once the link is idle, settle is queued
 * and chooses between failure, success and an empty line. show emits changed only when the text or
 * the kind actually differs.
 */
#include "status_feed.h"

#include "window_texts.h"

namespace {
// Command codes from 0x80 on read from the device; below, they write to it.
bool isSet(int code) { return code < 0x80; }
} // namespace

StatusFeed::StatusFeed(const WindowTexts &texts, std::function<bool()> linkIdle, QObject *parent)
    : SceneStatus(parent), m_texts(texts), m_linkIdle(std::move(linkIdle))
{
    m_idlePoll.setInterval(kIdlePollMs);
    // Polls until linkIdle reports true, then stops itself, so each start of the poll queues at
    // most one settle.
    connect(&m_idlePoll, &QTimer::timeout, this, [this] {
        if (!m_linkIdle())
            return;
        m_idlePoll.stop();
        // The last outcomes are posted before the link turns idle: queued
        // behind them, the settling sees every one.
        QMetaObject::invokeMethod(this, &StatusFeed::settle, Qt::QueuedConnection);
    });
}

void StatusFeed::beginSequence()
{
    // Stopping the poll keeps an earlier sequence's idle check from settling this one before its
    // own outcomes arrive.
    m_idlePoll.stop();
    m_inSequence = true;
    m_setsTaken = 0;
    // The checks in onOutcome and settle read m_firstFailure.ok as "no failure yet", so the reset
    // must leave it ok.
    m_firstFailure = CommandOutcome();
    show(QStringLiteral("working"), QStringLiteral("status/saving"));
}

void StatusFeed::endSequence()
{
    if (!m_inSequence)
        return;
    m_idlePoll.start();
}

void StatusFeed::onOutcome(const CommandOutcome &outcome)
{
    // A Set outside a sequence becomes a sequence of one. It is begun, counted by the recursive
    // call, which now sees m_inSequence true, and settled at once without waiting for the link.
    if (!m_inSequence) {
        if (!isSet(outcome.code))
            return; // a failed read outside an apply is the page's business
        beginSequence();
        onOutcome(outcome);
        settle();
        return;
    }
    // Only the first failure is kept. Successful reads (codes from 0x80) are not counted, so a
    // sequence of reads alone settles to an empty line.
    if (!outcome.ok && m_firstFailure.ok)
        m_firstFailure = outcome;
    else if (outcome.ok && isSet(outcome.code))
        ++m_setsTaken;
}

void StatusFeed::settle()
{
    if (!m_inSequence)
        return;
    // Cleared first, so a second queued settle does nothing.
    m_inSequence = false;
    if (!m_firstFailure.ok)
        show(QStringLiteral("failure"), QLatin1String(failureKey(m_firstFailure.reason)));
    else if (m_setsTaken > 0)
        show(QStringLiteral("success"), QStringLiteral("status/saved"));
    else
        show(QString(), QString()); // nothing was sent
}

void StatusFeed::show(const QString &kind, const QString &key)
{
    const QString text = key.isEmpty() ? QString() : m_texts.text(key);
    if (text == m_text && kind == m_kind)
        return;
    m_text = text;
    m_kind = kind;
    emit changed();
}

const char *StatusFeed::failureKey(CommandOutcome::Reason reason)
{
    switch (reason) {
    case CommandOutcome::Reason::Busy: return "status/failedBusy";
    case CommandOutcome::Reason::NoDevice: return "status/failedNoDevice";
    case CommandOutcome::Reason::BadValue: return "status/failedBadValue";
    case CommandOutcome::Reason::None:
    case CommandOutcome::Reason::NoAcknowledge:
    case CommandOutcome::Reason::WriteError:
    case CommandOutcome::Reason::NoReply:
    case CommandOutcome::Reason::BadReply: break;
    }
    return "status/failedNoAnswer";
}
