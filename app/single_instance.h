// One window per user and title: a second start hands over to the running
// program through the message relay instead of opening a second window that
// would write the same settings files.
#pragma once

#include <QString>

class MessageRelay;
class QWidget;

namespace SingleInstance {
inline constexpr const char *kHandedOver = "already running; its window was brought to the front";

enum class Claim {
    Ours,        // this process listens for the title; it opens the window
    HandedOver,  // a running program took the raise request; this one ends
    Unavailable, // the relay cannot listen and nobody answered; run without it
};

// Asks a program already answering for title to bring its window to the
// front, else makes relay listen for title. Two starts racing each other
// end with one listener: the loser's listen fails and it asks again.
Claim claim(MessageRelay &relay, const QString &title);

// Brings window to the front (restoring it when minimised), and any modal
// box over it above it; a window not yet shown (the device check's box is
// open) stays hidden and only the box comes forward.
void raise(QWidget &window);
} // namespace SingleInstance
