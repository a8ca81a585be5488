/*
 * Settles which process answers for a window title through the message relay, and brings that
 * window forward when another start asks.
 */
#include "single_instance.h"

#include "message_relay.h"

#include <QApplication>
#include <QWidget>

namespace SingleInstance {

Claim claim(MessageRelay &relay, const QString &title)
{
    if (MessageRelay::requestRaise(title))
        return Claim::HandedOver;
    if (relay.listen(title))
        return Claim::Ours;
    // This second request catches a rival that began listening between the first request and this
    // failed listen.
    return MessageRelay::requestRaise(title) ? Claim::HandedOver : Claim::Unavailable;
}

void raise(QWidget &window)
{
    if (window.isVisible()) {
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
        window.raise();
        window.activateWindow();
    }
    if (QWidget *box = QApplication::activeModalWidget()) {
        box->raise();
        box->activateWindow();
    }
    qInfo("Window raised for a second start");
}

} // namespace SingleInstance
