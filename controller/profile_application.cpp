// Controller::applyProfile(): the current profile to the mouse in one go.
#include "controller.h"

#include "hid_thread.h"
#include "mouse_values.h"
#include "pointer_settings.h"
#include "profile_values.h"
#include "storage_files.h"

#include <QtConcurrent>

using namespace MouseValues;

namespace {

// Gives a sensor's name for warnings: the label from sensorLabel, or, when that label is empty, a
// text holding the raw model number.
QString sensorText(int sensor)
{
    const QString label = sensorLabel(sensor);
    return label.isEmpty() ? QStringLiteral("unknown sensor model %1").arg(sensor) : label;
}

// Slot names count from one and pad to two digits: index 0 gives "P01" and index 11 gives "P12".
QString slotName(int index) { return QStringLiteral("P%1").arg(index + 1, 2, 10, QLatin1Char('0')); }

} // namespace

QVariantMap ProfileApplication::toVariantMap() const
{
    // Indexed by int(status), so the order must match Status's enumerators: Sent, QueriesFailed,
    // UnknownSensor.
    static const char *const statusNames[] = {"sent", "queriesFailed", "unknownSensor"};
    // QVariantMap takes only string keys, so each slot number becomes its decimal text; slot 3
    // becomes "3".
    QVariantMap placed;
    for (auto it = macros.constBegin(); it != macros.constEnd(); ++it)
        placed.insert(QString::number(it.key()), it.value());
    return {{QStringLiteral("status"), QLatin1String(statusNames[int(status)])},
            {QStringLiteral("warnings"), warnings},
            {QStringLiteral("sensor"), sensor},
            {QStringLiteral("macros"), placed}};
}

