// Settings files in the INI dialect that the program's earlier Qt 4 builds
// wrote and read: sections per first key element, "%"-escaped keys, values
// quoted where needed, lists joined by ", ", and every character above 0x7E
// written as a "\x" escape so that a reader without a text codec sees the
// same text. Qt 6's own INI writer emits raw UTF-8 instead, which such a
// reader misreads, hence a registered format of our own.
#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace IniCodec {

// Whole files.
QByteArray encode(const QSettings::SettingsMap &map);
// Fills `map`; false when some line could not be understood (the lines that
// could are still in `map`). Accepts LF, CRLF, a UTF-8 byte-order mark, raw
// UTF-8 and "\x" escapes alike.
bool decode(const QByteArray &data, QSettings::SettingsMap &map);

// Pieces, exposed for tests.
void appendEscapedKey(const QString &key, QByteArray &out);
QString unescapedKey(const QByteArray &key);
void appendEscapedText(const QString &text, QByteArray &out);
// Parses one value; returns true when it is a list (then `list` holds it),
// false for a single value (then `text` holds it).
bool unescapeValue(const QByteArray &value, QString &text, QStringList &list);
QString variantToText(const QVariant &value);
QVariant textToVariant(const QString &text);
// The value that reading `value` back from a written file gives.
QVariant storedForm(const QVariant &value);

} // namespace IniCodec
