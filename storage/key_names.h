// The key-name table: the short display names that stored macros and the
// scene use for keys and mouse buttons, and the 8-bit codes the devices
// understand (HID keyboard usages, 0xF0…0xF4 for mouse buttons).
#pragma once

#include <QList>
#include <QString>

namespace KeyNames {

struct Entry
{
    QString name;
    quint8 code;
};

// The 132 entries in code order.
const QList<Entry> &entries();
// The code of an exact name (case and blanks count); 0 when unknown.
quint8 code(const QString &name);
// The first name listed for `code`; empty when it has none.
QString name(quint8 code);

} // namespace KeyNames
