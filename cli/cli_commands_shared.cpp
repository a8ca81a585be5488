/*
 * Formats profile slots, bytes, DPI lists, sensor models and light effects as text or JSON for the
 * r5ctl commands, and holds the steps that mouse-setting commands share. profileOption and
 * slotArgument turn user text into a 1-based slot. openMouseProfile chains option parsing, opening
 * the session and connecting the mouse, then hands the controller the slot as a 0-based index.
 * sentLine reports where a change went.
 */
#include "cli_commands_shared.h"
#include "cli_session.h"
#include "controller.h"
#include "game_rules.h"
#include "mouse_values.h"

namespace r5ctl {

using namespace MouseValues;

// Zero-pads to two digits, so slot 3 becomes P03 and slot 10 stays P10.
QString slotName(int slot) { return QStringLiteral("P%1").arg(slot, 2, 10, QLatin1Char('0')); }

// Masking with 0xFF stops a negative value from sign-extending, so -1 prints as FF.
QString hexByte(int byte) { return QStringLiteral("%1").arg(byte & 0xFF, 2, 16, QLatin1Char('0')).toUpper(); }

QString hex(const QByteArray &bytes)
{
    QStringList parts;
    // The uchar cast keeps bytes above 0x7F positive, so each byte prints as exactly two hex
    // digits.
    for (char b : bytes)
        parts << hexByte(uchar(b));
    return parts.join(' ');
}

QJsonArray jsonInts(const QList<int> &values)
{
    QJsonArray array;
    for (int v : values)
        array.append(v);
    return array;
}

QJsonArray jsonBytes(const QByteArray &bytes)
{
    QJsonArray array;
    for (char b : bytes)
        array.append(int(uchar(b)));
    return array;
}

QString dpiText(const QList<int> &values)
{
    QStringList parts;
    for (int v : values)
        parts << (v == 0 ? QStringLiteral("off") : QString::number(v));
    return parts.join(' ');
}

QString sensorText(int sensor)
{
    const QString label = sensorLabel(sensor);
    return label.isEmpty() ? QStringLiteral("unknown sensor model %1").arg(sensor) : label;
}

const QStringList &effectNames()
{
    static const QStringList names = {"off", "static", "breathing", "neon"};
    return names;
}

// A number past the end of the list gives text such as "effect 7" instead of failing.
QString effectName(int effect) { return effectNames().value(effect, QStringLiteral("effect %1").arg(effect)); }

// --profile SLOT of rate, dpi and light; P01 when not given.
int profileOption(Session &s, int *slot)
{
    *slot = 1;
    const auto it = s.options().values.constFind(QStringLiteral("profile"));
    if (it == s.options().values.constEnd())
        return ExitOk;
    *slot = GameRules::parseProfile(*it, false);
    if (*slot < 0)
        return s.fail(ExitUsage, QStringLiteral("--profile takes a profile slot 1 to 10 (P01 to P10), not '%1'").arg(*it));
    return ExitOk;
}

int slotArgument(Session &s, const QString &text, int *slot)
{
    // The slots are listed as P01 to P10, so both spellings are taken.
    *slot = GameRules::parseProfile(text, false);
    if (*slot < 0)
        return s.fail(ExitUsage, QStringLiteral("'%1' is not a profile slot: give 1 to 10 (P01 to P10)").arg(text));
    return ExitOk;
}

// What every mouse-setting command does first: read --profile, open the
// link, find the mouse, and make that profile the one the settings go to.
int openMouseProfile(Session &s, int *slot)
{
    // Each step returns a nonzero exit code on failure, which ends the chain before the mouse is
    // touched.
    if (const int code = profileOption(s, slot))
        return code;
    if (const int code = s.open())
        return code;
    if (const int code = s.connectMouse())
        return code;
    // The controller counts profiles from zero, so P01 is sent as 0.
    s.controller().ui_02H_SetCurrentProfile(*slot - 1);
    return 0;
}

int firstDifference(const QByteArray &a, const QByteArray &b)
{
    for (int i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i])
            return i;
    }
    // When one string is a prefix of the other, the length of the shorter one is returned, so "AB"
    // against "ABC" gives 2.
    return a.size() == b.size() ? -1 : int(qMin(a.size(), b.size()));
}

void sentLine(Session &s, const QString &what, int slot)
{
    // In demo mode the line names only the slot, because no mouse received anything.
    if (s.isDemo())
        s.line(QStringLiteral("%1, recorded in %2 (demo mode: nothing sent)").arg(what, slotName(slot)));
    else
        s.line(QStringLiteral("%1, sent to %2 and recorded in %3").arg(what, s.mouseName(), slotName(slot)));
}

} // namespace r5ctl
