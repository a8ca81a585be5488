// What the desktop session offers the program before it picks a Qt platform:
// whether an X server answers and which globals a Wayland compositor
// announces. Both are asked over a short-lived connection of their own, so
// no toolkit state depends on them.
#pragma once

#include <QString>
#include <QStringList>

namespace SessionProbe {

// True when the X display named by DISPLAY accepts a connection.
bool xServerReachable();

// The interface names of the globals the compositor of WAYLAND_DISPLAY
// announces (e.g. "wl_seat"), in the order announced. False with a readable
// error when there is no compositor or it does not answer in time.
bool waylandGlobals(QStringList *interfaces, QString *error);

} // namespace SessionProbe
