// Turns a macro's text steps into the device's byte form.
#pragma once

#include <QList>
#include <QStringList>

namespace MacroEncoder {
// deviceType 0 keyboard, 1 mouse; any other type writes no delays.
QList<uchar> encode(const QStringList &steps, int deviceType);
} // namespace MacroEncoder
