#include "switch_decision.h"

void SwitchDecision::focusChanged(int profile, qint64 now)
{
    m_pending = profile;
    m_pendingSince = now;
}

int SwitchDecision::wanted() const
{
    return m_settled == kStay || m_settled == m_held ? kNone : m_settled;
}

int SwitchDecision::tick(qint64 now)
{
    if (m_pendingSince == kNone || now < dueAt())
        return kNone;
    m_pendingSince = kNone;
    m_settled = m_pending;
    m_failed = false;
    return wanted();
}

void SwitchDecision::applied(int profile, bool ok)
{
    m_failed = !ok;
    m_held = ok ? profile : kNone;
}

int SwitchDecision::mouseReturned()
{
    // A mouse plugged in again may hold anything: what was applied before it
    // left is applied again.
    const int again = m_failed ? m_settled : m_held;
    m_held = kNone;
    m_failed = false;
    return again == kStay || again == kNone ? kNone : again;
}
