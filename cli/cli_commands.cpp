/*
 * Runs the r5ctl commands info, rate, dpi, light, macro, profile and apply through a Session that
 * holds the parsed words, options and flags, opens the data folder and the device link, and
 * collects printed lines and a JSON object. Each handler first checks the form of its arguments,
 * then calls s.open() and, for mouse settings, connectMouse and ui_02H_SetCurrentProfile, so a
 * malformed command never reaches the device. Writes to the mouse are framed by s.mark() and
 * s.settle(), which turns a failed exchange into a nonzero exit code that the handlers mostly
 * return at once. apply and macro send then read the mouse back and compare its bytes with what
 * was built. The small helpers turn bytes, DPI lists and slot numbers into the hex, JSON and P01
 * to P10 forms the commands share.
 */
#include "cli_session.h"

#include "controller.h"
#include "hid_thread.h"
#include "macro_encoder.h"
#include "mouse_values.h"
#include "storage_files.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QSettings>
#include <QTemporaryDir>


namespace r5ctl {

namespace {

using namespace MouseValues;

// Zero-pads to two digits: slot 3 gives P03 and slot 10 gives P10.
QString slotName(int slot) { return QStringLiteral("P%1").arg(slot, 2, 10, QLatin1Char('0')); }

// Only the low byte is kept and the result is upper case: -1 gives FF, 10 gives 0A.
QString hexByte(int byte) { return QStringLiteral("%1").arg(byte & 0xFF, 2, 16, QLatin1Char('0')).toUpper(); }

// Bytes are shown space-separated, as 01 AB for {0x01, 0xAB}; an empty array gives an empty
// string.
QString hex(const QByteArray &bytes)
{
    QStringList parts;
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

// Each char is read as unsigned, so byte 0xFF goes into the JSON as 255, not -1.
QJsonArray jsonBytes(const QByteArray &bytes)
{
    QJsonArray array;
    for (char b : bytes)
        array.append(int(uchar(b)));
    return array;
}

// Turns int lists into the QVariantList form the Controller setters take; ints does the reverse,
// and a variant that is not a number becomes 0 through toInt.
QVariantList variants(const QList<int> &values)
{
    QVariantList list;
    for (int v : values)
        list << v;
    return list;
}

QList<int> ints(const QVariantList &values)
{
    QList<int> list;
    for (const QVariant &v : values)
        list << v.toInt();
    return list;
}

// A zero stage is printed as off: {800, 0, 1600} gives 800 off 1600.
QString dpiText(const QList<int> &values)
{
    QStringList parts;
    for (int v : values)
        parts << (v == 0 ? QStringLiteral("off") : QString::number(v));
    return parts.join(' ');
}

// Falls back to the model number when sensorLabel has no name for it, so an unknown model still
// prints as unknown sensor model followed by its number.
QString sensorText(int sensor)
{
    const QString label = sensorLabel(sensor);
    return label.isEmpty() ? QStringLiteral("unknown sensor model %1").arg(sensor) : label;
}

const QStringList &effectNames()
{
    // A name's position in this list is the effect number: cmdLight sends the indexOf of the given
    // word and effectName prints the name at a number, so off is 0 and neon is 3.
    static const QStringList names = {"off", "static", "breathing", "neon"};
    return names;
}

// A number past the end of the list prints as its digits, as effect 7.
QString effectName(int effect) { return effectNames().value(effect, QStringLiteral("effect %1").arg(effect)); }

// --profile SLOT of rate, dpi and light; P01 when not given.
int profileOption(Session &s, int *slot)
{
    *slot = 1;
    // Only a given --profile is parsed; parseNumber's range 1..10 turns 0, 11 or a non-number into
    // a usage error, and otherwise the default of 1 stays in place.
    const auto it = s.options().values.constFind(QStringLiteral("profile"));
    if (it != s.options().values.constEnd() && !parseNumber(*it, 1, 10, slot))
        return s.fail(ExitUsage, QStringLiteral("--profile takes a profile slot 1 to 10 (P01 to P10), not '%1'").arg(*it));
    return ExitOk;
}

int slotArgument(Session &s, const QString &text, int *slot)
{
    // The range is the ten profile slots; the caller receives the failure code from s.fail and
    // passes it on unchanged.
    if (!parseNumber(text, 1, 10, slot))
        return s.fail(ExitUsage, QStringLiteral("'%1' is not a profile slot: give 1 to 10 (P01 to P10)").arg(text));
    return ExitOk;
}

// What every mouse-setting command does first: read --profile, open the
// link, find the mouse, and make that profile the one the settings go to.
int openMouseProfile(Session &s, int *slot)
{
    if (const int code = profileOption(s, slot))
        return code;
    if (const int code = s.open())
        return code;
    if (const int code = s.connectMouse())
        return code;
    // The command line counts slots from 1 and the controller from 0, so --profile 3 selects index
    // 2.
    s.controller().ui_02H_SetCurrentProfile(*slot - 1);
    return 0;
}

// What the mouse receives for a macro, as the macro sender builds it: the
// encoded steps with the repeat count in front, cut or padded to 128 bytes.
QByteArray macroBytes(Controller &ctl, const QString &name, int *encodedLength = nullptr)
{
    // The encoder's output is kept except for its first two bytes, which are overwritten with the
    // library's repeat count, high byte first: a repeat of 300 writes 0x01 then 0x2C.
    QList<uchar> encoded = MacroEncoder::encode(ctl.macros().load(name), 1);
    const uint repeat = ctl.macros().repeatCount(name);
    encoded[0] = uchar((repeat >> 8) & 0xFF);
    encoded[1] = uchar(repeat & 0xFF);
    // The length before cutting lets macroShow warn when a macro encodes to more bytes than the
    // mouse keeps.
    if (encodedLength)
        *encodedLength = int(encoded.size());
    // The array is zero-filled to kMouseMacroBytes first, so a short macro ends in zeros and a
    // long one is cut at that size.
    QByteArray bytes(Controller::kMouseMacroBytes, '\0');
    for (int i = 0; i < bytes.size() && i < encoded.size(); ++i)
        bytes[i] = char(encoded[i]);
    return bytes;
}

// The mouse slot (1..12) a macro is placed in, 0 when none.
int macroSlot(Controller &ctl, const QString &name)
{
    const QVariantList config = ctl.macros().loadConfig(name, 1);
    // Element 0 of the macro's stored config is the zero-based slot; -1 or any value outside 0..11
    // means unplaced, so index 4 gives slot 5 and index 12 gives 0.
    const int index = config.value(0, -1).toInt();
    return index >= 0 && index < 12 ? index + 1 : 0;
}

// Returns the first index where the bytes differ; when one array is a prefix of the other it
// returns the shorter length, so AB against ABC gives 2, and -1 means equal size and content.
int firstDifference(const QByteArray &a, const QByteArray &b)
{
    for (int i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i])
            return i;
    }
    return a.size() == b.size() ? -1 : int(qMin(a.size(), b.size()));
}

void sentLine(Session &s, const QString &what, int slot)
{
    // The wording follows s.isDemo(): in demo mode the line says the setting was recorded with
    // nothing sent, otherwise it names the mouse as well as the slot.
    if (s.isDemo())
        s.line(QStringLiteral("%1, recorded in %2 (demo mode: nothing sent)").arg(what, slotName(slot)));
    else
        s.line(QStringLiteral("%1, sent to %2 and recorded in %3").arg(what, s.mouseName(), slotName(slot)));
}

} // namespace

