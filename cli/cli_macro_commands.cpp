// r5ctl macro list, show and send.
#include "cli_commands_shared.h"
#include "cli_session.h"
#include "controller.h"
#include "mouse_values.h"

namespace r5ctl {

using namespace MouseValues;

// ---- macro -------------------------------------------------------------------

namespace {

// Splits a stored step into a trailing tag of MacroLibrary::tagLength characters and the value
// before it. The action is named by which step tag matches.
QJsonObject describeStep(const QString &step)
{
    const QString tag = step.right(MacroLibrary::tagLength);
    const QString value = step.left(step.size() - MacroLibrary::tagLength);
    // A step shorter than the tag, or with an unknown tag, is returned whole as "other" instead of
    // being split.
    if (step.size() >= MacroLibrary::tagLength) {
        if (tag == MacroLibrary::stepTag(MacroLibrary::Step::Press))
            return {{"action", "press"}, {"value", value}};
        if (tag == MacroLibrary::stepTag(MacroLibrary::Step::Release))
            return {{"action", "release"}, {"value", value}};
        if (tag == MacroLibrary::stepTag(MacroLibrary::Step::Delay))
            return {{"action", "delay"}, {"value", value}};
    }
    return {{"action", "other"}, {"value", step}};
}

// Every missing-name error fails with ExitFile and points the user at the macro folder under the
// data folder and at macro list.
int macroMissing(Session &s, const QString &name)
{
    return s.fail(ExitFile, QStringLiteral("no macro '%1' in %2/macro (r5ctl macro list shows the names)").arg(name, s.modulesDir()));
}

// A macro name as it is safe to print on a terminal: the library lists no
// name with control characters, and invisible format characters (direction
// overrides, zero-width marks) are shown as \u{…} so that no name can pass
// itself off as another.
QString printableName(const QString &name)
{
    QString out;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            out += QStringLiteral("\\u{%1}").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

// Lists every macro the library names, with its step count, repeat count and the mouse slot
// holding it. With --names it prints bare names only.
int macroList(Session &s)
{
    Controller &ctl = s.controller();
    const bool namesOnly = s.options().flags.contains(QStringLiteral("names"));
    QJsonArray list;
    for (const QString &name : ctl.macros().names()) {
        // A slot of 0 or less means no mouse slot holds the macro: the JSON gets null and the text
        // omits the slot.
        const int slot = ctl.mouseSlotOf(name);
        const int repeat = int(ctl.macros().repeatCount(name));
        // The step count is the number of stored steps, loaded from the library for each macro in
        // turn.
        const int steps = int(ctl.macros().load(name).size());
        list.append(QJsonObject{{"name", name}, {"slot", slot > 0 ? QJsonValue(slot) : QJsonValue()},
                                {"repeat", repeat}, {"steps", steps}});
        if (namesOnly)
            s.line(printableName(name));
        else
            s.line(QStringLiteral("%1  %2 steps, repeat %3%4")
                       .arg(printableName(name), QString::number(steps), QString::number(repeat),
                            slot > 0 ? QStringLiteral(", in slot %1").arg(slot) : QString()));
    }
    // With --names an empty library prints nothing, so the output stays a plain list of names.
    if (list.isEmpty() && !namesOnly)
        s.line(QStringLiteral("No macros in %1/macro").arg(s.modulesDir()));
    s.json().insert(QStringLiteral("macros"), list);
    return ExitOk;
}

// Prints a macro's steps in readable form and the bytes it encodes to, without sending anything.
int macroShow(Session &s, const QString &name)
{
    Controller &ctl = s.controller();
    if (!ctl.macros().exists(name))
        return macroMissing(s, name);
    const int slot = ctl.mouseSlotOf(name);
    const int repeat = int(ctl.macros().repeatCount(name));
    QJsonArray steps;
    s.line(QStringLiteral("%1: repeat %2%3")
               .arg(name, QString::number(repeat), slot > 0 ? QStringLiteral(", in slot %1").arg(slot) : QString()));
    for (const QString &step : ctl.macros().load(name)) {
        const QJsonObject d = describeStep(step);
        steps.append(d);
        const QString action = d.value("action").toString();
        s.line(action == QLatin1String("delay") ? QStringLiteral("  delay %1 ms").arg(d.value("value").toString())
                                                : QStringLiteral("  %1 %2").arg(action, d.value("value").toString()));
    }
    int length = 0;
    // length is the full encoded length, while bytes is what the mouse slot keeps. When length is
    // larger, the note warns that the tail and the end mark are lost.
    const QByteArray bytes = ctl.mouseMacroBytes(name, &length);
    if (length > bytes.size())
        s.note(QStringLiteral("'%1' encodes to %2 bytes; the mouse keeps the first %3, without the end mark")
                   .arg(name, QString::number(length), QString::number(bytes.size())));
    // The printed hex stops at the shorter of length and bytes, while the JSON "bytes" keeps all
    // of bytes.
    s.line(QStringLiteral("  bytes: %1").arg(hex(bytes.left(qMin(length, int(bytes.size()))))));
    s.json().insert(QStringLiteral("name"), name);
    s.json().insert(QStringLiteral("slot"), slot > 0 ? QJsonValue(slot) : QJsonValue());
    s.json().insert(QStringLiteral("repeat"), repeat);
    s.json().insert(QStringLiteral("steps"), steps);
    s.json().insert(QStringLiteral("encodedLength"), length);
    s.json().insert(QStringLiteral("bytes"), jsonBytes(bytes));
    return ExitOk;
}

// Places a macro in a mouse slot, then reads the slot back and compares. Success needs both an
// exact match and no dropped steps.
int macroSend(Session &s, const QString &name, int slot)
{
    Controller &ctl = s.controller();
    if (!ctl.macros().exists(name))
        return macroMissing(s, name);
    if (const int code = s.connectMouse())
        return code;

    Session::Mark mark = s.mark();
    QStringList freed;
    QString error;
    // freed lists macros that held this slot before, and they are noted even when placing fails.
    const bool placed = ctl.placeMacroInSlot(name, slot, &freed, &error);
    for (const QString &other : std::as_const(freed))
        s.note(QStringLiteral("'%1' no longer holds slot %2").arg(other, QString::number(slot)));
    if (!placed)
        return s.fail(ExitFile, error + QStringLiteral(". Nothing was sent"));
    if (const int code = s.settle(mark, QStringLiteral("did not take the macro")))
        return code;
    // Dropped steps are fetched here but reported only after the read-back matches.
    const QStringList dropped = ctl.droppedMouseMacroSteps(name);
    s.json().insert(QStringLiteral("name"), name);
    s.json().insert(QStringLiteral("slot"), slot);
    // Demo mode stops after placement, with no read-back and no "verified" key.
    if (s.isDemo()) {
        s.line(QStringLiteral("'%1' placed in macro slot %2 (demo mode: nothing sent)").arg(name, QString::number(slot)));
        return ExitOk;
    }

    mark = s.mark();
    // A fresh mark covers only the read-back, which is cut to kMouseMacroBytes, the slot size.
    const QByteArray held = Controller::toBytes(ctl.ui_93H_GetMacroKey(uchar(slot)), Controller::kMouseMacroBytes);
    if (const int code = s.settle(mark, QStringLiteral("did not answer the macro read-back")))
        return code;
    // firstDifference is negative when the two agree; otherwise it is the byte offset named in the
    // error.
    const int difference = firstDifference(held, ctl.mouseMacroBytes(name));
    s.json().insert(QStringLiteral("verified"), difference < 0);
    if (difference >= 0)
        return s.fail(ExitDevice, QStringLiteral("macro slot %1 of %2 holds other bytes than were sent (first difference "
                                                 "at byte %3); send it again")
                                      .arg(slot)
                                      .arg(s.mouseName())
                                      .arg(difference));
    // Even a verified slot fails with ExitDevice when steps were dropped to fit, because the mouse
    // holds a shortened macro.
    if (!dropped.isEmpty()) {
        s.json().insert(QStringLiteral("dropped"), QJsonArray::fromStringList(dropped));
        return s.fail(ExitDevice, QStringLiteral("'%1' does not fit the %2 bytes of macro slot %3: the mouse holds it without "
                                                 "%4")
                                      .arg(name, QString::number(Controller::kMouseMacroBytes), QString::number(slot),
                                           dropped.join(QLatin1String(", "))));
    }
    s.line(QStringLiteral("'%1' placed in macro slot %2 of %3 and read back").arg(name, QString::number(slot), s.mouseName()));
    return ExitOk;
}

} // namespace

// Dispatches macro list, show or send. Each checks its word count, and send also checks its slot,
// before the session is opened.
int cmdMacro(Session &s)
{
    const QStringList &words = s.options().words;
    const QString sub = words.value(1);
    if (sub == QLatin1String("list")) {
        if (words.size() != 2)
            return s.fail(ExitUsage, QStringLiteral("macro list takes no arguments"));
        if (const int code = s.open())
            return code;
        return macroList(s);
    }
    // --names is refused for every subcommand except list.
    if (s.options().flags.contains(QStringLiteral("names")))
        return s.fail(ExitUsage, QStringLiteral("--names belongs to macro list"));
    if (sub == QLatin1String("show")) {
        if (words.size() != 3)
            return s.fail(ExitUsage, QStringLiteral("macro show takes a macro name"));
        if (const int code = s.open())
            return code;
        return macroShow(s, words[2]);
    }
    if (sub == QLatin1String("send")) {
        if (words.size() != 4)
            return s.fail(ExitUsage, QStringLiteral("macro send takes a macro name and a slot"));
        int slot = 0;
        // Slots 1 to 12 are accepted, and a bad slot is rejected before the session is opened.
        if (!parseNumber(words[3], 1, 12, &slot))
            return s.fail(ExitUsage, QStringLiteral("'%1' is not a macro slot: the mouse has slots 1 to 12").arg(words[3]));
        if (const int code = s.open())
            return code;
        return macroSend(s, words[2], slot);
    }
    return s.fail(ExitUsage, sub.isEmpty() ? QStringLiteral("macro needs list, show or send")
                                           : QStringLiteral("'%1' is not a macro command: give list, show or send").arg(sub));
}

} // namespace r5ctl
