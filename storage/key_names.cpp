/*
 * Builds the key-name table once, on first use, and answers lookups in both directions.
 * buildEntries() appends the letters, then the digits, then the named keys in the order written.
 * entries() keeps that list in a function-local static, and codesByName() derives a name-to-code
 * hash from it. code() reads the hash, while name() scans the list, so a code listed twice answers
 * with its earliest name.
 */
#include "key_names.h"

#include <QHash>

namespace KeyNames {
namespace {

QList<Entry> buildEntries()
{
    QList<Entry> list;
    // quint8() truncates, which loses nothing here: the largest code added is 0xF4.
    const auto add = [&list](const QString &name, int code) { list.append({name, quint8(code)}); };

    // Letters take consecutive codes from 0x04, so "A" is 0x04 and "Z" is 0x04 + 25 = 0x1D.
    for (int i = 0; i < 26; ++i)
        add(QString(QChar(u'A' + i)), 0x04 + i);
    // The digits 1…9 continue directly from the letters, "1" at 0x1E and "9" at 0x26, and "0"
    // comes after them at 0x27.
    for (int i = 1; i <= 9; ++i)
        add(QString::number(i), 0x1D + i);
    add(QStringLiteral("0"), 0x27);

    const struct
    {
        int code;
        const char *name;
    } named[] = {
        {0x28, "Enter"}, {0x29, "Esc"}, {0x2a, "Back"}, {0x2b, "Tab"}, {0x2c, "Space"},
        {0x2d, "- _"}, {0x2e, "= +"}, {0x2f, "[ {"}, {0x30, "] }"}, {0x31, "\\ |"},
        {0x33, "; :"}, {0x34, "' \""}, {0x35, "` ~"}, {0x36, ", <"}, {0x37, ". >"}, {0x38, "/ ?"},
        {0x39, "Caps"}, {0x3a, "F1"}, {0x3b, "F2"}, {0x3c, "F3"}, {0x3d, "F4"}, {0x3e, "F5"},
        {0x3f, "F6"}, {0x40, "F7"}, {0x41, "F8"}, {0x42, "F9"}, {0x43, "F10"}, {0x44, "F11"},
        {0x45, "F12"},
        {0x46, "Prt"}, {0x47, "Scr"}, {0x48, "Pau"}, {0x49, "Ins"}, {0x4a, "Hom"}, {0x4b, "PgU"},
        {0x4c, "Del"}, {0x4d, "End"}, {0x4e, "PgD"},
        {0x4f, nullptr}, {0x50, nullptr}, {0x51, nullptr}, {0x52, nullptr}, // arrows, below
        {0x53, "Num"},
        {0x54, "KP /"}, {0x55, "KP *"}, {0x56, "KP -"}, {0x57, "KP +"}, {0x58, "KP Enter"},
        {0x59, "KP 1"}, {0x5a, "KP 2"}, {0x5b, "KP 3"}, {0x5c, "KP 4"}, {0x5d, "KP 5"},
        {0x5e, "KP 6"}, {0x5f, "KP 7 "}, {0x60, "KP 8"}, {0x61, "KP 9"}, {0x62, "KP 0"},
        {0x63, "KP ."}, {0x64, "Eur 2"}, {0x65, "App"}, {0x66, "Power"}, {0x67, "KP ="},
        {0x68, "F13"}, {0x69, "F14"}, {0x6a, "F15"}, {0x6b, "F16"}, {0x6c, "F17"}, {0x6d, "F18"},
        {0x6e, "F19"}, {0x6f, "F20"}, {0x70, "F21"}, {0x71, "F22"}, {0x72, "F23"}, {0x73, "F24"},
        {0x85, "Keypad"}, {0x87, "Int'l 1"}, {0x88, "Intl'2"}, {0x89, "Int'l 2"},
        {0x8a, "Int'l 4"}, {0x8b, "Int'l 5"}, {0x90, "Lang 1"}, {0x91, "Lang 2"},
        {0xe0, "L Ctrl"}, {0xe1, "L Shift"}, {0xe2, "L Alt"}, {0xe3, "L Win"},
        {0xe4, "R Ctrl"}, {0xe5, "R Shift"}, {0xe6, "R Alt"}, {0xe7, "R Win"},
        {0xf0, "MS-L"}, {0xf1, "MS-R"}, {0xf2, "MS-M"}, {0xf3, "MS-B4"}, {0xf4, "MS-B5"},
    };
    // The arrow keys are named by the arrow characters themselves.
    const QHash<int, char16_t> arrows{{0x4f, 0x25BA}, {0x50, 0x25C4}, {0x51, 0x25BC}, {0x52, 0x25B2}};
    // A null name marks an arrow entry, which is named by the single character that arrows holds
    // for the same code.
    for (const auto &entry : named) {
        if (entry.name)
            add(QString::fromLatin1(entry.name), entry.code);
        else
            add(QString(QChar(arrows.value(entry.code))), entry.code);
    }
    return list;
}

const QHash<QString, quint8> &codesByName()
{
    // Built once, on the first lookup, from the finished list. When two entries share a name,
    // insert() keeps the later entry's code.
    static const QHash<QString, quint8> codes = [] {
        QHash<QString, quint8> map;
        for (const Entry &entry : entries())
            map.insert(entry.name, entry.code);
        return map;
    }();
    return codes;
}

} // namespace

const QList<Entry> &entries()
{
    static const QList<Entry> list = buildEntries();
    return list;
}

quint8 code(const QString &name)
{
    // No entry has code 0 (the lowest is 0x04), so 0 never collides with a real key.
    return codesByName().value(name, 0);
}

QString name(quint8 code)
{
    // A linear search in list order, so the first entry with a matching code wins.
    for (const Entry &entry : entries()) {
        if (entry.code == code)
            return entry.name;
    }
    return {};
}

} // namespace KeyNames
