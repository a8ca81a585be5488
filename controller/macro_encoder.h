// Turns a macro's text steps into the device's byte form.
#pragma once

#include <QList>
#include <QStringList>

namespace MacroEncoder {
// deviceType 0 keyboard, 1 mouse; any other type writes no delays.
QList<uchar> encode(const QStringList &steps, int deviceType);
// How many leading steps encode whole within `capacity` bytes; the steps
// after them are cut off when the encoding is sent in that many bytes.
int stepsThatFit(const QStringList &steps, int deviceType, int capacity);
} // namespace MacroEncoder