// ---- info --------------------------------------------------------------------

namespace {

QJsonObject keyboardInfo(Session &s, const QList<DeviceEntry> &rows)
{
    QJsonObject info;
    info.insert(QStringLiteral("name"), s.keyboardName());
    // rows[0] is taken as the keyboard's row; with no rows, or when nothing matches that row, the
    // keyboard is reported as not attached and no link is opened.
    const QList<FoundDevice> found = rows.isEmpty() ? QList<FoundDevice>() : s.find(rows[0]);
    if (found.isEmpty()) {
        info.insert(QStringLiteral("state"), QStringLiteral("not attached"));
        s.line(QStringLiteral("Keyboard: not attached"));
        return info;
    }
    // The link talks to the row it searches, the mouse's; the keyboard is
    // reached by a link of its own whose searched row describes it, with the
    // keyboard's own secrecy code.
    QTemporaryDir dir;
    // The temporary folder and the config file in it are removed when dir goes out of scope at
    // return, which happens after keyboard, declared later, has been destroyed.
    const QString config = dir.filePath(QStringLiteral("apConfig.bin"));
    {
        // The QSettings lives only in this block, so its values are written to the file when it is
        // destroyed, before setConfigPath hands the file to the keyboard link.
        QSettings settings(config, QSettings::IniFormat);
        settings.setValue(QStringLiteral("common/sCode1"), s.controller().config().secrecyCode(0));
        // Two names to match the two copies of rows[0] given to discoverDevices, so whichever
        // entry swichCurDevice(1) selects describes the keyboard.
        settings.setValue(QStringLiteral("common/product_name"), QStringList{s.keyboardName(), s.keyboardName()});
    }
    Hid_Thread keyboard(&s.backend());
    keyboard.setTrace(s.trace().get());
    keyboard.setConfigPath(config);
    keyboard.discoverDevices({rows[0], rows[0]});
    keyboard.setEncode(DeviceTable::isEncode(QString::fromLatin1(DeviceTable::resourcePath)));
    keyboard.swichCurDevice(1);
    // The outcome is one of three: demo, attached but not answering, or connected with its
    // firmware version read.
    if (keyboard.isDemo()) {
        info.insert(QStringLiteral("state"), QStringLiteral("demo"));
        s.line(QStringLiteral("Keyboard: demo mode (common/sCode0 is the demo code)"));
    } else if (!keyboard.isConnected()) {
        // An empty lastOpenError still yields a reason, so the failed state always carries text.
        const QString reason = keyboard.lastOpenError().isEmpty() ? QStringLiteral("it did not answer the link check")
                                                                  : keyboard.lastOpenError();
        info.insert(QStringLiteral("state"), QStringLiteral("failed"));
        info.insert(QStringLiteral("reason"), reason);
        s.line(QStringLiteral("Keyboard: attached, but %1").arg(reason));
    } else {
        QString version;
        keyboard.hid_80H_GetFWVersion(version);
        info.insert(QStringLiteral("state"), QStringLiteral("connected"));
        info.insert(QStringLiteral("firmware"), version);
        s.line(QStringLiteral("Keyboard: %1, firmware %2").arg(s.keyboardName(), version));
    }
    // Waits up to 10000 for the keyboard link to go idle before keyboard is destroyed at return.
    keyboard.waitForIdle(10000);
    return info;
}

} // namespace

