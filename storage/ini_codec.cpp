/*
 * Turns a QSettings::SettingsMap into INI-style text and back. encode groups keys by their first
 * path segment into [section] blocks and writes each entry as an escaped key, '=' and a value from
 * appendValue. decode walks the text one logical line at a time with nextLine, tracks the current
 * section and rebuilds each key and value. Keys use %XX, %UXXXX and backslash-for-slash escapes;
 * values use C-style escapes, quotes, comma-separated lists and @Type(...) forms for anything that
 * is not plain text. storedForm runs a value through both halves.
 */
#include "ini_codec.h"

#include <QDataStream>
#include <QIODevice>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace IniCodec {
namespace {

constexpr char upperHex[] = "0123456789ABCDEF";

bool isHexDigit(char16_t ch)
{
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

// Expects a character isHexDigit accepted; any other character falls to the last branch and gives
// a meaningless value.
int hexValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    return ch - 'A' + 10;
}

bool isOctalDigit(char ch)
{
    return ch >= '0' && ch <= '7';
}

bool isLineSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f' || ch == '\v';
}

// Finds the next logical line from `pos`: leading blanks skipped, comment
// lines (";" first) skipped, line breaks inside quotes or after a backslash
// kept in the line, an unquoted ";" ending it. `equalsPos` is the first
// unquoted "=" or -1.
bool nextLine(const QByteArray &data, qsizetype &pos, qsizetype &lineStart, qsizetype &lineLen,
              qsizetype &equalsPos)
{
    const qsizetype size = data.size();
    bool inQuotes = false;
    bool lineEnded = false;
    equalsPos = -1;
    lineStart = pos;
    // Leading blanks and line breaks are skipped, so empty lines never form a line.
    while (lineStart < size && isLineSpace(data.at(lineStart)))
        ++lineStart;

    qsizetype i = lineStart;
    while (i < size && !lineEnded) {
        const char ch = data.at(i++);
        switch (ch) {
        case '=':
            // Only the first unquoted '=' counts, so in "a=b=c" the key is "a" and the value
            // "b=c".
            if (!inQuotes && equalsPos == -1)
                equalsPos = i - 1;
            break;
        case '\n':
        case '\r':
            if (i == lineStart + 1) {
                ++lineStart;
            } else if (!inQuotes) {
                // Stepping back leaves the break outside the line; pos then points at it and the
                // next call skips it as leading space.
                --i;
                lineEnded = true;
            }
            break;
        case '\\':
            // The escaped character is taken whatever it is, so an escaped quote, ';', '=' or line
            // break has no effect here; a CR LF or LF CR pair after the backslash is taken whole
            // as one line continuation.
            if (i < size) {
                const char next = data.at(i++);
                if (i < size) {
                    const char after = data.at(i);
                    if ((next == '\n' && after == '\r') || (next == '\r' && after == '\n'))
                        ++i;
                }
            }
            break;
        case '"':
            inQuotes = !inQuotes;
            break;
        case ';':
            // A ';' in the first position starts a comment: the rest of that line and the blanks
            // after it are skipped and the line starts again there. An unquoted ';' later ends the
            // line before it; on the next call it stands first and is skipped as a comment, so
            // "k=1 ;x" gives the value text "1 ".
            if (i == lineStart + 1) {
                while (i < size && data.at(i) != '\n' && data.at(i) != '\r')
                    ++i;
                while (i < size && isLineSpace(data.at(i)))
                    ++i;
                lineStart = i;
            } else if (!inQuotes) {
                --i;
                lineEnded = true;
            }
            break;
        default:
            break;
        }
    }
    pos = i;
    lineLen = i - lineStart;
    return lineLen > 0;
}

QString normalizedKey(const QString &key)
{
    // Empty segments are dropped: "a//b/" becomes "a/b" and "/" becomes empty.
    return key.split(u'/', Qt::SkipEmptyParts).join(u'/');
}

