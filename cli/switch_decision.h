// When r5ctl watch switches the mouse's profile, apart from X and the
// device: focus changes and clock ticks in, the profile to apply out. The
// clock is the caller's (milliseconds on any steady scale), so the decisions
// can be driven from a table.
//
// A focus change settles for kSettleMs: a change that is undone (or
// replaced) within that time does nothing. A settled choice is applied only
// when it differs from the profile the mouse holds, as far as this watcher
// knows: the profile it last applied successfully. A failed apply (the
// mouse gone) leaves the choice pending until the mouse is back.
#pragma once

#include <QtGlobal>

class SwitchDecision {
public:
    static constexpr int kSettleMs = 500;
    static constexpr int kNone = -1;
    static constexpr int kStay = 0; // the rules' "stay": keep what the mouse holds

    // The rules chose `profile` (1..10 or kStay) for the window focused at `now`.
    void focusChanged(int profile, qint64 now);
    // When tick() has something to decide, kNone when nothing is pending.
    qint64 dueAt() const { return m_pendingSince == kNone ? kNone : m_pendingSince + kSettleMs; }
    // The profile to apply now, or kNone.
    int tick(qint64 now);
    // The outcome of applying the profile tick() or mouseReturned() gave.
    void applied(int profile, bool ok);
    // The mouse came back (or was found at start): the profile to apply, or kNone.
    int mouseReturned();
    int held() const { return m_held; }

private:
    int wanted() const;

    qint64 m_pendingSince = kNone;
    int m_pending = kStay;
    int m_settled = kStay;   // the last choice that lasted kSettleMs
    int m_held = kNone;      // unknown until this watcher applies one
    bool m_failed = false;   // the settled choice is still to be applied
};