// Fills every field of sent except the queried ones (sensor, logoLight, stageCount), so
// queryForSending must run first: the DPI encoding, the offered-DPI check and the choice of
// indicator colour type all read them. Each value comes from the stored profile when it is held
// and in range, and otherwise from the default profile's pages. Each substitution is reported in
// sent.warnings.
void Controller::readProfileForSending(ProfileApplication &sent)
{
    const QSettings &stored = profile();
    const QString slot = slotName(m_profiles.currentIndex());
    // The default pages as flat int lists. Each fallback below checks a page's size before slicing
    // it, so a page of another length gives hard-coded values instead.
    const QList<int> buttons = toInts(loadDefaultProfile(ProfileStore::KeyDefinePage));
    const QList<int> lightingPage = toInts(loadDefaultProfile(ProfileStore::LightingPage));
    const QList<int> sensorPage = toInts(loadDefaultProfile(ProfileStore::SensorPage));
    // Descriptions of values the profile lacks, joined into a single warning near the end.
    QStringList defaulted;

    // Whether the profile holds key with a value in its range; a value out
    // of range is named once and its default is sent instead (the file
    // stays as it is until the user saves).
    auto held = [&](const QString &key) {
        // An absent key is not a range fault: held returns false without a warning, and lacks
        // reports it instead.
        if (!stored.contains(key))
            return false;
        const QStringList elements = StorageFiles::listOf(stored.value(key));
        if (ProfileValues::isValid(key, elements))
            return true;
        sent.warnings << QStringLiteral("%1: %2=%3 is out of range; its default is sent").arg(slot, key, elements.join(QLatin1String(", ")));
        return false;
    };
    // A key the profile does not hold at all is listed in one warning.
    auto lacks = [&](const QString &key, const QString &what) {
        // Only an absent key is listed here; a present key that is out of range was already warned
        // about by held.
        if (!stored.contains(key))
            defaulted << what;
    };

    QStringList missingButtons;
    // Appends one 4-int record per button in button order, so button k occupies
    // sent.records[4k..4k+3].
    for (int k = 0; k < kButtons; ++k) {
        const QString key = QStringLiteral("keydefine_R5/%1").arg(k);
        QList<int> record;
        if (held(key)) {
            record = toInts(getKeydefine(k));
        } else {
            // The key-define page must hold 4 ints per button, 64 in all; button 3 then takes page
            // elements 12..15. A page of any other length sends zeros. A stored record that is out
            // of range also falls back, but because it is present it is not counted as missing.
            record = buttons.size() == 64 ? buttons.mid(4 * k, 4) : QList<int>{0, 0, 0, 0};
            if (!stored.contains(key))
                missingButtons << QString::number(k);
        }
        sent.records << record;
    }
    // When every button is missing, one short phrase is used; when some are, their numbers are
    // listed, for example "function for button 2, 5".
    if (missingButtons.size() == kButtons)
        defaulted << QStringLiteral("button functions");
    else if (!missingButtons.isEmpty())
        defaulted << QStringLiteral("function for button %1").arg(missingButtons.join(QLatin1String(", ")));
    // What the sensor page shows for this profile.
    const bool dpiHeld = held(QStringLiteral("sensor/dpi_R5"));
    // profileDpiStages gets an empty list when the stored stages are not used. It also takes
    // sent.sensor, which queryForSending has already set.
    sent.dpi = profileDpiStages(sent.sensor, dpiHeld ? ui_91H_GetDPISet() : QVariantList());
    if (!dpiHeld)
        lacks(QStringLiteral("sensor/dpi_R5"), QStringLiteral("DPI values"));
    // A stage is on when it lies in 1..kDpiStages and its DPI is nonzero. sent.dpi counts from 0,
    // so stage 1 reads dpi[0].
    auto isOn = [&sent](int stage) { return stage >= 1 && stage <= kDpiStages && sent.dpi[stage - 1] != 0; };
    // Element 12 of the sensor page, or stage 2 when the page is shorter than that.
    const int defaultStage = sensorPage.value(12, 2);
    // A stored stage that is off is replaced by the default, with its own warning. The default may
    // itself be off; the loop below then picks the first stage that is on.
    if (held(QStringLiteral("sensor/stage_R5"))) {
        sent.stage = ui_8BH_GetCurrentDPIStage().toInt();
        if (!isOn(sent.stage)) {
            sent.warnings << QStringLiteral("%1: sensor/stage_R5=%2 names a stage that is off; its default is sent").arg(slot).arg(sent.stage);
            sent.stage = defaultStage;
        }
    } else {
        sent.stage = defaultStage;
        lacks(QStringLiteral("sensor/stage_R5"), QStringLiteral("DPI stage"));
    }
    // A current stage that is off cannot be selected: the first stage that is on.
    for (int stage = 1; !isOn(sent.stage) && stage <= kDpiStages; ++stage)
        sent.stage = stage;
    // The indicator colours of one type; only those of the type in use count as missing.
    auto colours = [&](uchar type, const QList<int> &fallback, bool inUse) {
        const QString key = QStringLiteral("color_R5/type%1").arg(type);
        // Uses the stored colours of this type, read through ui_90H_GetLED8StageColor, only when
        // the key is held and in range.
        if (held(key))
            return toInts(ui_90H_GetLED8StageColor(type));
        // Both colour types are always resolved, but a missing key is reported only for the type
        // the indicator uses.
        if (inUse)
            lacks(key, QStringLiteral("indicator colours"));
        return fallback;
    };
    // For a 45-element sensor page, the 24 RGB bytes are elements 13..36 and the 8 indexes are
    // elements 37..44. Otherwise the bytes are all 255 and the indexes are 0..7. Type 1 is in use
    // when the logo light is off, and type 2 when it is on.
    sent.rgb = colours(1, sensorPage.size() == 45 ? sensorPage.mid(13, 24) : QList<int>(24, 255), !sent.logoLight);
    sent.indexes = colours(2, sensorPage.size() == 45 ? sensorPage.mid(37, 8) : QList<int>{0, 1, 2, 3, 4, 5, 6, 7}, sent.logoLight);
    if (held(QStringLiteral("color_R5/ledEffect"))) {
        sent.lighting = toInts(ui_8DH_GetRGBLedEffect());
    } else {
        // The last three elements of the lighting page are effect, brightness and speed. A page
        // with fewer than three elements sends EffectBreathing with 7 and 7.
        sent.lighting = lightingPage.size() >= 3 ? lightingPage.mid(lightingPage.size() - 3) : QList<int>{EffectBreathing, 7, 7};
        lacks(QStringLiteral("color_R5/ledEffect"), QStringLiteral("lighting"));
    }
    if (held(QStringLiteral("sensor/reportRate_R5"))) {
        sent.rateByte = ui_81H_GetReportRate().toInt();
    } else {
        // Element 0 of the sensor page, or 2 when the page is empty.
        sent.rateByte = sensorPage.value(0, 2);
        lacks(QStringLiteral("sensor/reportRate_R5"), QStringLiteral("report rate"));
    }
    // As the page shows a stored rate byte and sends its button's byte.
    sent.rateByte = reportRateByte(reportRateIndex(uint(sent.rateByte)));
    sent.scrollSwap = getScrollPinSwap();
    const char *pointerKeys[3] = {"sensor/cursorSpeed_R5", "sensor/verticalScrollLines_R5", "sensor/doubleClickSpeed_R5"};
    // All three stored values are read up front; a value is used only when its key is held and in
    // range.
    const uint storedPointer[3] = {getCursorSpeed(), getVerticalScrollLines(), getDoubleClickSpeed()};
    for (int i = 0; i < 3; ++i) {
        if (held(QLatin1String(pointerKeys[i]))) {
            sent.pointer[i] = storedPointer[i];
        } else {
            // Elements 1..3 of the sensor page. When the page is too short, the struct's initial
            // value from {5, 2, 5} is kept.
            sent.pointer[i] = uint(sensorPage.value(1 + i, int(sent.pointer[i])));
            lacks(QLatin1String(pointerKeys[i]), QStringLiteral("pointer settings"));
        }
    }
    // "pointer settings" is added once for each missing pointer key, up to three times; this
    // reduces it to one mention.
    defaulted.removeDuplicates();
    if (!defaulted.isEmpty())
        sent.warnings << QStringLiteral("%1 holds no %2: the defaults are sent").arg(slot, defaulted.join(QLatin1String(", ")));

    // Macros the buttons play: a button of the macro type names its slot in byte 2.
    for (int k = 0; k < kButtons; ++k) {
        // Byte 2 is read for every record, but a slot is taken only when byte 0 is kMacroType and
        // byte 3 is 0.
        const int macroSlot = sent.records[4 * k + 2];
        // A slot that is already collected is skipped, so several buttons playing slot 3 send its
        // macro once. A slot with no library macro is never collected, so every button playing it
        // adds a warning.
        if (sent.records[4 * k] != kMacroType || sent.records[4 * k + 3] != 0 || macroSlot < 1 || macroSlot > kMouseMacroSlots ||
            sent.macros.contains(macroSlot))
            continue;
        const QString bound = macroInMouseSlot(macroSlot);
        if (bound.isEmpty())
            sent.warnings << QStringLiteral("button %1 plays macro slot %2, but no macro of the library is placed there; the "
                                            "slot keeps what the mouse holds")
                                 .arg(k)
                                 .arg(macroSlot);
        else
            sent.macros.insert(macroSlot, bound);
    }

    for (int i = 0; i < kDpiStages; ++i) {
        // Adds one byte per stage, in stage order, encoded for the queried sensor. A value the
        // sensor does not offer still gets a byte, and also a warning.
        sent.dpiBytes.append(char(encodeDpi(sent.sensor, sent.dpi[i])));
        if (!offersDpi(sent.sensor, sent.dpi[i]))
            sent.warnings << QStringLiteral("stage %1: %2 DPI is not offered by the %3 sensor; it is sent as off")
                                 .arg(i + 1)
                                 .arg(sent.dpi[i])
                                 .arg(sensorText(sent.sensor));
    }
    // Computed last, from whichever lighting values were chosen above.
    sent.option1 = lightingOption1(sent.lighting[0], sent.lighting[1], sent.lighting[2]);
}

