// r5ctl info, rate, dpi and light.
#include "cli_commands_shared.h"
#include "cli_session.h"
#include "controller.h"
#include "hid_thread.h"
#include "mouse_values.h"


namespace r5ctl {

using namespace MouseValues;

// ---- info --------------------------------------------------------------------

namespace {

// Reports the keyboard from row 0 of rows. It records the name, then one of four states: not
// attached, demo, failed (with a reason) or connected (with firmware). Each state also prints one
// line, and cmdInfo stores the returned object under "keyboard".
QJsonObject keyboardInfo(Session &s, const QList<DeviceEntry> &rows)
{
    QJsonObject info;
    info.insert(QStringLiteral("name"), s.keyboardName());
    // With no rows there is nothing to search, so an empty list stands for "not attached" without
    // calling find.
    const QList<FoundDevice> found = rows.isEmpty() ? QList<FoundDevice>() : s.find(rows[0]);
    if (found.isEmpty()) {
        info.insert(QStringLiteral("state"), QStringLiteral("not attached"));
        s.line(QStringLiteral("Keyboard: not attached"));
        return info;
    }
    // The link talks to the row it searches, the mouse's; the keyboard is
    // reached by a link of its own whose searched row describes it, with the
    // keyboard's own secrecy code.
    Hid_Thread keyboard(&s.backend());
    // The link is a local object, separate from the session's mouse link, and it shares the
    // session's backend and trace.
    keyboard.setTrace(s.trace().get());
    // The keyboard's code is read once here and then captured by value in the settings lambda
    // below.
    const QString code = s.controller().config().secrecyCode(0);
    // Both halves of each settings pair carry the same keyboard name and code, so either device
    // the link selects gets identical settings. The lambda captures s by reference and is used
    // only while this function runs.
    keyboard.setSettingsSource([&s, code] { return LinkSettings{{s.keyboardName(), s.keyboardName()}, {code, code}}; });
    keyboard.discoverDevices({rows[0], rows[0]});
    // Whether traffic is scrambled is looked up in the device table resource at
    // DeviceTable::resourcePath, not taken from the session.
    keyboard.setEncode(DeviceTable::isEncode(QString::fromLatin1(DeviceTable::resourcePath)));
    // Index 1 picks the second entry of the pair given to discoverDevices, which is again rows[0],
    // so the keyboard row is used either way.
    keyboard.swichCurDevice(1);
    if (keyboard.isDemo()) {
        info.insert(QStringLiteral("state"), QStringLiteral("demo"));
        s.line(QStringLiteral("Keyboard: demo mode (common/sCode0 is the demo code)"));
    } else if (!keyboard.isConnected()) {
        // An empty lastOpenError means the device opened but failed the link check, so a generic
        // reason takes its place.
        const QString reason = keyboard.lastOpenError().isEmpty() ? QStringLiteral("it did not answer the link check")
                                                                  : keyboard.lastOpenError();
        info.insert(QStringLiteral("state"), QStringLiteral("failed"));
        info.insert(QStringLiteral("reason"), reason);
        s.line(QStringLiteral("Keyboard: attached, but %1").arg(reason));
    } else {
        QString version;
        // The firmware query fills version, and whatever it holds afterwards is recorded and
        // printed.
        keyboard.hid_80H_GetFWVersion(version);
        info.insert(QStringLiteral("state"), QStringLiteral("connected"));
        info.insert(QStringLiteral("firmware"), version);
        s.line(QStringLiteral("Keyboard: %1, firmware %2").arg(s.keyboardName(), version));
    }
    // Waits, with a limit of 10000, for the link to go idle before the stack-owned Hid_Thread is
    // destroyed on return. The not-attached case returns before the link exists and so never
    // reaches this wait.
    keyboard.waitForIdle(10000);
    return info;
}

} // namespace

// Prints the data folder, every device row with the interfaces found for it, then the mouse and
// the keyboard, filling the matching JSON keys. The return value comes from the mouse connection
// or its queries, never from the keyboard.
int cmdInfo(Session &s)
{
    // words holds the command word itself, so exactly one word means no arguments.
    if (s.options().words.size() != 1)
        return s.fail(ExitUsage, QStringLiteral("info takes no arguments"));
    // A nonzero code from open is a failure already reported, so it is passed straight back.
    if (const int code = s.open())
        return code;
    s.line(QStringLiteral("Data folder: %1").arg(s.modulesDir()));

    const QList<DeviceEntry> rows = s.deviceRows();
    const QStringList names = s.controller().config().productNames();
    QJsonArray devices;
    for (int i = 0; i < rows.size(); ++i) {
        const DeviceEntry &row = rows[i];
        // Row type 0 is shown as keyboard and 1 as mouse; any other type is shown by number, so
        // type 2 prints "type 2".
        const QString kind = row.type == 0 ? QStringLiteral("keyboard")
                             : row.type == 1 ? QStringLiteral("mouse")
                                             : QStringLiteral("type %1").arg(row.type);
        // Each id is two zero-padded, four-digit, lowercase hex fields, so vid 0x12 with pid 0xab
        // prints "0012:00ab".
        const QString id = QStringLiteral("%1:%2").arg(row.vid, 4, 16, QLatin1Char('0')).arg(row.pid, 4, 16, QLatin1Char('0'));
        // names.value(i) gives an empty name when there are fewer product names than rows.
        QJsonObject device{{"row", i}, {"name", names.value(i)}, {"type", kind}, {"usbId", id}};
        s.line(QStringLiteral("Device %1: %2 (%3, USB id %4)").arg(i).arg(names.value(i), kind, id));
        QJsonArray interfaces;
        // Every interface that find returns is listed. An empty result prints "not found", but the
        // row still goes into the JSON with an empty "found" array.
        const QList<FoundDevice> found = s.find(row);
        for (const FoundDevice &f : found) {
            interfaces.append(QJsonObject{{"physicalDevice", f.physicalDevice},
                                          {"command", f.commandPath},
                                          {"event", f.eventPath}});
            s.line(QStringLiteral("  found %1: command %2, event %3").arg(f.physicalDevice, f.commandPath, f.eventPath));
        }
        if (found.isEmpty())
            s.line(QStringLiteral("  not found"));
        device.insert(QStringLiteral("found"), interfaces);
        devices.append(device);
    }
    s.json().insert(QStringLiteral("devices"), devices);

    QJsonObject mouse{{"name", s.mouseName()}};
    // A failed mouse connection does not stop the report: its reason goes into the JSON and the
    // text, and the keyboard is still reported below. code is what info finally returns.
    int code = s.connectMouse();
    if (code != ExitOk) {
        mouse.insert(QStringLiteral("state"), QStringLiteral("failed"));
        mouse.insert(QStringLiteral("reason"), s.error());
        s.line(QStringLiteral("Mouse: %1").arg(s.error()));
    } else if (s.isDemo()) {
        mouse.insert(QStringLiteral("state"), QStringLiteral("demo"));
        s.line(QStringLiteral("Mouse: demo mode, no device is used"));
    } else {
        // The mark taken before both queries is handed to settle together with the text to report.
        // A nonzero settle code becomes info's result, but the values read are still reported.
        const Session::Mark mark = s.mark();
        const int sensor = s.controller().getSensorType().toInt();
        // The stage count as the sensor page takes it (8 when the read fails),
        // and the table the same read brings.
        uchar stages = 0, table[8] = {};
        // read only decides the stage count. The table bytes are decoded whether or not the query
        // succeeded.
        const bool read = s.link().hid_91H_GetDPISet(stages, table);
        code = s.settle(mark, QStringLiteral("did not answer the sensor and DPI queries"));
        const int stageCount = read ? stages : 8;
        QList<int> held;
        QJsonArray heldJson;
        // decodeDpi maps each of the 8 held bytes using the sensor model. A negative result means
        // the byte has no known DPI, and it is written as JSON null.
        for (uchar byte : table) {
            held << decodeDpi(sensor, byte);
            heldJson.append(held.last() < 0 ? QJsonValue() : QJsonValue(held.last()));
        }
        mouse.insert(QStringLiteral("state"), QStringLiteral("connected"));
        // Records whether the mouse link scrambles its traffic.
        mouse.insert(QStringLiteral("scrambled"), s.link().isEncode());
        mouse.insert(QStringLiteral("sensor"), sensor);
        mouse.insert(QStringLiteral("sensorLabel"), sensorLabel(sensor));
        mouse.insert(QStringLiteral("dpiStages"), stageCount);
        // The raw 8 bytes are reported as well, so bytes that decoded to null can still be
        // inspected.
        mouse.insert(QStringLiteral("dpiBytes"), jsonBytes(QByteArray(reinterpret_cast<const char *>(table), 8)));
        mouse.insert(QStringLiteral("dpiValues"), heldJson);
        s.line(QStringLiteral("Mouse: %1, connected").arg(s.mouseName()));
        s.line(QStringLiteral("  sensor: %1 (model %2)").arg(sensorText(sensor)).arg(sensor));
        s.line(QStringLiteral("  DPI stages: %1").arg(stageCount));
        QStringList values;
        // Each stage prints as one word: a held 800 prints as 800, 0 as off, and a negative decode
        // falls back to the raw byte in hex.
        for (int i = 0; i < 8; ++i)
            values << (held[i] == 0 ? QStringLiteral("off")
                       : held[i] < 0 ? QStringLiteral("0x%1").arg(hexByte(table[i]))
                                     : QString::number(held[i]));
        s.line(QStringLiteral("  DPI values held: %1").arg(values.join(' ')));
    }
    s.json().insert(QStringLiteral("mouse"), mouse);
    // The keyboard is checked last, after the mouse queries, and its state never changes code.
    s.json().insert(QStringLiteral("keyboard"), keyboardInfo(s, rows));
    return code;
}

// ---- rate --------------------------------------------------------------------

int cmdRate(Session &s)
{
    const QStringList &words = s.options().words;
    if (words.size() != 2)
        return s.fail(ExitUsage, QStringLiteral("rate takes one value: 125, 250, 500 or 1000"));
    int hz = 0;
    // Parsing is only the first filter: a number in 1..1000000 must also map to a report rate
    // index. A value such as 300 passes parseNumber and still fails unless reportRateIndexForHz
    // returns an index for it.
    const int index = parseNumber(words[1], 1, 1000000, &hz) ? reportRateIndexForHz(hz) : -1;
    if (index < 0)
        return s.fail(ExitUsage, QStringLiteral("'%1' is not a report rate: give 125, 250, 500 or 1000 (Hz)").arg(words[1]));
    int slot = 1;
    // openMouseProfile sets slot to the profile in use. Its nonzero code ends the command before
    // anything is sent.
    if (const int code = openMouseProfile(s, &slot))
        return code;

    Controller &ctl = s.controller();
    const Session::Mark mark = s.mark();
    // The index, not the Hz, picks the byte sent to the mouse and recorded as rateByte.
    const uchar rate = reportRateByte(index);
    ctl.ui_01H_SetReportRate(rate);
    // The JSON and the sent line are written only after settle accepts the mouse's answer to the
    // rate.
    if (const int code = s.settle(mark, QStringLiteral("did not take the report rate")))
        return code;
    s.json().insert(QStringLiteral("rateHz"), hz);
    s.json().insert(QStringLiteral("rateByte"), rate);
    s.json().insert(QStringLiteral("profile"), slot);
    // sentLine prints the text together with the profile slot it went to.
    sentLine(s, QStringLiteral("Report rate %1 Hz (rate byte %2)").arg(hz).arg(rate), slot);
    return ExitOk;
}

// ---- dpi ---------------------------------------------------------------------

int cmdDpi(Session &s)
{
    const QStringList &words = s.options().words;
    // words[0] is the command word, so 2 to 1 + kDpiStages words give 1 to kDpiStages stage
    // values.
    if (words.size() < 2 || words.size() > 1 + kDpiStages)
        return s.fail(ExitUsage, QStringLiteral("dpi takes the values of 1 to 8 stages"));
    QList<int> values;
    for (int i = 1; i < words.size(); ++i) {
        int value = 0;
        // "off" in any letter case stays 0. Anything else must parse in 0..1000000, so "0" also
        // means off.
        if (words[i].compare(QLatin1String("off"), Qt::CaseInsensitive) != 0 && !parseNumber(words[i], 0, 1000000, &value))
            return s.fail(ExitUsage, QStringLiteral("'%1' is not a DPI value").arg(words[i]));
        values << value;
    }
    // Missing stages are padded as off, so values always has kDpiStages entries. For example, "dpi
    // 800 1600" becomes 800, 1600 and six zeros.
    while (values.size() < kDpiStages)
        values << 0;
    if (!std::any_of(values.begin(), values.end(), [](int v) { return v != 0; }))
        return s.fail(ExitUsage, QStringLiteral("every DPI stage is off: at least one stage needs a DPI value"));
    int stage = 0;
    // stage stays 0 when --stage is absent, and the checks below treat 0 as "leave the current
    // stage alone".
    const auto stageOption = s.options().values.constFind(QStringLiteral("stage"));
    if (stageOption != s.options().values.constEnd() && !parseNumber(*stageOption, 1, kDpiStages, &stage))
        return s.fail(ExitUsage, QStringLiteral("--stage takes a stage 1 to 8, not '%1'").arg(*stageOption));
    int slot = 1;
    if (const int code = openMouseProfile(s, &slot))
        return code;

    // The values are checked against the sensor this mouse has.
    Controller &ctl = s.controller();
    // Not const: it is taken again before the writes, so the second settle judges only them.
    Session::Mark mark = s.mark();
    const int sensor = ctl.getSensorType().toInt();
    // The stage count comes from the mouse, not from how many values were given. It limits which
    // stages may be on.
    const int stageCount = ctl.ui_91H_SyncDPI();
    if (const int code = s.settle(mark, QStringLiteral("did not answer the sensor and DPI queries")))
        return code;
    // An empty label means the sensor model is unknown to the value tables, so no DPI can be
    // checked or encoded.
    if (sensorLabel(sensor).isEmpty())
        return s.fail(ExitDevice, QStringLiteral("%1 reports sensor model %2, for which no DPI values are known")
                                      .arg(s.mouseName())
                                      .arg(sensor));
    for (int i = 0; i < kDpiStages; ++i) {
        // Every value, zeros included, must be offered by the sensor, and the error lists the
        // sensor's whole menu.
        if (!offersDpi(sensor, values[i])) {
            QStringList menu;
            for (int v : dpiMenu(sensor))
                menu << QString::number(v);
            return s.fail(ExitUsage, QStringLiteral("%1 DPI is not offered by the %2 sensor of %3; it offers %4, "
                                                    "and 0 (off) for a stage that is off")
                                         .arg(values[i])
                                         .arg(sensorLabel(sensor), s.mouseName(), menu.join(' ')));
        }
        // Stages past the mouse's count must be off. With 4 stages, "dpi 400 800 1600 3200 6400"
        // fails at stage 5.
        if (i >= stageCount && values[i] != 0)
            return s.fail(ExitUsage, QStringLiteral("%1 has %2 DPI stages: stage %3 can only be off (0)")
                                         .arg(s.mouseName())
                                         .arg(stageCount)
                                         .arg(i + 1));
    }
    // parseNumber already bounded stage to kDpiStages; this narrows it to the mouse's own count.
    if (stage > stageCount)
        return s.fail(ExitUsage, QStringLiteral("%1 has %2 DPI stages: --stage takes 1 to %2").arg(s.mouseName()).arg(stageCount));
    if (stage > 0 && values[stage - 1] == 0)
        return s.fail(ExitUsage, QStringLiteral("stage %1 is off: --stage must name a stage with a DPI value").arg(stage));

    QByteArray encoded;
    // Each value becomes one byte from encodeDpi for this sensor, so encoded holds exactly
    // kDpiStages bytes.
    for (int v : std::as_const(values))
        encoded.append(char(encodeDpi(sensor, v)));
    mark = s.mark();
    // The mouse's stage count, the encoded bytes and the plain values (as variants) are passed in
    // one call.
    ctl.ui_11H_SetDPISet(uchar(stageCount), Controller::toList(reinterpret_cast<const uchar *>(encoded.constData()), kDpiStages),
                         Controller::toVariants(values));
    // The current stage is set only with --stage. It is sent after the stage table and judged by
    // the same settle as the table.
    if (stage > 0)
        ctl.ui_0BH_SetCurrentDPIStage(uchar(stage));
    if (const int code = s.settle(mark, QStringLiteral("did not take the DPI stages")))
        return code;

    s.json().insert(QStringLiteral("sensor"), sensor);
    s.json().insert(QStringLiteral("sensorLabel"), sensorLabel(sensor));
    s.json().insert(QStringLiteral("dpiStages"), stageCount);
    s.json().insert(QStringLiteral("values"), jsonInts(values));
    s.json().insert(QStringLiteral("bytes"), jsonBytes(encoded));
    if (stage > 0)
        s.json().insert(QStringLiteral("stage"), stage);
    s.json().insert(QStringLiteral("profile"), slot);
    QString what = QStringLiteral("DPI %1 (%2 bytes %3, %4 stages)")
                       .arg(dpiText(values), sensorLabel(sensor), hex(encoded))
                       .arg(stageCount);
    if (stage > 0)
        what += QStringLiteral(", current stage %1").arg(stage);
    sentLine(s, what, slot);
    return ExitOk;
}

// ---- light -------------------------------------------------------------------

int cmdLight(Session &s)
{
    const QStringList &words = s.options().words;
    if (words.size() != 2)
        return s.fail(ExitUsage, QStringLiteral("light takes one effect: off, static, breathing or neon"));
    // The effect number is the position of the lowercased word in effectNames, so "Static" and
    // "static" both match.
    const int effect = effectNames().indexOf(words[1].toLower());
    if (effect < 0)
        return s.fail(ExitUsage, QStringLiteral("'%1' is not a lighting effect: give off, static, breathing or neon").arg(words[1]));
    // -1 marks a slider not given on the command line; given values lie in 0..kSliderMax.
    int given[2] = {-1, -1};
    const char *sliders[2] = {"brightness", "speed"};
    for (int i = 0; i < 2; ++i) {
        const auto it = s.options().values.constFind(QLatin1String(sliders[i]));
        // Each slider is looked up under its option name, and a value outside 0..kSliderMax stops
        // the command before the profile is opened.
        if (it != s.options().values.constEnd() && !parseNumber(*it, 0, kSliderMax, &given[i]))
            return s.fail(ExitUsage, QStringLiteral("--%1 takes 0 to 7, not '%2'").arg(QLatin1String(sliders[i]), *it));
    }
    int slot = 1;
    if (const int code = openMouseProfile(s, &slot))
        return code;

    Controller &ctl = s.controller();
    // Sliders not given stay where the profile has them, as on the page.
    const QVariantList stored = ctl.ui_8DH_GetRGBLedEffect();
    // A stored list of exactly three items is read as effect, brightness and speed, with the
    // sliders clamped into 0..kSliderMax (a stored -2 becomes 0). Any other shape leaves both
    // sliders at kSliderMax.
    int brightness = stored.size() == 3 ? qBound(0, stored[1].toInt(), kSliderMax) : kSliderMax;
    int speed = stored.size() == 3 ? qBound(0, stored[2].toInt(), kSliderMax) : kSliderMax;
    if (given[0] >= 0)
        brightness = given[0];
    if (given[1] >= 0)
        speed = given[1];
    // The notes only warn: a slider the chosen effect ignores is still stored with it.
    if (given[0] >= 0 && (effect == EffectBreathing || effect == EffectNeon))
        s.note(QStringLiteral("%1 light does not use the brightness; it is recorded all the same").arg(effectName(effect)));
    if (given[1] >= 0 && (effect == EffectOff || effect == EffectStatic))
        s.note(QStringLiteral("%1 light does not use the speed; it is recorded all the same").arg(effectName(effect)));

    // Both sliders are folded into option1 whatever the effect; option2 is always
    // kLightingOption2.
    const uchar option1 = lightingOption1(effect, brightness, speed);
    const Session::Mark mark = s.mark();
    // The list passed last carries the effect and both sliders, the same three-item shape that is
    // read back above.
    ctl.ui_0DH_SetRGBLedEffect(uchar(effect), option1, kLightingOption2, QVariantList{effect, brightness, speed});
    if (const int code = s.settle(mark, QStringLiteral("did not take the lighting")))
        return code;

    // The JSON reports the sliders as sent, after any fallback to the stored values.
    s.json().insert(QStringLiteral("effect"), effectName(effect));
    s.json().insert(QStringLiteral("brightness"), brightness);
    s.json().insert(QStringLiteral("speed"), speed);
    s.json().insert(QStringLiteral("option1"), option1);
    s.json().insert(QStringLiteral("option2"), kLightingOption2);
    s.json().insert(QStringLiteral("profile"), slot);
    sentLine(s, QStringLiteral("Lighting %1, brightness %2, speed %3 (options %4, %5)")
                    .arg(effectName(effect))
                    .arg(brightness)
                    .arg(speed)
                    .arg(option1)
                    .arg(kLightingOption2),
             slot);
    return ExitOk;
}

} // namespace r5ctl