QVariant listToVariant(const QStringList &items)
{
    QStringList plain = items;
    for (QString &item : plain) {
        // Items are scanned in order; "@@" items lose one '@' in the copy, but the first item with
        // a single '@' sends the whole original list through textToVariant as a QVariantList. So
        // ["@@x", "y"] gives the QStringList ["@x", "y"], while ["@Invalid()", "a"] gives
        // [QVariant(), "a"].
        if (!item.startsWith(u'@'))
            continue;
        if (item.size() < 2 || item.at(1) != u'@') {
            QVariantList typed;
            typed.reserve(items.size());
            for (const QString &each : items)
                typed.append(textToVariant(each));
            return typed;
        }
        item.remove(0, 1);
    }
    return plain;
}

QStringList argsOf(const QString &text)
{
    const qsizetype open = text.indexOf(u'(');
    // Takes the text between the first '(' and the last character and splits it on single spaces:
    // "@Size(3 4)" gives ["3", "4"]. Each caller has checked that the text ends with ')'.
    return text.mid(open + 1, text.size() - open - 2).split(u' ');
}

void appendValue(const QVariant &value, QByteArray &out)
{
    const int type = value.typeId();
    // A QStringList of any length, or a QVariantList of 0 or 2 or more elements, is written as
    // items joined by ", "; a one-item QStringList therefore gets no comma and reads back as plain
    // text.
    if (type == QMetaType::QStringList
        || (type == QMetaType::QVariantList && value.toList().size() != 1)) {
        const QVariantList items = value.toList();
        if (items.isEmpty()) {
            // Tells an empty list apart from a list holding one empty text.
            out += "@Invalid()";
            return;
        }
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (i != 0)
                out += ", ";
            appendEscapedText(variantToText(items.at(i)), out);
        }
    } else if (type == QMetaType::QVariantList) {
        // Qt would store a one-element list as a binary @Variant blob; its
        // only element as text reads back the same through toStringList().
        appendEscapedText(variantToText(value.toList().constFirst()), out);
    } else {
        appendEscapedText(variantToText(value), out);
    }
}

} // namespace

void appendEscapedKey(const QString &key, QByteArray &out)
{
    for (const QChar c : key) {
        char16_t ch = c.unicode();
        // Example: "a/b c" is written as a\b%20c, and a character above 0xFF such as U+4E2D
        // becomes %U4E2D; unescapedKey reverses each form.
        if (ch == '/') {
            out += '\\';
        } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')
                   || ch == '_' || ch == '-' || ch == '.') {
            out += char(ch);
        } else if (ch <= 0xFF) {
            out += '%';
            out += upperHex[ch / 16];
            out += upperHex[ch % 16];
        } else {
            out += "%U";
            char digits[4];
            for (int j = 3; j >= 0; --j) {
                digits[j] = upperHex[ch % 16];
                ch >>= 4;
            }
            out.append(digits, 4);
        }
    }
}

QString unescapedKey(const QByteArray &key)
{
    const QString decoded = QString::fromUtf8(key);
    const qsizetype size = decoded.size();
    QString result;
    result.reserve(size);
    qsizetype i = 0;
    while (i < size) {
        const QChar ch = decoded.at(i);
        if (ch == u'\\') {
            result += u'/';
            ++i;
            continue;
        }
        // A '%' that is the last character is kept as it is.
        if (ch != u'%' || i == size - 1) {
            result += ch;
            ++i;
            continue;
        }
        qsizetype first = i + 1;
        int digits = 2;
        if (decoded.at(first) == u'U') {
            ++first;
            digits = 4;
        }
        bool ok = false;
        // Too few characters left for the digits, or digits that do not parse, leave ok false; the
        // '%' is then kept as a literal and scanning resumes right after it.
        const ushort code = first + digits <= size
                                ? QStringView(decoded).mid(first, digits).toUShort(&ok, 16)
                                : 0;
        if (!ok) {
            result += u'%';
            ++i;
            continue;
        }
        result += QChar(code);
        i = first + digits;
    }
    return result;
}