// Asks the mouse for its sensor model, whether the logo light works, and its stage count, then
// checks all three reads. Any failed read sets QueriesFailed and returns before the sensor check.
void Controller::queryForSending(ProfileApplication &sent)
{
    sent.sensor = getSensorType().toInt();
    // lastRead is overwritten by each query, so each outcome is captured right after its query.
    // The stage-count read is taken last, inside the loop's list.
    const CommandOutcome sensorRead = m_link->lastRead();
    sent.logoLight = chkIsLogoLedWork();
    const CommandOutcome indicatorRead = m_link->lastRead();
    sent.stageCount = ui_91H_SyncDPI();
    for (const CommandOutcome &read : {sensorRead, indicatorRead, m_link->lastRead()}) {
        if (!read.ok) {
            sent.status = ProfileApplication::Status::QueriesFailed;
            return;
        }
    }
    // A sensor with no label stops the application; a demo link is exempt and still sends.
    if (sensorLabel(sent.sensor).isEmpty() && !m_link->isDemo())
        sent.status = ProfileApplication::Status::UnknownSensor;
}

// Returns the Sets as closures that hold copies of the values they send, built on the calling
// thread. Running them elsewhere therefore reads neither sent nor the profile. Whoever runs them
// runs them in list order.
QList<std::function<void()>> Controller::profileSets(const ProfileApplication &sent)
{
    // Buttons (with the macros they play), sensor and lighting. The rate
    // goes before the stage, as the pages send them, and before the scroll
    // swap, which sends the rate byte it reads back.
    QList<std::function<void()>> sets;
    // Macro uploads come first, in ascending slot order as QMap iterates, ahead of the key matrix
    // that plays them.
    for (auto it = sent.macros.constBegin(); it != sent.macros.constEnd(); ++it)
        sets << macroKeySet(it.key(), it.value());
    sets << [this, layers = keyMatrixLayers(toVariants(sent.records))] { sendKeyMatrixLayers(layers); };
    // One byte per stage, read as unsigned so that bytes above 127 keep their value in the list.
    const QVariantList dpiBytes = toList(reinterpret_cast<const uchar *>(sent.dpiBytes.constData()), kDpiStages);
    sets << [this, count = uchar(sent.stageCount), dpiBytes] { sendDpiSet(count, dpiBytes); };
    // Only one indicator Set goes out: 8 indexes as type 2 when the logo light works, otherwise 24
    // RGB bytes as type 1.
    if (sent.logoLight)
        sets << [this, indexes = toVariants(sent.indexes)] { sendIndicatorColours(2, indexes); };
    else
        sets << [this, rgb = toVariants(sent.rgb)] { sendIndicatorColours(1, rgb); };
    // option2 is the constant kLightingOption2 whatever the effect.
    sets << [this, effect = uchar(sent.lighting[0]), option1 = uchar(sent.option1)] {
        m_link->hid_0DH_SetRGBLedEffect(effect, option1, kLightingOption2);
    };
    sets << [this, rate = uchar(sent.rateByte)] { m_link->hid_01H_SetReportRate(rate); };
    sets << [this, stage = uchar(sent.stage)] { m_link->hid_0BH_SetCurrentDPIStage(stage); };
    sets << [this, swap = sent.scrollSwap] { sendScrollSwap(swap); };
    return sets;
}