int cmdInfo(Session &s)
{
    // info lists every device row, then the mouse, then the keyboard; it takes no words after its
    // name.
    if (s.options().words.size() != 1)
        return s.fail(ExitUsage, QStringLiteral("info takes no arguments"));
    if (const int code = s.open())
        return code;
    s.line(QStringLiteral("Data folder: %1").arg(s.modulesDir()));

    const QList<DeviceEntry> rows = s.deviceRows();
    const QStringList names = s.controller().config().productNames();
    QJsonArray devices;
    for (int i = 0; i < rows.size(); ++i) {
        const DeviceEntry &row = rows[i];
        // Row type 0 is a keyboard and 1 a mouse; any other number is printed as it is.
        const QString kind = row.type == 0 ? QStringLiteral("keyboard")
                             : row.type == 1 ? QStringLiteral("mouse")
                                             : QStringLiteral("type %1").arg(row.type);
        // VID and PID are four lowercase hex digits each, zero-padded: 0x1a and 0x2b give
        // 001a:002b.
        const QString id = QStringLiteral("%1:%2").arg(row.vid, 4, 16, QLatin1Char('0')).arg(row.pid, 4, 16, QLatin1Char('0'));
        QJsonObject device{{"row", i}, {"name", names.value(i)}, {"type", kind}, {"usbId", id}};
        s.line(QStringLiteral("Device %1: %2 (%3, USB id %4)").arg(i).arg(names.value(i), kind, id));
        QJsonArray interfaces;
        // Every interface found for the row is listed; a row with none prints not found and gets
        // an empty found array.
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
    // A failed mouse connection does not end info: the error is recorded, the keyboard is still
    // probed, and this code becomes the exit code.
    int code = s.connectMouse();
    if (code != ExitOk) {
        mouse.insert(QStringLiteral("state"), QStringLiteral("failed"));
        mouse.insert(QStringLiteral("reason"), s.error());
        s.line(QStringLiteral("Mouse: %1").arg(s.error()));
    } else if (s.isDemo()) {
        mouse.insert(QStringLiteral("state"), QStringLiteral("demo"));
        s.line(QStringLiteral("Mouse: demo mode, no device is used"));
    } else {
        const Session::Mark mark = s.mark();
        // Sensor and DPI are read inside one mark; settle's code is kept rather than returned, so
        // what was read is still printed.
        const int sensor = s.controller().getSensorType().toInt();
        // The stage count as the sensor page takes it (8 when the read fails),
        // and the table the same read brings.
        uchar stages = 0, table[8] = {};
        const bool read = s.link().hid_91H_GetDPISet(stages, table);
        code = s.settle(mark, QStringLiteral("did not answer the sensor and DPI queries"));
        const int stageCount = read ? stages : 8;
        QList<int> held;
        QJsonArray heldJson;
        // The table starts zeroed, so a failed read decodes eight zero bytes; a byte decodeDpi
        // cannot place (negative) becomes null in the JSON and its hex in the text line, and 0
        // prints as off.
        for (uchar byte : table) {
            held << decodeDpi(sensor, byte);
            heldJson.append(held.last() < 0 ? QJsonValue() : QJsonValue(held.last()));
        }
        mouse.insert(QStringLiteral("state"), QStringLiteral("connected"));
        mouse.insert(QStringLiteral("scrambled"), s.link().isEncode());
        mouse.insert(QStringLiteral("sensor"), sensor);
        mouse.insert(QStringLiteral("sensorLabel"), sensorLabel(sensor));
        mouse.insert(QStringLiteral("dpiStages"), stageCount);
        mouse.insert(QStringLiteral("dpiBytes"), jsonBytes(QByteArray(reinterpret_cast<const char *>(table), 8)));
        mouse.insert(QStringLiteral("dpiValues"), heldJson);
        s.line(QStringLiteral("Mouse: %1, connected").arg(s.mouseName()));
        s.line(QStringLiteral("  sensor: %1 (model %2)").arg(sensorText(sensor)).arg(sensor));
        s.line(QStringLiteral("  DPI stages: %1").arg(stageCount));
        QStringList values;
        for (int i = 0; i < 8; ++i)
            values << (held[i] == 0 ? QStringLiteral("off")
                       : held[i] < 0 ? QStringLiteral("0x%1").arg(hexByte(table[i]))
                                     : QString::number(held[i]));
        s.line(QStringLiteral("  DPI values held: %1").arg(values.join(' ')));
    }
    s.json().insert(QStringLiteral("mouse"), mouse);
    s.json().insert(QStringLiteral("keyboard"), keyboardInfo(s, rows));
    // The keyboard probe never changes this code; only the mouse connection and its queries do.
    return code;
}

// ---- rate --------------------------------------------------------------------

int cmdRate(Session &s)
{
    const QStringList &words = s.options().words;
    if (words.size() != 2)
        return s.fail(ExitUsage, QStringLiteral("rate takes one value: 125, 250, 500 or 1000"));
    int hz = 0;
    // A word that is not a number from 1 to 1000000, and a number reportRateIndexForHz has no
    // index for, both give -1 and the same usage error.
    const int index = parseNumber(words[1], 1, 1000000, &hz) ? reportRateIndexForHz(hz) : -1;
    if (index < 0)
        return s.fail(ExitUsage, QStringLiteral("'%1' is not a report rate: give 125, 250, 500 or 1000 (Hz)").arg(words[1]));
    int slot = 1;
    if (const int code = openMouseProfile(s, &slot))
        return code;

    Controller &ctl = s.controller();
    const Session::Mark mark = s.mark();
    // The mouse takes a rate byte, not Hz; both go into the JSON so the mapping can be checked.
    const uchar rate = reportRateByte(index);
    ctl.ui_01H_SetReportRate(rate);
    if (const int code = s.settle(mark, QStringLiteral("did not take the report rate")))
        return code;
    s.json().insert(QStringLiteral("rateHz"), hz);
    s.json().insert(QStringLiteral("rateByte"), rate);
    s.json().insert(QStringLiteral("profile"), slot);
    sentLine(s, QStringLiteral("Report rate %1 Hz (rate byte %2)").arg(hz).arg(rate), slot);
    return ExitOk;
}

// ---- dpi ---------------------------------------------------------------------

int cmdDpi(Session &s)
{
    const QStringList &words = s.options().words;
    // One to kDpiStages values are accepted; the extra word counted is the command word itself.
    if (words.size() < 2 || words.size() > 1 + kDpiStages)
        return s.fail(ExitUsage, QStringLiteral("dpi takes the values of 1 to 8 stages"));
    QList<int> values;
    for (int i = 1; i < words.size(); ++i) {
        int value = 0;
        // off in any letter case stands for 0, and numbers must lie in 0..1000000; the check
        // against the sensor comes later, once the mouse is connected.
        if (words[i].compare(QLatin1String("off"), Qt::CaseInsensitive) != 0 && !parseNumber(words[i], 0, 1000000, &value))
            return s.fail(ExitUsage, QStringLiteral("'%1' is not a DPI value").arg(words[i]));
        values << value;
    }
    // Missing stages are filled with off: dpi 800 1600 becomes 800, 1600 and six zeros.
    while (values.size() < kDpiStages)
        values << 0;
    int stage = 0;
    const auto stageOption = s.options().values.constFind(QStringLiteral("stage"));
    // stage stays 0 when --stage is absent, and 0 later means no current stage is sent.
    if (stageOption != s.options().values.constEnd() && !parseNumber(*stageOption, 1, kDpiStages, &stage))
        return s.fail(ExitUsage, QStringLiteral("--stage takes a stage 1 to 8, not '%1'").arg(*stageOption));
    int slot = 1;
    if (const int code = openMouseProfile(s, &slot))
        return code;

    // The values are checked against the sensor this mouse has.
    Controller &ctl = s.controller();
    Session::Mark mark = s.mark();
    const int sensor = ctl.getSensorType().toInt();
    // The sensor model and the mouse's stage count, as ui_91H_SyncDPI returns it, are both needed
    // before the values can be judged.
    const int stageCount = ctl.ui_91H_SyncDPI();
    if (const int code = s.settle(mark, QStringLiteral("did not answer the sensor and DPI queries")))
        return code;
    if (sensorLabel(sensor).isEmpty())
        return s.fail(ExitDevice, QStringLiteral("%1 reports sensor model %2, for which no DPI values are known")
                                      .arg(s.mouseName())
                                      .arg(sensor));
    // Each of the eight values must be offered by the sensor, and each stage at or past the
    // mouse's stage count must be 0: with 4 stages, a fifth value of 800 fails.
    for (int i = 0; i < kDpiStages; ++i) {
        if (!offersDpi(sensor, values[i])) {
            QStringList menu;
            for (int v : dpiMenu(sensor))
                menu << QString::number(v);
            return s.fail(ExitUsage, QStringLiteral("%1 DPI is not offered by the %2 sensor of %3; it offers %4, "
                                                    "and 0 (off) for a stage that is off")
                                         .arg(values[i])
                                         .arg(sensorLabel(sensor), s.mouseName(), menu.join(' ')));
        }
        if (i >= stageCount && values[i] != 0)
            return s.fail(ExitUsage, QStringLiteral("%1 has %2 DPI stages: stage %3 can only be off (0)")
                                         .arg(s.mouseName())
                                         .arg(stageCount)
                                         .arg(i + 1));
    }
    // --stage must lie within the mouse's stage count; with 4 stages, --stage 5 fails.
    if (stage > stageCount)
        return s.fail(ExitUsage, QStringLiteral("%1 has %2 DPI stages: --stage takes 1 to %2").arg(s.mouseName()).arg(stageCount));
    // A stage whose value is 0 cannot be made the current one.
    if (stage > 0 && values[stage - 1] == 0)
        return s.fail(ExitUsage, QStringLiteral("stage %1 is off: --stage must name a stage with a DPI value").arg(stage));

    // Each value becomes its sensor-specific byte; all eight bytes are sent, with the values
    // themselves passed alongside as variants.
    QByteArray encoded;
    for (int v : std::as_const(values))
        encoded.append(char(encodeDpi(sensor, v)));
    mark = s.mark();
    ctl.ui_11H_SetDPISet(uchar(stageCount), Controller::toList(reinterpret_cast<const uchar *>(encoded.constData()), kDpiStages),
                         variants(values));
    // The current stage is sent only when --stage was given, after the DPI set and within the same
    // mark.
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
    // Matching is case-insensitive through toLower, and the list position becomes the effect
    // number.
    const int effect = effectNames().indexOf(words[1].toLower());
    if (effect < 0)
        return s.fail(ExitUsage, QStringLiteral("'%1' is not a lighting effect: give off, static, breathing or neon").arg(words[1]));
    // -1 marks a slider that was not given; given values must lie in 0..kSliderMax.
    int given[2] = {-1, -1};
    const char *sliders[2] = {"brightness", "speed"};
    for (int i = 0; i < 2; ++i) {
        const auto it = s.options().values.constFind(QLatin1String(sliders[i]));
        if (it != s.options().values.constEnd() && !parseNumber(*it, 0, kSliderMax, &given[i]))
            return s.fail(ExitUsage, QStringLiteral("--%1 takes 0 to 7, not '%2'").arg(QLatin1String(sliders[i]), *it));
    }
    int slot = 1;
    if (const int code = openMouseProfile(s, &slot))
        return code;

    Controller &ctl = s.controller();
    // Sliders not given stay where the profile has them, as on the page.
    const QVariantList stored = ctl.ui_8DH_GetRGBLedEffect();
    // The profile's effect entry holds effect, brightness and speed; with any other size both
    // sliders fall back to kSliderMax, and stored values are clamped to 0..kSliderMax.
    int brightness = stored.size() == 3 ? qBound(0, stored[1].toInt(), kSliderMax) : kSliderMax;
    int speed = stored.size() == 3 ? qBound(0, stored[2].toInt(), kSliderMax) : kSliderMax;
    if (given[0] >= 0)
        brightness = given[0];
    if (given[1] >= 0)
        speed = given[1];
    // A slider the chosen effect ignores is still sent and stored, with a note rather than an
    // error.
    if (given[0] >= 0 && (effect == EffectBreathing || effect == EffectNeon))
        s.note(QStringLiteral("%1 light does not use the brightness; it is recorded all the same").arg(effectName(effect)));
    if (given[1] >= 0 && (effect == EffectOff || effect == EffectStatic))
        s.note(QStringLiteral("%1 light does not use the speed; it is recorded all the same").arg(effectName(effect)));

    // option1 is derived from the effect and both sliders; option2 is always the fixed
    // kLightingOption2.
    const uchar option1 = lightingOption1(effect, brightness, speed);
    const Session::Mark mark = s.mark();
    ctl.ui_0DH_SetRGBLedEffect(uchar(effect), option1, kLightingOption2, QVariantList{effect, brightness, speed});
    if (const int code = s.settle(mark, QStringLiteral("did not take the lighting")))
        return code;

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

// ---- macro -------------------------------------------------------------------

namespace {

QJsonObject describeStep(const QString &step)
{
    // A step is its value followed by a tag of tagLength characters; a step shorter than the tag,
    // or with an unknown tag, is reported whole as other.
    const QString tag = step.right(MacroLibrary::tagLength);
    const QString value = step.left(step.size() - MacroLibrary::tagLength);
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

int macroList(Session &s)
{
    Controller &ctl = s.controller();
    // --names prints bare names, one per line, and no line at all when the library is empty; the
    // JSON list always carries slot, repeat and steps.
    const bool namesOnly = s.options().flags.contains(QStringLiteral("names"));
    QJsonArray list;
    for (const QString &name : ctl.macros().names()) {
        const int slot = macroSlot(ctl, name);
        const int repeat = int(ctl.macros().repeatCount(name));
        const int steps = int(ctl.macros().load(name).size());
        // A macro without a slot has null as its slot in the JSON.
        list.append(QJsonObject{{"name", name}, {"slot", slot > 0 ? QJsonValue(slot) : QJsonValue()},
                                {"repeat", repeat}, {"steps", steps}});
        if (namesOnly)
            s.line(printableName(name));
        else
            s.line(QStringLiteral("%1  %2 steps, repeat %3%4")
                       .arg(printableName(name), QString::number(steps), QString::number(repeat),
                            slot > 0 ? QStringLiteral(", in slot %1").arg(slot) : QString()));
    }
    if (list.isEmpty() && !namesOnly)
        s.line(QStringLiteral("No macros in %1/macro").arg(s.modulesDir()));
    s.json().insert(QStringLiteral("macros"), list);
    return ExitOk;
}

int macroShow(Session &s, const QString &name)
{
    Controller &ctl = s.controller();
    if (!ctl.macros().exists(name))
        return macroMissing(s, name);
    const int slot = macroSlot(ctl, name);
    const int repeat = int(ctl.macros().repeatCount(name));
    QJsonArray steps;
    s.line(QStringLiteral("%1: repeat %2%3")
               .arg(name, QString::number(repeat), slot > 0 ? QStringLiteral(", in slot %1").arg(slot) : QString()));
    for (const QString &step : ctl.macros().load(name)) {
        const QJsonObject d = describeStep(step);
        steps.append(d);
        const QString action = d.value("action").toString();
        // Delays print with ms; press, release and other steps print their action and value.
        s.line(action == QLatin1String("delay") ? QStringLiteral("  delay %1 ms").arg(d.value("value").toString())
                                                : QStringLiteral("  %1 %2").arg(action, d.value("value").toString()));
    }
    int length = 0;
    const QByteArray bytes = macroBytes(ctl, name, &length);
    // Only the first kMouseMacroBytes reach the mouse, so a longer encoding loses its tail and the
    // note reports both lengths.
    if (length > bytes.size())
        s.note(QStringLiteral("'%1' encodes to %2 bytes; the mouse keeps the first %3, without the end mark")
                   .arg(name, QString::number(length), QString::number(bytes.size())));
    // Printed bytes stop at the encoded length, so the zero padding is not shown; the JSON carries
    // the full padded array.
    s.line(QStringLiteral("  bytes: %1").arg(hex(bytes.left(qMin(length, int(bytes.size()))))));
    s.json().insert(QStringLiteral("name"), name);
    s.json().insert(QStringLiteral("slot"), slot > 0 ? QJsonValue(slot) : QJsonValue());
    s.json().insert(QStringLiteral("repeat"), repeat);
    s.json().insert(QStringLiteral("steps"), steps);
    s.json().insert(QStringLiteral("encodedLength"), length);
    s.json().insert(QStringLiteral("bytes"), jsonBytes(bytes));
    return ExitOk;
}

int macroSend(Session &s, const QString &name, int slot)
{
    Controller &ctl = s.controller();
    if (!ctl.macros().exists(name))
        return macroMissing(s, name);
    // The macro must exist in the library before the mouse is connected, so a wrong name fails
    // without any device exchange.
    if (const int code = s.connectMouse())
        return code;

    // A slot holds one macro: whichever was placed there before is now free.
    for (const QString &other : ctl.macros().names()) {
        if (other != name && macroSlot(ctl, other) == slot) {
            ctl.setMacroIniConfig(other, QVariantList{-1, 1});
            s.note(QStringLiteral("'%1' no longer holds slot %2").arg(other, QString::number(slot)));
        }
    }
    // Placed as the button page places it: the binding first, then the bytes.
    ctl.setMacroIniConfig(name, QVariantList{slot - 1, int(ctl.macros().repeatCount(name))});
    Session::Mark mark = s.mark();
    // The slot here is 1-based, as given on the command line; the binding above stores slot - 1.
    ctl.ui_13H_SetMacroKey(slot, name);
    if (const int code = s.settle(mark, QStringLiteral("did not take the macro")))
        return code;
    s.json().insert(QStringLiteral("name"), name);
    s.json().insert(QStringLiteral("slot"), slot);
    // Demo mode ends after the placement, with nothing to read back.
    if (s.isDemo()) {
        s.line(QStringLiteral("'%1' placed in macro slot %2 (demo mode: nothing sent)").arg(name, QString::number(slot)));
        return ExitOk;
    }

    mark = s.mark();
    // The held bytes are fixed to kMouseMacroBytes, the same length macroBytes pads to, so a
    // matching macro compares equal byte for byte.
    const QByteArray held = Controller::toBytes(ctl.ui_93H_GetMacroKey(uchar(slot)), Controller::kMouseMacroBytes);
    if (const int code = s.settle(mark, QStringLiteral("did not answer the macro read-back")))
        return code;
    const int difference = firstDifference(held, macroBytes(ctl, name));
    s.json().insert(QStringLiteral("verified"), difference < 0);
    // A difference is a device error that names the first differing byte; verified is already in
    // the JSON as false.
    if (difference >= 0)
        return s.fail(ExitDevice, QStringLiteral("macro slot %1 of %2 holds other bytes than were sent (first difference "
                                                 "at byte %3); send it again")
                                      .arg(slot)
                                      .arg(s.mouseName())
                                      .arg(difference));
    s.line(QStringLiteral("'%1' placed in macro slot %2 of %3 and read back").arg(name, QString::number(slot), s.mouseName()));
    return ExitOk;
}

} // namespace

int cmdMacro(Session &s)
{
    const QStringList &words = s.options().words;
    // words.value(1) gives an empty string when no subcommand is given, which falls through to the
    // closing usage message.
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
        // Macro slots run 1 to 12 and are checked before the data folder is opened.
        if (!parseNumber(words[3], 1, 12, &slot))
            return s.fail(ExitUsage, QStringLiteral("'%1' is not a macro slot: the mouse has slots 1 to 12").arg(words[3]));
        if (const int code = s.open())
            return code;
        return macroSend(s, words[2], slot);
    }
    return s.fail(ExitUsage, sub.isEmpty() ? QStringLiteral("macro needs list, show or send")
                                           : QStringLiteral("'%1' is not a macro command: give list, show or send").arg(sub));
}

// ---- profile -----------------------------------------------------------------

namespace {

int profileList(Session &s)
{
    ProfileStore &store = s.controller().profiles();
    QJsonArray list;
    // A slot whose file is absent is listed as empty; for the others only the keys present are
    // shown, and a slot with none of them prints no mouse settings.
    for (int i = 0; i < ProfileStore::slotCount; ++i) {
        QJsonObject entry{{"slot", i + 1}, {"name", slotName(i + 1)}};
        if (!QFileInfo::exists(store.slotPath(i))) {
            entry.insert(QStringLiteral("empty"), true);
            list.append(entry);
            s.line(QStringLiteral("%1  (empty)").arg(slotName(i + 1)));
            continue;
        }
        const QSettings &p = *store.slot(i);
        entry.insert(QStringLiteral("empty"), false);
        QStringList parts;
        if (p.contains(QStringLiteral("sensor/reportRate_R5"))) {
            // The stored value is a rate byte; it is mapped to an index and then to Hz for
            // display.
            const int hz = reportRateHz(reportRateIndex(p.value(QStringLiteral("sensor/reportRate_R5")).toUInt()));
            entry.insert(QStringLiteral("rateHz"), hz);
            parts << QStringLiteral("%1 Hz").arg(hz);
        }
        QList<int> dpi;
        for (const QString &v : StorageFiles::listOf(p.value(QStringLiteral("sensor/dpi_R5"))))
            dpi << v.toInt();
        if (!dpi.isEmpty()) {
            entry.insert(QStringLiteral("dpi"), jsonInts(dpi));
            parts << QStringLiteral("DPI %1").arg(dpiText(dpi));
        }
        if (p.contains(QStringLiteral("sensor/stage_R5"))) {
            const int stage = p.value(QStringLiteral("sensor/stage_R5")).toInt();
            entry.insert(QStringLiteral("stage"), stage);
            parts << QStringLiteral("stage %1").arg(stage);
        }
        const QStringList light = StorageFiles::listOf(p.value(QStringLiteral("color_R5/ledEffect")));
        // ledEffect is shown only when it has exactly three entries: effect, brightness and speed.
        if (light.size() == 3) {
            entry.insert(QStringLiteral("lighting"), QJsonObject{{"effect", effectName(light[0].toInt())},
                                                                 {"brightness", light[1].toInt()},
                                                                 {"speed", light[2].toInt()}});
            parts << QStringLiteral("lighting %1 (brightness %2, speed %3)").arg(effectName(light[0].toInt()), light[1], light[2]);
        }
        list.append(entry);
        s.line(QStringLiteral("%1  %2").arg(slotName(i + 1), parts.isEmpty() ? QStringLiteral("(no mouse settings)") : parts.join(QLatin1String(", "))));
    }
    s.json().insert(QStringLiteral("profiles"), list);
    return ExitOk;
}

bool looksLikeProfile(const QString &path)
{
    const auto settings = StorageFiles::open(path);
    // A file counts as a profile when any of its top-level groups has one of these names; other
    // groups may sit alongside.
    static const QStringList groups = {"sensor", "keydefine_R5", "color_R5", "keydefine", "color", "userPicture"};
    for (const QString &group : settings->childGroups()) {
        if (groups.contains(group))
            return true;
    }
    return false;
}

} // namespace

int cmdProfile(Session &s)
{
    const QStringList &words = s.options().words;
    const QString sub = words.value(1);
    // The expected word count for each subcommand: list takes nothing, reset a slot, export and
    // import a slot and a file; any other word, or none, gives -1.
    const int wanted = sub == QLatin1String("list")                                       ? 2
                       : sub == QLatin1String("export") || sub == QLatin1String("import") ? 4
                       : sub == QLatin1String("reset")                                    ? 3
                                                                                          : -1;
    if (wanted < 0)
        return s.fail(ExitUsage, sub.isEmpty() ? QStringLiteral("profile needs list, export, import or reset")
                                               : QStringLiteral("'%1' is not a profile command: give list, export, import or reset").arg(sub));
    if (words.size() != wanted)
        return s.fail(ExitUsage, sub == QLatin1String("list") ? QStringLiteral("profile list takes no arguments")
                                 : wanted == 4 ? QStringLiteral("profile %1 takes a slot and a file").arg(sub)
                                               : QStringLiteral("profile reset takes a slot"));
    int slot = 0;
    if (sub != QLatin1String("list")) {
        if (const int code = slotArgument(s, words[2], &slot))
            return code;
    }
    // The file is made absolute before s.open(); list and reset have no file.
    const QString file = wanted == 4 ? s.absolute(words[3]) : QString();
    if (const int code = s.open())
        return code;
    if (sub == QLatin1String("list"))
        return profileList(s);

    ProfileStore &store = s.controller().profiles();
    s.json().insert(QStringLiteral("profile"), slot);
    if (const QString refusal = StorageFiles::notRegularFile(file); !refusal.isEmpty())
        return s.fail(ExitFile, refusal + QStringLiteral(": give the name of a file"));
    if (sub == QLatin1String("export")) {
        // Export needs an existing slot file, and says how to fill an empty one.
        if (!QFileInfo::exists(store.slotPath(slot - 1)))
            return s.fail(ExitFile, QStringLiteral("%1 holds nothing yet (no %2); r5ctl profile reset %3 fills it with the defaults")
                                        .arg(slotName(slot), store.slotPath(slot - 1))
                                        .arg(slot));
        if (!store.exportSlot(slot - 1, file))
            return s.fail(ExitFile, QStringLiteral("could not write %1: check the folder and the free space").arg(file));
        s.json().insert(QStringLiteral("file"), file);
        s.line(QStringLiteral("%1 written to %2").arg(slotName(slot), file));
        return ExitOk;
    }
    if (sub == QLatin1String("import")) {
        const QFileInfo info(file);
        // Import checks that the file can be read and has a profile group before the slot is
        // replaced, so a file refused here leaves the slot as it was.
        if (!info.isFile() || !info.isReadable())
            return s.fail(ExitFile, QStringLiteral("cannot read %1").arg(file));
        if (!looksLikeProfile(file))
            return s.fail(ExitFile, QStringLiteral("%1 is not a profile: it has no [sensor], [keydefine_R5] or [color_R5] section").arg(file));
        if (!store.importSlot(slot - 1, file))
            return s.fail(ExitFile, QStringLiteral("could not replace %1 by %2").arg(slotName(slot), file));
        s.json().insert(QStringLiteral("file"), file);
        s.line(QStringLiteral("%1 replaced by %2; r5ctl apply %3 sends it to the mouse").arg(slotName(slot), file).arg(slot));
        return ExitOk;
    }
    // reset is the only subcommand left; it copies the defaults file into the slot.
    if (!store.resetSlot(slot - 1))
        return s.fail(ExitFile, QStringLiteral("could not copy the defaults %1 into %2").arg(store.defaultPath(), slotName(slot)));
    s.line(QStringLiteral("%1 reset to the defaults").arg(slotName(slot)));
    return ExitOk;
}

// ---- apply -------------------------------------------------------------------

namespace {

// What a profile holds, with the default profile's value for every key it
// lacks, as the pages show it.
struct Setup {
    // Four values per button, in button order.
    QList<int> records; // 64 button bytes
    QList<int> dpi;     // 8 values
    // stage, rateByte and pointer start at these values, which readSetup keeps only when the
    // default sensor page also lacks the entry.
    int stage = 2;
    QList<int> rgb;     // 24
    QList<int> indexes; // 8
    QList<int> lighting; // effect, brightness, speed
    int rateByte = 2;
    bool scrollSwap = false;
    uint pointer[3] = {5, 2, 5};
};

// Each part comes from the current profile when it holds it, else from the default profile's page,
// else from fixed values, and the names of defaulted parts are gathered into one note. The default
// sensor page is read with this layout: rate byte at 0, pointer at 1 to 3, DPI at 4 to 11, stage
// at 12, 24 RGB values at 13 to 36 and 8 indexes at 37 to 44, 45 entries in all.
Setup readSetup(Session &s, int sensor, bool logoLight)
{
    Controller &ctl = s.controller();
    const QSettings &profile = *ctl.profiles().current();
    const QList<int> buttons = ints(ctl.loadDefaultProfile(ProfileStore::KeyDefinePage));
    const QList<int> lightingPage = ints(ctl.loadDefaultProfile(ProfileStore::LightingPage));
    const QList<int> sensorPage = ints(ctl.loadDefaultProfile(ProfileStore::SensorPage));
    QStringList defaulted;
    Setup setup;

    QStringList missingButtons;
    for (int k = 0; k < kButtons; ++k) {
        QList<int> record = ints(ctl.getKeydefine(k));
        if (record.size() != 4) {
            // A record other than four values takes the default page's four for that button when
            // the page has all 64, else four zeros; the button number is noted.
            record = buttons.size() == 64 ? buttons.mid(4 * k, 4) : QList<int>{0, 0, 0, 0};
            missingButtons << QString::number(k);
        }
        setup.records << record;
    }
    // All buttons missing is reported as one phrase rather than a list of numbers.
    if (missingButtons.size() == kButtons)
        defaulted << QStringLiteral("button functions");
    else if (!missingButtons.isEmpty())
        defaulted << QStringLiteral("function for button %1").arg(missingButtons.join(QLatin1String(", ")));
    setup.dpi = ints(ctl.ui_91H_GetDPISet());
    if (setup.dpi.isEmpty()) {
        // An empty DPI list takes entries 4 to 11 of a 45-entry sensor page, else the sensor's
        // default stages.
        setup.dpi = sensorPage.size() == 45 ? sensorPage.mid(4, 8) : defaultDpiStages(sensor);
        defaulted << QStringLiteral("DPI values");
    }
    // The list is cut or zero-padded to exactly kDpiStages, so later indexing by stage stays in
    // range.
    setup.dpi = setup.dpi.mid(0, kDpiStages);
    while (setup.dpi.size() < kDpiStages)
        setup.dpi << 0;
    if (profile.contains(QStringLiteral("sensor/stage_R5"))) {
        // The stage is read from the profile only when its key exists; otherwise entry 12 of the
        // sensor page is used, or 2.
        setup.stage = ctl.ui_8BH_GetCurrentDPIStage().toInt();
    } else {
        setup.stage = sensorPage.value(12, 2);
        defaulted << QStringLiteral("DPI stage");
    }
    // The page's stage buttons run from 1 to 8.
    setup.stage = qBound(1, setup.stage, kDpiStages);
    setup.rgb = ints(ctl.ui_90H_GetLED8StageColor(1));
    // Both colour forms are read, but only the one the mouse uses (indexes when logoLight) is
    // named as defaulted.
    if (setup.rgb.size() != 24) {
        setup.rgb = sensorPage.size() == 45 ? sensorPage.mid(13, 24) : QList<int>(24, 255);
        if (!logoLight)
            defaulted << QStringLiteral("indicator colours");
    }
    setup.indexes = ints(ctl.ui_90H_GetLED8StageColor(2));
    if (setup.indexes.size() != 8) {
        setup.indexes = sensorPage.size() == 45 ? sensorPage.mid(37, 8) : QList<int>{0, 1, 2, 3, 4, 5, 6, 7};
        if (logoLight)
            defaulted << QStringLiteral("indicator colours");
    }
    setup.lighting = ints(ctl.ui_8DH_GetRGBLedEffect());
    if (setup.lighting.size() != 3) {
        // The default lighting is the last three entries of the lighting page, else breathing at 7
        // and 7.
        setup.lighting = lightingPage.size() >= 3 ? lightingPage.mid(lightingPage.size() - 3) : QList<int>{EffectBreathing, 7, 7};
        defaulted << QStringLiteral("lighting");
    }
    // Like the stage, the rate comes from the profile only when its key exists, else from entry 0
    // of the sensor page, or 2.
    if (profile.contains(QStringLiteral("sensor/reportRate_R5"))) {
        setup.rateByte = ctl.ui_81H_GetReportRate().toInt();
    } else {
        setup.rateByte = sensorPage.value(0, 2);
        defaulted << QStringLiteral("report rate");
    }
    // As the page shows a stored rate byte and sends its button's byte.
    setup.rateByte = reportRateByte(reportRateIndex(uint(setup.rateByte)));
    setup.scrollSwap = ctl.getScrollPinSwap();
    const char *pointerKeys[3] = {"sensor/cursorSpeed_R5", "sensor/verticalScrollLines_R5", "sensor/doubleClickSpeed_R5"};
    const uint stored[3] = {ctl.getCursorSpeed(), ctl.getVerticalScrollLines(), ctl.getDoubleClickSpeed()};
    // Each pointer setting falls back on its own to entry 1, 2 or 3 of the sensor page, keeping
    // the struct's value when the page lacks it; the note names them together once.
    for (int i = 0; i < 3; ++i) {
        if (profile.contains(QLatin1String(pointerKeys[i]))) {
            setup.pointer[i] = stored[i];
        } else {
            setup.pointer[i] = uint(sensorPage.value(1 + i, int(setup.pointer[i])));
            defaulted << QStringLiteral("pointer settings");
        }
    }
    // removeDuplicates keeps the note from repeating pointer settings or indicator colours.
    defaulted.removeDuplicates();
    if (!defaulted.isEmpty())
        s.note(QStringLiteral("%1 holds no %2: the defaults are sent")
                   .arg(slotName(ctl.profiles().currentIndex() + 1), defaulted.join(QLatin1String(", "))));
    return setup;
}

} // namespace

int cmdApply(Session &s)
{
    const QStringList &words = s.options().words;
    if (words.size() != 2)
        return s.fail(ExitUsage, QStringLiteral("apply takes a profile slot, 1 to 10"));
    int slot = 0;
    if (const int code = slotArgument(s, words[1], &slot))
        return code;
    if (const int code = s.open())
        return code;
    Controller &ctl = s.controller();
    if (!QFileInfo::exists(ctl.profiles().slotPath(slot - 1)))
        return s.fail(ExitFile, QStringLiteral("%1 holds nothing yet (no %2); r5ctl profile reset %3 fills it with the defaults")
                                    .arg(slotName(slot), ctl.profiles().slotPath(slot - 1))
                                    .arg(slot));
    if (const int code = s.connectMouse())
        return code;
    // The slot becomes the current profile before anything is read or sent; slot 1 is index 0.
    ctl.ui_02H_SetCurrentProfile(slot - 1);

    // What the pages ask the mouse before they send.
    Session::Mark mark = s.mark();
    // Sensor model, whether the logo LED form applies, and the mouse's stage count are read in one
    // mark before the profile is read.
    const int sensor = ctl.getSensorType().toInt();
    const bool logoLight = ctl.chkIsLogoLedWork();
    const int stageCount = ctl.ui_91H_SyncDPI();
    if (const int code = s.settle(mark, QStringLiteral("did not answer the sensor and DPI queries")))
        return code;
    // An unknown sensor stops the command only outside demo mode; in demo mode it goes on.
    if (sensorLabel(sensor).isEmpty() && !s.isDemo())
        return s.fail(ExitDevice, QStringLiteral("%1 reports sensor model %2, for which no DPI values are known")
                                      .arg(s.mouseName())
                                      .arg(sensor));
    const Setup setup = readSetup(s, sensor, logoLight);

    // Macros the buttons play: a button of the macro type names its slot in byte 2.
    QMap<int, QString> macros;
    for (int k = 0; k < kButtons; ++k) {
        // A button plays a macro when byte 0 is kMacroType, byte 3 is 0 and byte 2 is a slot 1 to
        // 12; each slot is looked up once, and the first library macro placed there, in names()
        // order, is the one sent.
        const int macroSlotNo = setup.records[4 * k + 2];
        if (setup.records[4 * k] != kMacroType || setup.records[4 * k + 3] != 0 || macroSlotNo < 1 || macroSlotNo > 12 ||
            macros.contains(macroSlotNo))
            continue;
        QString bound;
        for (const QString &name : ctl.macros().names()) {
            if (macroSlot(ctl, name) == macroSlotNo) {
                bound = name;
                break;
            }
        }
        // A slot that no library macro holds is noted and left as the mouse has it.
        if (bound.isEmpty())
            s.note(QStringLiteral("button %1 plays macro slot %2, but no macro of the library is placed there; the "
                                  "slot keeps what the mouse holds")
                       .arg(k)
                       .arg(macroSlotNo));
        else
            macros.insert(macroSlotNo, bound);
    }

    QByteArray dpiBytes;
    for (int i = 0; i < kDpiStages; ++i) {
        dpiBytes.append(char(encodeDpi(sensor, setup.dpi[i])));
        // A value the sensor does not offer is only noted; its byte is still what encodeDpi gives.
        if (!offersDpi(sensor, setup.dpi[i]))
            s.note(QStringLiteral("stage %1: %2 DPI is not offered by the %3 sensor; it is sent as off")
                       .arg(i + 1)
                       .arg(setup.dpi[i])
                       .arg(sensorText(sensor)));
    }
    const int effect = setup.lighting[0];
    // option1 comes from the effect and the stored brightness and speed, as cmdLight derives it.
    const uchar option1 = lightingOption1(effect, setup.lighting[1], setup.lighting[2]);

    // In the order the pages apply them: buttons (with the macros they play),
    // sensor and lighting, then the desktop's pointer settings.
    mark = s.mark();
    for (auto it = macros.constBegin(); it != macros.constEnd(); ++it)
        ctl.ui_13H_SetMacroKey(it.key(), it.value());
    ctl.ui_12H_SetKeyMatrix(variants(setup.records));
    ctl.ui_11H_SetDPISet(uchar(stageCount), Controller::toList(reinterpret_cast<const uchar *>(dpiBytes.constData()), kDpiStages),
                         variants(setup.dpi));
    ctl.ui_0BH_SetCurrentDPIStage(uchar(setup.stage));
    // Only one indicator form is sent: type 2 with the 8 indexes for the logo LED form, type 1
    // with the 24 RGB values otherwise.
    if (logoLight)
        ctl.ui_10H_SetLED8StageColor(2, variants(setup.indexes));
    else
        ctl.ui_10H_SetLED8StageColor(1, variants(setup.rgb));
    ctl.ui_0DH_SetRGBLedEffect(uchar(effect), option1, kLightingOption2, variants(setup.lighting));
    ctl.ui_01H_SetReportRate(uchar(setup.rateByte));
    ctl.setScrollPinSwap(setup.scrollSwap);
    if (const int code = s.settle(mark, QStringLiteral("did not take the profile")))
        return code;
    // The pointer settings are set after settle, outside the mark; refusals from the desktop come
    // back through pointerRefusals and do not fail the command.
    ctl.setCursorSpeed(setup.pointer[0]);
    ctl.setVerticalScrollLines(setup.pointer[1]);
    ctl.setDoubleClickSpeed(setup.pointer[2]);

    QByteArray records;
    // Values are cut to their low byte for printing, JSON and the key-matrix comparison.
    for (int v : setup.records)
        records.append(char(v & 0xFF));
    const int rateIndex = reportRateIndex(uint(setup.rateByte));
    QJsonObject sent{{"macros", QJsonArray::fromStringList(macros.values())},
                     {"buttons", jsonBytes(records)},
                     {"dpiStages", stageCount},
                     {"dpi", jsonInts(setup.dpi)},
                     {"dpiBytes", jsonBytes(dpiBytes)},
                     {"stage", setup.stage},
                     {"indicator", logoLight ? QStringLiteral("indexes") : QStringLiteral("rgb")},
                     {"lighting", QJsonObject{{"effect", effectName(effect)},
                                              {"brightness", setup.lighting[1]},
                                              {"speed", setup.lighting[2]},
                                              {"option1", option1},
                                              {"option2", kLightingOption2}}},
                     {"rateHz", reportRateHz(rateIndex)},
                     {"scrollSwap", setup.scrollSwap},
                     {"cursorSpeed", int(setup.pointer[0])},
                     {"scrollLines", int(setup.pointer[1])},
                     {"doubleClickSpeed", int(setup.pointer[2])}};
    s.json().insert(QStringLiteral("profile"), slot);
    s.json().insert(QStringLiteral("sent"), sent);
    s.line(QStringLiteral("%1 applied to %2 (%3, %4 DPI stages)%5")
               .arg(slotName(slot), s.mouseName(), sensorText(sensor))
               .arg(stageCount)
               .arg(s.isDemo() ? QStringLiteral(" in demo mode: nothing sent") : QString()));
    for (auto it = macros.constBegin(); it != macros.constEnd(); ++it)
        s.line(QStringLiteral("  macro slot %1: %2").arg(it.key()).arg(it.value()));
    s.line(QStringLiteral("  buttons: %1").arg(hex(records)));
    s.line(QStringLiteral("  DPI: %1 (%2)").arg(dpiText(setup.dpi), hex(dpiBytes)));
    s.line(QStringLiteral("  current DPI stage: %1").arg(setup.stage));
    s.line(QStringLiteral("  indicator colours: %1").arg(logoLight ? QStringLiteral("8-colour indexes") : QStringLiteral("RGB")));
    s.line(QStringLiteral("  lighting: %1, brightness %2, speed %3").arg(effectName(effect)).arg(setup.lighting[1]).arg(setup.lighting[2]));
    s.line(QStringLiteral("  report rate: %1 Hz").arg(reportRateHz(rateIndex)));
    s.line(QStringLiteral("  scroll swap: %1").arg(setup.scrollSwap ? QStringLiteral("on") : QStringLiteral("off")));
    s.line(QStringLiteral("  pointer: cursor speed %1, scroll lines %2, double-click speed %3")
               .arg(setup.pointer[0])
               .arg(setup.pointer[1])
               .arg(setup.pointer[2]));
    const QStringList refused = s.pointerRefusals();
    if (!refused.isEmpty())
        s.note(QStringLiteral("the desktop did not take the %1; they are recorded in %2")
                   .arg(refused.join(QLatin1String(", ")), slotName(slot)));
    if (s.isDemo()) {
        s.note(QStringLiteral("demo mode: nothing to read back"));
        return ExitOk;
    }

    // What the mouse can report back.
    mark = s.mark();
    // The read-back takes the key matrix, the DPI table and each sent macro slot within one mark.
    const QByteArray layer = Controller::toBytes(ctl.ui_92H_GetKeyMatrix(), 4 * kButtons);
    uchar heldStages = 0, heldDpi[kDpiStages] = {};
    // heldDpi starts zeroed; dpiRead is judged only after settle, so a link failure seen by settle
    // is reported first.
    const bool dpiRead = s.link().hid_91H_GetDPISet(heldStages, heldDpi);
    QMap<int, QByteArray> heldMacros;
    for (auto it = macros.constBegin(); it != macros.constEnd(); ++it)
        heldMacros.insert(it.key(), Controller::toBytes(ctl.ui_93H_GetMacroKey(uchar(it.key())), Controller::kMouseMacroBytes));
    if (const int code = s.settle(mark, QStringLiteral("did not answer the read-back")))
        return code;
    if (!dpiRead)
        return s.fail(ExitDevice, QStringLiteral("%1 did not answer the DPI read-back").arg(s.mouseName()));

    QStringList differences;
    // Every difference is collected before deciding, so the report lists all of them; each button
    // compares its four held bytes against the layer built from the records.
    const QByteArray expectedLayer = keyMatrixLayer1(records);
    for (int k = 0; k < kButtons; ++k) {
        if (layer.mid(4 * k, 4) != expectedLayer.mid(4 * k, 4))
            differences << QStringLiteral("button %1: the mouse holds %2, sent %3")
                               .arg(k)
                               .arg(hex(layer.mid(4 * k, 4)), hex(expectedLayer.mid(4 * k, 4)));
    }
    if (heldStages != stageCount)
        differences << QStringLiteral("DPI stage count: the mouse holds %1, sent %2").arg(heldStages).arg(stageCount);
    // DPI stages are compared as raw bytes; a held byte decodeDpi cannot place prints as ?.
    for (int i = 0; i < kDpiStages; ++i) {
        if (heldDpi[i] != uchar(dpiBytes[i])) {
            const int held = decodeDpi(sensor, heldDpi[i]);
            differences << QStringLiteral("DPI stage %1: the mouse holds %2 (%3), sent %4 (%5)")
                               .arg(i + 1)
                               .arg(hexByte(heldDpi[i]), held < 0 ? QStringLiteral("?") : dpiText({held}),
                                    hexByte(uchar(dpiBytes[i])), dpiText({setup.dpi[i]}));
        }
    }
    for (auto it = macros.constBegin(); it != macros.constEnd(); ++it) {
        // Held macro bytes are compared with macroBytes, padded to the same kMouseMacroBytes
        // length.
        const int at = firstDifference(heldMacros.value(it.key()), macroBytes(ctl, it.value()));
        if (at >= 0)
            differences << QStringLiteral("macro slot %1 (%2): the mouse holds other bytes, first at byte %3")
                               .arg(QString::number(it.key()), it.value(), QString::number(at));
    }
    // verified and differences go into the JSON whether or not the list is empty.
    s.json().insert(QStringLiteral("verified"), differences.isEmpty());
    s.json().insert(QStringLiteral("differences"), QJsonArray::fromStringList(differences));
    if (differences.isEmpty()) {
        s.line(QStringLiteral("Read back: the mouse holds what was sent (buttons, DPI table%1)")
                   .arg(macros.isEmpty() ? QString() : QStringLiteral(", %1 macro(s)").arg(macros.size())));
        return ExitOk;
    }
    s.line(QStringLiteral("Read back: %1 difference(s)").arg(differences.size()));
    for (const QString &d : std::as_const(differences))
        s.line(QStringLiteral("  ") + d);
    // Any difference fails the command as a device error, after each one has been printed.
    return s.fail(ExitDevice, QStringLiteral("%1 does not hold what was sent: %2. Run r5ctl apply %3 again; if it persists, "
                                             "unplug the mouse and plug it in again")
                                  .arg(s.mouseName(), differences.join(QLatin1String("; ")))
                                  .arg(slot));
}

} // namespace r5ctl