void appendEscapedText(const QString &text, QByteArray &out)
{
    const qsizetype start = out.size();
    bool needsQuotes = false;
    bool escapeNextIfDigit = false;
    for (const QChar c : text) {
        const char16_t ch = c.unicode();
        // Quotes are added at the end when the text holds ';', ',' or '='; unquoted, a ';' would
        // end the line in nextLine and a ',' would split the value into a list.
        if (ch == ';' || ch == ',' || ch == '=')
            needsQuotes = true;
        // A hex digit right after a "\x" escape would be read as part of it.
        if (escapeNextIfDigit && isHexDigit(ch)) {
            // continue skips resetting the flag, so a whole run of hex digits is escaped: U+0001
            // followed by "AB" becomes \x1\x41\x42.
            out += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        escapeNextIfDigit = false;
        switch (ch) {
        case 0:
            out += "\\0";
            escapeNextIfDigit = true;
            break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        case '"':
        case '\\':
            out += '\\';
            out += char(ch);
            break;
        default:
            if (ch <= 0x1F || ch >= 0x7F) {
                // Control characters and everything from 0x7F up are written as lowercase hex
                // escapes, not as UTF-8 bytes.
                out += "\\x" + QByteArray::number(ch, 16);
                escapeNextIfDigit = true;
            } else {
                out += char(ch);
            }
        }
    }
    if (needsQuotes
        || (start < out.size() && (out.at(start) == ' ' || out.at(out.size() - 1) == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

// Returns true and fills `list` when an unquoted comma appears, otherwise leaves the value in
// `text`. Example: a , "b c" followed by a blank gives the list ["a", "b c"]: the blank after a is
// chopped at the comma, the quoted part is kept whole and the blank after the closing quote is
// skipped.
bool unescapeValue(const QByteArray &str, QString &text, QStringList &list)
{
    static const char namedEscapes[][2] = {
        {'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'}, {'r', '\r'}, {'t', '\t'},
        {'v', '\v'}, {'"', '"'}, {'?', '?'}, {'\'', '\''}, {'\\', '\\'}};

    text.clear();
    list.clear();
    const qsizetype n = str.size();
    qsizetype i = 0;
    bool isList = false;
    bool inQuotes = false;
    bool quoted = false;
    bool chopAtEnd = true;
    // Text before chopLimit is never chopped; the limit moves past escapes and quoted parts so the
    // blanks they produce survive.
    qsizetype chopLimit = 0;

    const auto skipBlanks = [&] {
        while (i < n && (str.at(i) == ' ' || str.at(i) == '\t'))
            ++i;
        chopLimit = text.size();
    };
    // Trailing blanks of an unquoted value are layout, unless escaped.
    const auto chopTrailing = [&] {
        qsizetype end = text.size();
        while (end > chopLimit && (text.at(end - 1) == u' ' || text.at(end - 1) == u'\t'))
            --end;
        text.truncate(end);
    };

    skipBlanks();
    while (i < n) {
        const char ch = str.at(i);
        if (ch == '\\') {
            ++i;
            if (i >= n) {
                // A backslash as the last character stops the parse and turns off the final chop,
                // so blanks just before it are kept.
                chopAtEnd = false;
                break;
            }
            const char e = str.at(i++);
            bool named = false;
            for (const auto &pair : namedEscapes) {
                if (e == pair[0]) {
                    text += QLatin1Char(pair[1]);
                    named = true;
                    break;
                }
            }
            if (!named) {
                if (e == 'x') {
                    if (i >= n) {
                        chopAtEnd = false;
                        break;
                    }
                    // \x with no hex digit after it adds nothing; otherwise every following hex
                    // digit is read into one 16-bit code, which is why appendEscapedText escapes a
                    // hex digit that follows an escape.
                    if (isHexDigit(uchar(str.at(i)))) {
                        quint16 code = 0;
                        while (i < n && isHexDigit(uchar(str.at(i))))
                            code = quint16((code << 4) + hexValue(str.at(i++)));
                        text += QChar(code);
                    }
                } else if (isOctalDigit(e)) {
                    quint16 code = quint16(e - '0');
                    while (i < n && isOctalDigit(str.at(i)))
                        code = quint16((code << 3) + (str.at(i++) - '0'));
                    text += QChar(code);
                } else if (e == '\n' || e == '\r') {
                    if (i < n && (str.at(i) == '\n' || str.at(i) == '\r') && str.at(i) != e)
                        ++i;
                }
                // any other escaped character is dropped
            }
            chopLimit = text.size();
        } else if (ch == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            // Blanks after a closing quote are skipped and chopLimit moves past the quoted part,
            // so its own blanks are kept.
            if (!inQuotes)
                skipBlanks();
        } else if (ch == ',' && !inQuotes) {
            if (!quoted)
                chopTrailing();
            isList = true;
            list.append(text);
            text.clear();
            quoted = false;
            ++i;
            skipBlanks();
        } else {
            // Plain characters up to the next backslash, quote or comma are taken in one piece and
            // read as UTF-8.
            qsizetype j = i + 1;
            while (j < n && str.at(j) != '\\' && str.at(j) != '"' && str.at(j) != ',')
                ++j;
            text += QString::fromUtf8(str.constData() + i, j - i);
            i = j;
        }
    }
    if (chopAtEnd && !quoted)
        chopTrailing();
    if (isList)
        list.append(text);
    return isList;
}

QString variantToText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return QStringLiteral("@Invalid()");
    case QMetaType::QByteArray:
        // Each byte becomes one character from 0 to 255; appendEscapedText later escapes those
        // outside printable ASCII.
        return QLatin1String("@ByteArray(") + QLatin1String(value.toByteArray()) + u')';
    case QMetaType::QString:
    case QMetaType::QChar:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double: {
        // Small integer types are stored as numbers: as binary @Variant
        // blobs they would be unreadable to everything but QDataStream.
        QString text;
        switch (value.typeId()) {
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::Short:
        case QMetaType::Long:
            text = QString::number(value.toLongLong());
            break;
        case QMetaType::UChar:
        case QMetaType::UShort:
        case QMetaType::ULong:
            text = QString::number(value.toULongLong());
            break;
        default:
            text = value.toString();
        }
        if (text.contains(QChar::Null))
            return QLatin1String("@String(") + text + u')';
        if (text.startsWith(u'@'))
            text.prepend(u'@');
        return text;
    }
    case QMetaType::QRect: {
        const QRect r = value.toRect();
        return QStringLiteral("@Rect(%1 %2 %3 %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    case QMetaType::QSize: {
        const QSize s = value.toSize();
        return QStringLiteral("@Size(%1 %2)").arg(s.width()).arg(s.height());
    }
    case QMetaType::QPoint: {
        const QPoint p = value.toPoint();
        return QStringLiteral("@Point(%1 %2)").arg(p.x()).arg(p.y());
    }
    default: {
        QByteArray blob;
        QDataStream stream(&blob, QIODevice::WriteOnly);
        // The stream version is fixed at Qt_4_0, the version textToVariant reads @Variant blobs
        // with.
        stream.setVersion(QDataStream::Qt_4_0);
        stream << value;
        return QLatin1String("@Variant(") + QLatin1String(blob) + u')';
    }
    }
}

QVariant textToVariant(const QString &text)
{
    // Text without a leading '@' comes back as a QString, so numbers and booleans read back as
    // text.
    if (!text.startsWith(u'@'))
        return text;
    if (text.endsWith(u')')) {
        // The prefix lengths are those of the tags: "@ByteArray(" has 11 characters, "@String(" 8,
        // "@Variant(" 9 and "@DateTime(" 10; chopped(1) drops the closing ')'.
        if (text.startsWith(QLatin1String("@ByteArray(")))
            return QVariant(text.mid(11).chopped(1).toLatin1());
        if (text.startsWith(QLatin1String("@String(")))
            return QVariant(text.mid(8).chopped(1));
        if (text.startsWith(QLatin1String("@Variant(")) || text.startsWith(QLatin1String("@DateTime("))) {
            // @DateTime blobs are read with stream version Qt_5_6; nothing in this file writes
            // them.
            const bool dateTime = text.at(1) == u'D';
            QByteArray blob = text.mid(dateTime ? 10 : 9).toLatin1();
            QDataStream stream(&blob, QIODevice::ReadOnly);
            stream.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
            QVariant result;
            stream >> result;
            return result;
        }
        if (text.startsWith(QLatin1String("@Rect("))) {
            const QStringList a = argsOf(text);
            // A wrong argument count falls through, and the text comes back unchanged.
            if (a.size() == 4)
                return QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
        } else if (text.startsWith(QLatin1String("@Size("))) {
            const QStringList a = argsOf(text);
            if (a.size() == 2)
                return QSize(a[0].toInt(), a[1].toInt());
        } else if (text.startsWith(QLatin1String("@Point("))) {
            const QStringList a = argsOf(text);
            if (a.size() == 2)
                return QPoint(a[0].toInt(), a[1].toInt());
        } else if (text == QLatin1String("@Invalid()")) {
            return QVariant();
        }
    }
    // For any other '@' text, a doubled '@' loses one; otherwise the text comes back as it is.
    if (text.startsWith(QLatin1String("@@")))
        return QVariant(text.mid(1));
    return text;
}

QVariant storedForm(const QVariant &value)
{
    // The value goes through appendValue and then the reading side, so the result has the types a
    // later decode would give; an int, for instance, comes back as a QString.
    QByteArray written;
    appendValue(value, written);
    QString text;
    QStringList list;
    return unescapeValue(written, text, list) ? listToVariant(list) : textToVariant(text);
}

QByteArray encode(const QSettings::SettingsMap &map)
{
    // Sections in name order, [General] (keys without a group) first; keys
    // inside a section keep the map's order, which is their name order.
    QMap<QString, QList<QSettings::SettingsMap::const_iterator>> sections;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        // Keys without '/' go under the empty section name, which QMap sorts first; "video/size/w"
        // goes to section "video", with "size/w" written as size\w.
        const qsizetype slash = it.key().indexOf(u'/');
        sections[slash < 0 ? QString() : it.key().left(slash)].append(it);
    }

    QByteArray out;
    bool first = true;
    for (auto s = sections.constBegin(); s != sections.constEnd(); ++s) {
        QByteArray header;
        appendEscapedKey(s.key(), header);
        if (header.isEmpty())
            header = "[General]";
        else if (qstricmp(header.constData(), "general") == 0)
            header = "[%General]";
        else
            header = '[' + header + ']';
        if (!first)
            out += '\n';
        first = false;
        out += header;
        out += '\n';
        for (const auto &entry : s.value()) {
            const qsizetype slash = entry.key().indexOf(u'/');
            appendEscapedKey(slash < 0 ? entry.key() : entry.key().mid(slash + 1), out);
            out += '=';
            appendValue(entry.value(), out);
            out += '\n';
        }
    }
    return out;
}

bool decode(const QByteArray &raw, QSettings::SettingsMap &map)
{
    QByteArray data = raw;
    if (data.startsWith("\xef\xbb\xbf"))
        data.remove(0, 3);

    // A malformed line sets ok to false but parsing goes on, so the map still gets every line that
    // could be read.
    bool ok = true;
    QString section;
    qsizetype pos = 0;
    qsizetype lineStart = 0;
    qsizetype lineLen = 0;
    qsizetype equalsPos = -1;
    while (nextLine(data, pos, lineStart, lineLen, equalsPos)) {
        if (data.at(lineStart) == '[') {
            const QByteArray line = data.mid(lineStart, lineLen);
            const qsizetype close = line.indexOf(']');
            // A header without ']' is still used, with its name taken from the rest of the line.
            if (close == -1)
                ok = false;
            const QByteArray name = (close == -1 ? line.mid(1) : line.mid(1, close - 1)).trimmed();
            // [General] in any case means no section; [%General] gives the group "General" with
            // the '%' removed and no unescaping.
            if (qstricmp(name.constData(), "general") == 0) {
                section.clear();
            } else {
                section = qstricmp(name.constData(), "%general") == 0
                              ? QString::fromLatin1(name.mid(1))
                              : unescapedKey(name);
                section += u'/';
            }
            continue;
        }
        if (equalsPos == -1) {
            ok = false;
            continue;
        }
        // The section prefix and the unescaped key are joined and empty segments dropped: under
        // [video], size\w gives "video/size/w".
        const QString key = normalizedKey(section + unescapedKey(data.mid(lineStart, equalsPos - lineStart).trimmed()));
        if (key.isEmpty()) {
            ok = false;
            continue;
        }
        QString text;
        QStringList list;
        const QByteArray value = data.mid(equalsPos + 1, lineStart + lineLen - equalsPos - 1);
        // insert replaces, so when a key appears twice the later line wins.
        map.insert(key, unescapeValue(value, text, list) ? listToVariant(list) : textToVariant(text));
    }
    return ok;
}

} // namespace IniCodec