// Runs after the device Sets, in done's continuation. The three values are slider indexes applied
// through m_pointer in the order cursor speed, scroll lines, double-click speed.
void Controller::applyPointerSettings(const ProfileApplication &sent)
{
    applyCursorSpeedIndex(*m_pointer, sent.pointer[0]);
    applyVerticalScrollLinesIndex(*m_pointer, sent.pointer[1]);
    applyDoubleClickSpeedIndex(*m_pointer, sent.pointer[2]);
}

// Runs in two device steps: the queries, then, only if they succeeded, the Sets. onDevice chooses
// where the work runs and calls its second function afterwards. done is reached on both paths.
void Controller::applyProfileIn(const DeviceStep &onDevice, const std::shared_ptr<ProfileApplication> &sent,
                                const std::function<void()> &done)
{
    onDevice([this, sent] { queryForSending(*sent); }, [this, onDevice, sent, done] {
        // A failed query or an unknown sensor ends here with nothing sent. done still runs, so the
        // caller can clear its state.
        if (!sent->sent())
            return done();
        // The profile and the macro library are read here, never on the
        // device thread: the window reads and writes them meanwhile.
        readProfileForSending(*sent);
        // profileSets runs here, when this closure is built on the calling thread; only the
        // finished list goes to the device step.
        onDevice(
            [sets = profileSets(*sent)] {
                for (const std::function<void()> &set : sets)
                    set();
            },
            [this, sent, done] {
                applyPointerSettings(*sent);
                done();
            });
    });
}

ProfileApplication Controller::applyProfile()
{
    // Held by a shared pointer because the step closures capture it. With the inline step below,
    // all of them finish before the return.
    const auto sent = std::make_shared<ProfileApplication>();
    // Runs each piece of work and then its continuation at once on this thread, so by the return
    // the queries, Sets and pointer settings are done.
    const DeviceStep here = [](const std::function<void()> &work, const std::function<void()> &then) {
        work();
        then();
    };
    applyProfileIn(here, sent, [] {});
    // Returns a copy; its status tells whether anything was sent.
    return *sent;
}

bool Controller::startProfileApplication()
{
    // Allows one application at a time: a second start while one is running returns false and does
    // nothing.
    if (m_profileApplying)
        return false;
    // Cleared only in the done callback, which both the success and the failure paths reach.
    m_profileApplying = true;
    const auto sent = std::make_shared<ProfileApplication>();
    // The device thread's Gets and Sets wait for the link without turning
    // this thread's event loop: nothing runs re-entrantly.
    const DeviceStep onDeviceThread = [this](const std::function<void()> &work, const std::function<void()> &then) {
        (void)QtConcurrent::run(&m_deviceThread, work).then(this, then);
    };
    // Each step's work runs on m_deviceThread, and its continuation runs in this object's thread,
    // where readProfileForSending and the pointer settings execute. The flag is cleared before
    // profileApplied is emitted, so a handler can start another application.
    applyProfileIn(onDeviceThread, sent, [this, sent] {
        m_profileApplying = false;
        emit profileApplied(*sent);
    });
    return true;
}
