/*
 * Checks profile values against a fixed table pairing key patterns with rules over the key's
 * values as integers. isValid finds the first pattern that matches a key, turns its stored text
 * elements into integers and hands them to that pattern's rule. isKnownKey only asks whether any
 * pattern matches, and holdsProfile runs isValid over every key of a settings file.
 */
#include "profile_values.h"

#include "storage_files.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>

namespace ProfileValues {

namespace {

using Check = std::function<bool(const QList<int> &)>;

struct Range {
    QRegularExpression key;
    Check check;
};

// True only for exactly count values, each within min..max inclusive: {3, 7} with count 2, min 0
// and max 7 passes, while {3, 8} fails.
bool within(const QList<int> &values, int count, int min, int max)
{
    if (values.size() != count)
        return false;
    for (int v : values) {
        if (v < min || v > max)
            return false;
    }
    return true;
}

// A button record: a function type the pages offer, with arguments that
// type can take.
bool isButtonRecord(const QList<int> &r)
{
    if (!within(r, 4, 0, 255))
        return false;
    // The first value picks the rule; one not listed here is refused even when all four values are
    // in range.
    switch (r[0]) {
    case 0x00: case 0x01: case 0x03: case 0x04: case 0x05: case 0x07: case 0x0A: case 0x0B: return true;
    case 0x08: return r[3] >= 4 && r[3] <= 6;                       // gun-switch mode
    case 0x09: return r[1] <= 2 && r[2] >= 1 && r[2] <= 12 && r[3] == 0; // play mode, macro slot
    default: return false;
    }
}

const QList<Range> &ranges()
{
    // Patterns are tried in order and the first match decides. keydefine_R5/ takes 0 to 15 only,
    // so keydefine_R5/16 matches nothing and is unknown.
    static const QList<Range> table = {
        {QRegularExpression("^keydefine_R5/([0-9]|1[0-5])$"), isButtonRecord},
        {QRegularExpression("^keydefine_R5/scrollswap$"), [](const QList<int> &v) { return within(v, 1, 0, 1); }},
        {QRegularExpression("^sensor/reportRate_R5$"),
         [](const QList<int> &v) { return v.size() == 1 && (v[0] == 1 || v[0] == 2 || v[0] == 4 || v[0] == 8); }},
        // At least one stage on.
        {QRegularExpression("^sensor/dpi_R5$"),
         [](const QList<int> &v) { return within(v, 8, 0, 1000000) && std::any_of(v.begin(), v.end(), [](int x) { return x > 0; }); }},
        {QRegularExpression("^sensor/stage_R5$"), [](const QList<int> &v) { return within(v, 1, 1, 8); }},
        {QRegularExpression("^sensor/(cursorSpeed|verticalScrollLines|doubleClickSpeed)_R5$"),
         [](const QList<int> &v) { return within(v, 1, 0, 100); }},
        {QRegularExpression("^color_R5/ledEffect$"),
         [](const QList<int> &v) { return v.size() == 3 && within(v.mid(0, 1), 1, 0, 3) && within(v.mid(1), 2, 0, 7); }},
        {QRegularExpression("^color_R5/type1$"), [](const QList<int> &v) { return within(v, 24, 0, 255); }},
        {QRegularExpression("^color_R5/type2$"), [](const QList<int> &v) { return within(v, 8, 0, 7); }},
        // The keyboard's keys hold bytes.
        {QRegularExpression("^(keydefine|color|userPicture)/[0-9]+$|^color/ledType$"),
         [](const QList<int> &v) { return !v.isEmpty() && within(v, int(v.size()), 0, 255); }},
    };
    return table;
}

const Range *rangeOf(const QString &key)
{
    for (const Range &range : ranges()) {
        if (range.key.match(key).hasMatch())
            return &range;
    }
    return nullptr;
}

} // namespace

bool isKnownKey(const QString &key) { return rangeOf(key) != nullptr; }

bool isValid(const QString &key, const QStringList &elements)
{
    const Range *range = rangeOf(key);
    if (!range)
        return false;
    QList<int> values;
    for (const QString &element : elements) {
        const QString text = element.trimmed();
        bool ok = false;
        // Elements are trimmed, so " 4 " reads as 4. The words true and false, in lower case only,
        // become 1 and 0, and any other text makes the key invalid.
        int value = text.toInt(&ok);
        // A switch is stored as true or false.
        if (!ok && (text == QLatin1String("true") || text == QLatin1String("false"))) {
            value = text == QLatin1String("true");
            ok = true;
        }
        if (!ok)
            return false;
        values << value;
    }
    // Every rule needs at least one value, so a key with no elements is invalid.
    return range->check(values);
}

bool holdsProfile(const QSettings &settings)
{
    // Stops at the first valid key; a file with no keys, or none valid, is not a profile.
    for (const QString &key : settings.allKeys()) {
        if (isValid(key, StorageFiles::listOf(settings.value(key))))
            return true;
    }
    return false;
}

} // namespace ProfileValues
