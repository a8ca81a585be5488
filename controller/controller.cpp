/*
 * Connects the configuration UI to the device link and to the on-disk stores of profiles, macros,
 * recoil tables, languages and application settings. Most setters first record the value in the
 * current profile and then send it through Hid_Thread. Their getters either ask the device or read
 * the recorded value back. Before each profile access, profile() reloads the current slot if the
 * store finds it changed elsewhere. Where the devices differ, deviceKind() 0 takes the keyboard
 * path and 1 the mouse path. Mouse macros are bound to slots through each macro's stored config
 * {slot - 1, repeat}, and the placement methods unbind any other macro holding the chosen slot.
 */
#include "controller.h"

#include "hid_thread.h"
#include "macro_encoder.h"
#include "mouse_values.h"
#include "pointer_settings.h"
#include "storage_files.h"
#include "user_prompts.h"

#include <QDebug>
#include <QDir>
#include <QFile>

#include <algorithm>

namespace {
// syncFW reads five user pictures of 512 bytes each from the device into the profile.
constexpr int kUserPictures = 5;
constexpr int kUserPictureBytes = 512;
constexpr int kKeyMatrixBytes = 512;
constexpr int kStoredKeyboardKeys = 126; // the last 8 matrix bytes are sent but not kept
constexpr int kButtons = 16;
constexpr int kLayerBytes = 64;
constexpr int kKeyboardMacroSlots = 35;
// These are the report-rate indexes that sendScrollSwap checks the device's rate byte against.
constexpr int kRateIndexes[MouseValues::kReportRates] = {0, 1, 2, 3};

// Gives the link's hid_ calls a writable pointer to the bytes. Calling data() on a non-const
// QByteArray detaches it, so writes land in this array only.
uchar *raw(QByteArray &bytes) { return reinterpret_cast<uchar *>(bytes.data()); }
} // namespace

// Every store is rooted at modulesDir. The reload signal is queued, so profileReloaded runs later
// from the event loop rather than inside the store's own call.
Controller::Controller(Hid_Thread *link, UserPrompts *prompts, std::unique_ptr<PointerSettings> pointer,
                       const QString &modulesDir, QObject *parent)
    : QObject(parent), m_link(link), m_prompts(prompts), m_pointer(std::move(pointer)), m_modulesDir(modulesDir),
      m_config(modulesDir), m_profiles(modulesDir), m_macros(modulesDir), m_recoil(modulesDir), m_languages(modulesDir)
{
    connect(&m_profiles, &ProfileStore::slotReloaded, this, &Controller::profileReloaded, Qt::QueuedConnection);
    // One exchange at a time goes to the device anyway; one thread keeps
    // the steps of an apply in their order.
    m_deviceThread.setMaxThreadCount(1);
    // With a null link, no link signal is connected and no settings source is installed.
    if (!m_link)
        return;
    connect(m_link, &Hid_Thread::commandFinished, this, &Controller::commandFinished);
    // The configuration is the link's too: device names and secrecy codes.
    m_link->setSettingsSource([this] { return LinkSettings{m_config.productNames(), m_config.secrecyCodes()}; });
}

// Checks the reads that a write depends on. The first failed read is reported against setCode,
// with the read's command code as two hex digits, and false tells the caller not to send. An empty
// list gives true.
bool Controller::readsHeld(int setCode, std::initializer_list<CommandOutcome> reads)
{
    for (const CommandOutcome &read : reads) {
        if (!read.ok) {
            m_link->reportFailure(setCode, read.reason,
                                  tr("not sent: the read of command %1 failed (%2)")
                                      .arg(read.code, 2, 16, QLatin1Char('0'))
                                      .arg(read.text));
            return false;
        }
    }
    return true;
}

// Clears the settings source so that the link no longer calls a lambda that captures this
// controller.
Controller::~Controller()
{
    if (m_link)
        m_link->setSettingsSource({});
}

// Asks the link on every call, so it requires a non-null m_link.
int Controller::deviceKind() const { return m_link->deviceKind(); }

// Builds a fixed-length array. Values past count are dropped, missing ones stay 0, and each value
// keeps only its low byte (300 becomes 44).
QByteArray Controller::toBytes(const QVariantList &list, int count)
{
    QByteArray bytes(count, 0);
    for (int i = 0; i < count && i < list.size(); ++i)
        bytes[i] = char(list[i].toInt() & 0xFF);
    return bytes;
}

QVariantList Controller::toList(const uchar *bytes, int count)
{
    QVariantList list;
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list << int(bytes[i]);
    return list;
}

QByteArray Controller::indicatorBytes(uchar type, const QVariantList &src24)
{
    // More than 24 values cannot be sent; the excess is ignored.
    QByteArray bytes = toBytes(src24, 24);
    // Types other than 2 are sent as the 24 values themselves.
    if (type != 2)
        return bytes;
    // One colour index (0..7) per DPI stage, two stages to a byte.
    for (int k = 0; k < 4; ++k)
        bytes[k] = char((uchar(bytes[2 * k]) & 0x0F) | (uchar(bytes[2 * k + 1]) << 4));
    // Packing in place works because byte k is written only after bytes 2k and 2k+1 have been
    // read. For example, stage values 3 and 5 give 0x53. sendIndicatorColours pads the four bytes
    // back to 24.
    return bytes.left(4);
}

QList<int> Controller::toInts(const QVariantList &list)
{
    QList<int> values;
    values.reserve(list.size());
    for (const QVariant &v : list)
        values << v.toInt();
    return values;
}

QVariantList Controller::toVariants(const QList<int> &values)
{
    QVariantList list;
    list.reserve(values.size());
    for (int v : values)
        list << v;
    return list;
}

// Every profile read or write in this class goes through here, so a change made elsewhere to the
// current slot is picked up first.
QSettings &Controller::profile()
{
    m_profiles.reloadIfChangedElsewhere(m_profiles.currentIndex());
    return *m_profiles.current();
}

// A missing key gives an empty list. Otherwise StorageFiles::listOf splits the stored value and
// each element is returned as a string; storedUnsignedList converts the elements to numbers.
QVariantList Controller::storedList(const QString &key)
{
    QVariantList list;
    const QSettings &settings = profile();
    if (!settings.contains(key))
        return list;
    for (const QString &element : StorageFiles::listOf(settings.value(key)))
        list << element;
    return list;
}

QVariantList Controller::storedUnsignedList(const QString &key)
{
    QVariantList list;
    for (const QVariant &element : storedList(key))
        list << element.toUInt();
    return list;
}

// ---- Device synchronisation and configuration -----------------------------

void Controller::syncFW()
{
    const QList<DeviceInstance> devices = m_link->devices();
    const uint current = m_link->currentDevice();
    // Pictures are read only when the current device index is in range and that device's type is
    // 0.
    if (current >= uint(devices.size()) || devices[int(current)].type != 0)
        return;
    // One buffer for all pictures: a failed read leaves the previous bytes.
    uchar buffer[kUserPictureBytes] = {};
    for (uchar index = 0; index < kUserPictures; ++index) {
        m_link->hid_92H_GetUserPicture(index, buffer);
        profile().setValue("userPicture/" + QString::number(index), toList(buffer, kUserPictureBytes));
    }
}

void Controller::saveApConfig(const QVariantList &apConfigs) { m_config.save(apConfigs); }

QVariantList Controller::loadApConfig() { return m_config.load(); }

QVariantList Controller::loadDeviceApConfig() { return m_config.loadDevice(); }

void Controller::resetApconfig() { m_config.reset(); }

bool Controller::getIsSkinShow()
{
    // True when the img folder holds more than one subfolder, with the dot entries excluded.
    return QDir(m_modulesDir + "/img").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() > 1;
}

// ---- Profiles ---------------------------------------------------------------

QVariantList Controller::loadDefaultProfile(uchar uiPageId) { return m_profiles.loadDefaultProfile(uiPageId); }

void Controller::loadProfile(int profile)
{
    const QString path = m_prompts->openFileName(tr("Open File"), UserPrompts::Location::Desktop, tr("Profile(*.pf)"));
    // An empty path from the prompt leaves the slot untouched.
    if (!path.isEmpty())
        m_profiles.importSlot(profile, path);
}

void Controller::saveProfile(int profile)
{
    const QString path = m_prompts->saveFileName(tr("Save File"), UserPrompts::Location::Desktop, tr("Profile(*.pf)"));
    if (!path.isEmpty())
        m_profiles.exportSlot(profile, path);
}

void Controller::resetProfile(int profile) { m_profiles.resetSlot(profile); }

QVariantList Controller::getKeydefine(const QVariant &matrixId) { return m_profiles.getKeydefine(matrixId, deviceKind()); }

// ---- Macro library ----------------------------------------------------------

QVariant Controller::loadMacroIniFromFile()
{
    const QString path = m_prompts->openFileName(tr("Open File"), UserPrompts::Location::Desktop, tr("Macro(*.bin)"));
    if (path.isEmpty())
        return QString();
    return m_macros.importFile(path);
}

void Controller::saveMacroIniToFile(const QVariant &name)
{
    if (!m_macros.exists(name.toString()))
        return;
    const QString path = m_prompts->saveFileName(tr("Save File"), UserPrompts::Location::Desktop, tr("Macro(*.bin)"));
    if (!path.isEmpty())
        m_macros.exportFile(name.toString(), path);
}

void Controller::renameMacroIniFile(const QVariant &oldName, const QVariant &newName)
{
    m_macros.rename(oldName.toString(), newName.toString());
}

QVariant Controller::createMacroIni(const QVariant &stem) { return m_macros.create(stem.toString()); }

QVariant Controller::deleteMacroIni(const QVariant &name) { return m_macros.remove(name.toString()); }

QStringList Controller::getMacroIniNames() { return m_macros.fileNames(); }

QVariant Controller::saveMacroIni(const QVariant &name, const QStringList &macros)
{
    int index = -1;
    // If the save fails, false is returned before anything is sent. index is the slot the macro is
    // bound to, and -1 means it is unbound.
    if (!m_macros.save(name.toString(), macros, &index))
        return false;
    // A bound macro is sent again, so the device plays what was just saved.
    if (index >= 0) {
        // The keyboard's slot id is the index itself. The mouse numbers its slots from 1, so index
        // 0 is mouse slot 1.
        if (deviceKind() == 0 && index < kKeyboardMacroSlots)
            ui_11H_SetMacroKey(index, name);
        else if (deviceKind() == 1 && index < kMouseMacroSlots)
            ui_13H_SetMacroKey(index + 1, name);
    }
    return true;
}

QStringList Controller::loadMacroIni(const QVariant &name) { return m_macros.load(name.toString()); }

QVariantList Controller::loadMacroIniConfig(const QVariant &name) { return m_macros.loadConfig(name.toString(), deviceKind()); }

bool Controller::setMacroIniConfig(const QVariant &name, const QVariantList &config)
{
    return m_macros.setConfig(name.toString(), config, deviceKind());
}

QList<uchar> Controller::macroIncode(const QStringList &macros) { return MacroEncoder::encode(macros, deviceKind()); }

QStringList Controller::droppedMouseMacroSteps(const QString &name)
{
    const QStringList steps = m_macros.load(name);
    QStringList dropped;
    // stepsThatFit gives the number of leading steps that fit in kMouseMacroBytes. Each later step
    // is listed by its 1-based number with its whitespace simplified.
    for (int i = MacroEncoder::stepsThatFit(steps, 1, kMouseMacroBytes); i < steps.size(); ++i)
        dropped << tr("step %1 (%2)").arg(i + 1).arg(steps[i].simplified());
    return dropped;
}

QByteArray Controller::mouseMacroBytes(const QString &name, int *encodedLength)
{
    // encode must return at least two bytes, because the first two are overwritten with the repeat
    // count, high byte first: 300 repeats give 0x01, 0x2C.
    QList<uchar> encoded = MacroEncoder::encode(m_macros.load(name), 1);
    const uint repeat = m_macros.repeatCount(name);
    encoded[0] = uchar((repeat >> 8) & 0xFF);
    encoded[1] = uchar(repeat & 0xFF);
    // encodedLength gets the size before truncation. The returned bytes are always
    // kMouseMacroBytes long, either cut or zero-padded.
    if (encodedLength)
        *encodedLength = int(encoded.size());
    QByteArray bytes(kMouseMacroBytes, '\0');
    for (int i = 0; i < kMouseMacroBytes && i < encoded.size(); ++i)
        bytes[i] = char(encoded[i]);
    return bytes;
}

// ---- Macro slots of the mouse -------------------------------------------------

namespace {
// Slots 1..12 the button records play.
QList<bool> playedSlots(const QList<int> &records)
{
    // Index 0 is unused, so slot numbers index the list directly.
    QList<bool> played(Controller::kMouseMacroSlots + 1, false);
    // Records are four ints per button, and a trailing partial record is ignored. A record plays a
    // slot when its first int is kMacroType, its fourth is 0 and its third is a slot from 1 to
    // kMouseMacroSlots. For example, {kMacroType, x, 3, 0} marks slot 3.
    for (int k = 0; 4 * k + 3 < records.size(); ++k) {
        const int slot = records[4 * k + 2];
        if (records[4 * k] == MouseValues::kMacroType && records[4 * k + 3] == 0 && slot >= 1 && slot <= Controller::kMouseMacroSlots)
            played[slot] = true;
    }
    return played;
}
} // namespace

int Controller::mouseSlotOf(const QString &name)
{
    // The first config value is the 0-based slot index. A missing or out-of-range index gives 0,
    // meaning unbound; index 2 gives slot 3.
    const int index = m_macros.loadConfig(name, 1).value(0, -1).toInt();
    return index >= 0 && index < kMouseMacroSlots ? index + 1 : 0;
}

QString Controller::macroInMouseSlot(int slot)
{
    // Returns the first macro in names() order that is bound to slot, or an empty string if there
    // is none.
    for (const QString &name : m_macros.names()) {
        if (mouseSlotOf(name) == slot)
            return name;
    }
    return QString();
}

bool Controller::placeMacroInSlot(const QString &name, int slot, QStringList *freed, QString *error)
{
    const uint repeat = m_macros.repeatCount(name);
    // A repeat count above kMaxMacroRepeat is refused before any binding changes. freed and error
    // are dereferenced, so both must be non-null.
    if (repeat > kMaxMacroRepeat) {
        *error = tr("'%1' repeats %2 times; the mouse counts up to %3").arg(name).arg(repeat).arg(kMaxMacroRepeat);
        return false;
    }
    // Other holders of the slot are unbound and listed in freed, even if binding name fails
    // afterwards.
    for (const QString &other : m_macros.names()) {
        if (other != name && mouseSlotOf(other) == slot) {
            m_macros.setConfig(other, QVariantList{-1, 1}, 1);
            *freed << other;
        }
    }
    // The binding first, then the bytes, as the button page places it.
    if (!m_macros.setConfig(name, QVariantList{slot - 1, int(repeat)}, 1)) {
        *error = tr("could not record slot %1 in %2/macro/%3.bin: check that the folder is writable and the disk not full")
                     .arg(QString::number(slot), m_modulesDir, name);
        return false;
    }
    // This send cannot be refused for the repeat count, because the same limit was checked above.
    ui_13H_SetMacroKey(slot, name);
    return true;
}

int Controller::placeMacroForButtons(const QString &name, uint repeat, const QList<int> &records)
{
    // A macro whose config has fewer than two values is not placed, and 0 is returned.
    if (m_macros.loadConfig(name, 1).size() < 2)
        return 0;
    int slot = mouseSlotOf(name);
    const QList<bool> played = playedSlots(records);
    // A macro keeps its current slot. Otherwise it takes the lowest slot that no record plays:
    // with slots 1 and 2 played it gets 3. If every slot is played, 0 is returned.
    for (int free = 1; slot == 0 && free <= kMouseMacroSlots; ++free) {
        if (!played[free])
            slot = free;
    }
    if (slot == 0)
        return 0;
    // A macro left holding the slot no button plays gives it up.
    for (const QString &other : m_macros.names()) {
        if (other != name && mouseSlotOf(other) == slot)
            m_macros.setConfig(other, QVariantList{-1, 1}, 1);
    }
    // The repeat argument is stored, not the count that macro already holds.
    m_macros.setConfig(name, QVariantList{slot - 1, int(repeat)}, 1);
    ui_13H_SetMacroKey(slot, name);
    return slot;
}

QStringList Controller::freeUnplayedMacroSlots(const QList<int> &records)
{
    const QList<bool> played = playedSlots(records);
    QStringList freed;
    // Macros that are already unbound (slot 0) are skipped. Each macro holding an unplayed slot is
    // reset to {-1, 1} and named in the result.
    for (const QString &name : m_macros.names()) {
        const int slot = mouseSlotOf(name);
        if (slot > 0 && !played[slot]) {
            m_macros.setConfig(name, QVariantList{-1, 1}, 1);
            freed << name;
        }
    }
    return freed;
}

// ---- Pictures and languages -------------------------------------------------

QString Controller::getCustomFilePath()
{
    const QString path = m_prompts->openFileName(tr("Open File"), UserPrompts::Location::Pictures, tr("Image Files(*.png)"));
    if (path.isEmpty())
        return QString();
    QFile file(path);
    // The path is returned only if the file opens for reading. Otherwise message texts 2 and 3
    // show a warning with the path appended.
    if (file.open(QIODevice::ReadOnly))
        return path;
    m_prompts->warning(tr("%1").arg(m_messages.value(2)), QStringLiteral("%1%2").arg(m_messages.value(3), path));
    return QString();
}

QVariantMap Controller::chkLanguages() { return m_languages.chkLanguages(); }

// This also refills m_messages, the texts the prompts in this class take by index. Until it is
// called, those texts are empty.
QStringList Controller::getGlobalStrings(const QString &langCode) { return m_languages.globalStrings(langCode, &m_messages); }

QStringList Controller::getProductLayoutStrings_R5(const QString &langCode) { return m_languages.productLayoutStrings(langCode); }

// ---- Recoil tables ----------------------------------------------------------

void Controller::saveGundata(const QVariant &gameNo, const QVariantList &gunData) { m_recoil.saveGundata(gameNo, gunData); }

void Controller::saveSelGundata(const QVariant &selGun, const QVariantList &gunData) { m_recoil.saveSelGundata(selGun, gunData); }

QVariantList Controller::getGundata(const QVariant &gameNo) { return m_recoil.getGundata(gameNo); }

QVariantList Controller::getSelGundata(const QVariant &selGun) { return m_recoil.getSelGundata(selGun); }

// ---- Keyboard-facing operations ---------------------------------------------

void Controller::ui_01H_SetReportRate(uchar rate)
{
    recordReportRate(rate);
    m_link->hid_01H_SetReportRate(rate);
}

void Controller::recordReportRate(uchar rate)
{
    // Only the mouse keeps the rate in its profile, and ui_81H_GetReportRate reads it back from
    // there.
    if (deviceKind() == 1)
        profile().setValue("sensor/reportRate_R5", rate);
}

void Controller::ui_02H_SetCurrentProfile(int profile)
{
    // Choosing the slot that is already current, or one the store refuses, does nothing. The store
    // switches for both kinds, but only the keyboard is told.
    if (profile == m_profiles.currentIndex() || !m_profiles.setCurrentIndex(profile))
        return;
    if (deviceKind() == 0)
        m_link->hid_02H_SetCurrentProfile(uchar(profile & 0xFF));
}

void Controller::ui_03H_SetKeyboardoption(uchar byte1, uchar byte2, uchar byte3, uchar byte4)
{
    m_link->hid_03H_SetKeyboardoption(byte1, byte2, byte3, byte4);
}

void Controller::ui_04H_SetButtonSensitivity(uchar sens1, uchar sens2, uchar sens3, uchar sens4, uchar index)
{
    m_link->hid_04H_SetButtonSensitivity(sens1, sens2, sens3, sens4, index);
}

void Controller::ui_07H_SetControlIndicatorLight(uchar effect, uchar frequenty)
{
    m_link->hid_07H_SetControlIndicatorLight(effect, frequenty);
}

void Controller::ui_08H_SetLEDType(uchar option, uchar effect, uchar speed, uchar light, uchar color, uchar direction)
{
    // option is not stored, so ui_88H_GetLEDType returns effect, speed, light, color and
    // direction.
    profile().setValue("color/ledType", QVariantList{effect, speed, light, color, direction});
    m_link->hid_08H_SetLEDType(option, effect, speed, light, color, direction);
}

void Controller::ui_09H_SetKeyboardMode(uchar mode) { m_link->hid_09H_SetKeyboardMode(mode); }

void Controller::ui_0DH_SetKeyMatrix(const QVariantList &src512)
{
    // Four values per key are stored under keydefine/0..125, while all 512 bytes are sent.
    for (int k = 0; k < kStoredKeyboardKeys; ++k)
        profile().setValue("keydefine/" + QString::number(k), src512.mid(4 * k, 4));
    QByteArray bytes = toBytes(src512, kKeyMatrixBytes);
    m_link->hid_0DH_SetKeyMatrix(raw(bytes));
}

void Controller::ui_0EH_SetKeyOnOff(const QVariantList &src21)
{
    QByteArray bytes = toBytes(src21, 21);
    m_link->hid_0EH_SetKeyOnOff(raw(bytes));
}

void Controller::ui_11H_SetMacroKey(const QVariant &macroId, const QVariant &name)
{
    const QList<uchar> encoded = MacroEncoder::encode(m_macros.load(name.toString()), deviceKind());
    // An oversized macro raises a warning with texts 0 and 1 but is still sent, cut to
    // kKeyboardMacroBytes.
    if (encoded.size() > kKeyboardMacroBytes)
        m_prompts->warning(tr("%1").arg(m_messages.value(0)), tr("%1").arg(m_messages.value(1)));
    QByteArray bytes(kKeyboardMacroBytes, 0);
    for (int i = 0; i < kKeyboardMacroBytes && i < encoded.size(); ++i)
        bytes[i] = char(encoded[i]);
    m_link->hid_11H_SetMacroKey(uchar(macroId.toInt() & 0xFF), raw(bytes));
}

void Controller::ui_12H_SetUserPicture(uchar index, uchar option, const QVariantList &src512)
{
    profile().setValue("userPicture/" + QString::number(index), src512);
    // The picture has already been stored, so option 255 skips only the device write.
    if (option == 255)
        return;
    QByteArray bytes = toBytes(src512, kUserPictureBytes);
    m_link->hid_12H_SetUserPicture(index, option, raw(bytes));
}

void Controller::ui_13H_SetRecoveryData() { m_link->hid_13H_SetRecoveryData(); }

void Controller::ui_14H_SetColor(uchar index, uchar rValue, uchar gValue, uchar bValue)
{
    profile().setValue("color/" + QString::number(index), QVariantList{rValue, gValue, bValue});
    m_link->hid_14H_SetColor(index, rValue, gValue, bValue);
}

QString Controller::ui_80H_GetFWVersion()
{
    QString version;
    m_link->hid_80H_GetFWVersion(version);
    return version;
}

QVariant Controller::ui_81H_GetReportRate()
{
    // For the mouse, the rate comes from the profile and is 0 if never recorded. The keyboard is
    // asked directly.
    if (deviceKind() == 1)
        return int(profile().value("sensor/reportRate_R5", 0).toInt() & 0xFF);
    uchar rate = 0;
    m_link->hid_81H_GetReportRate(rate);
    return int(rate);
}

QVariant Controller::ui_82H_GetCurrentProfile()
{
    uchar current = 0;
    m_link->hid_82H_GetCurrentProfile(current);
    return int(current);
}

QVariantList Controller::ui_83H_GetKeyboardoption()
{
    uchar b[4] = {};
    m_link->hid_83H_GetKeyboardoption(b[0], b[1], b[2], b[3]);
    return toList(b, 4);
}

QVariantList Controller::ui_84H_GetButtonSensitivity()
{
    uchar s[4] = {};
    m_link->hid_84H_GetButtonSensitivity(s[0], s[1], s[2], s[3]);
    return toList(s, 4);
}

QVariantList Controller::ui_88H_GetLEDType() { return storedList("color/ledType"); }

QVariant Controller::ui_89H_GetKeyboardMode()
{
    uchar mode = 0;
    m_link->hid_89H_GetKeyboardMode(mode);
    return int(mode);
}

QVariantList Controller::ui_8DH_GetKeyMatrix()
{
    uchar matrix[kKeyMatrixBytes] = {};
    m_link->hid_8DH_GetKeyMatrix(matrix);
    return toList(matrix, kKeyMatrixBytes);
}

QVariantList Controller::ui_8EH_GetKeyOnOff()
{
    uchar table[21] = {};
    m_link->hid_8EH_GetKeyOnOff(table);
    return toList(table, 21);
}

QVariantList Controller::ui_91H_GetMacroKey(uchar macroId)
{
    uchar macro[kKeyboardMacroBytes] = {};
    m_link->hid_91H_GetMacroKey(macroId, macro);
    return toList(macro, kKeyboardMacroBytes);
}

QVariantList Controller::ui_92H_GetUserPicture(uchar index) { return storedList("userPicture/" + QString::number(index)); }

QVariantList Controller::ui_94H_GetColor(uchar index) { return storedList("color/" + QString::number(index)); }

// ---- Mouse-facing operations ------------------------------------------------

QVariant Controller::getSensorType()
{
    uchar type = 0, option1 = 0, option2 = 0;
    m_link->hid_83H_GetFunctionOption(type, option1, option2);
    return int(type);
}

bool Controller::chkIsLogoLedWork()
{
    uchar option1 = 0, option2 = 0, option3 = 0;
    // True only when the read succeeds and its first option byte is 0.
    return m_link->hid_87H_GetLEDInstructFunction(0, option1, option2, option3) && option1 == 0;
}

bool Controller::getMsgAns_FoolProofing()
{
    return m_prompts->confirm(tr("%1").arg(m_messages.value(4)), QStringLiteral("%1").arg(m_messages.value(5)));
}

void Controller::setScrollPinSwap(bool isSwap)
{
    // The choice is recorded first, so the profile keeps it even when sendScrollSwap refuses to
    // send.
    profile().setValue("keydefine_R5/scrollswap", isSwap);
    sendScrollSwap(isSwap);
}

void Controller::sendScrollSwap(bool isSwap)
{
    uchar type = 0, option1 = 0, option2 = 0, rate = 0;
    m_link->hid_83H_GetFunctionOption(type, option1, option2);
    // lastRead is taken right after each read because the next read replaces it.
    const CommandOutcome optionsRead = m_link->lastRead();
    m_link->hid_81H_GetReportRate(rate);
    if (!readsHeld(0x03, {optionsRead, m_link->lastRead()}))
        return;
    // The four bytes go back as they came: a sensor model or rate byte the
    // mouse cannot hold means the answer was not the mouse's.
    const bool rateKnown = std::any_of(std::begin(kRateIndexes), std::end(kRateIndexes),
                                       [rate](int i) { return MouseValues::reportRateByte(i) == rate; });
    if (MouseValues::sensorLabel(type).isEmpty() || !rateKnown) {
        m_link->reportFailure(0x03, CommandOutcome::Reason::BadReply,
                              tr("not sent: the mouse answered sensor model %1 and rate byte %2").arg(type).arg(rate));
        return;
    }
    // Only bit 0x40 changes: with swap on, 0x05 becomes 0x45; with swap off, 0x45 becomes 0x05.
    option1 = isSwap ? uchar(option1 | 0x40) : uchar(option1 & ~0x40);
    m_link->hid_03H_SetFunctionOption(type, rate, option1, option2);
}

void Controller::ui_0BH_SetCurrentDPIStage(uchar dpiStage)
{
    recordCurrentDPIStage(dpiStage);
    m_link->hid_0BH_SetCurrentDPIStage(dpiStage);
}

void Controller::recordCurrentDPIStage(uchar dpiStage) { profile().setValue("sensor/stage_R5", dpiStage); }

void Controller::ui_0DH_SetRGBLedEffect(uchar effect, uchar option1, uchar option2, const QVariantList &configs)
{
    recordLighting(configs);
    m_link->hid_0DH_SetRGBLedEffect(effect, option1, option2);
}

void Controller::recordLighting(const QVariantList &configs) { profile().setValue("color_R5/ledEffect", configs); }

void Controller::ui_10H_SetLED8StageColor(uchar type, const QVariantList &src24)
{
    profile().setValue("color_R5/type" + QString::number(type), src24);
    sendIndicatorColours(type, src24);
}

void Controller::sendIndicatorColours(uchar type, const QVariantList &src24)
{
    QByteArray bytes = indicatorBytes(type, src24);
    // The link always gets 24 bytes, so type 2's four packed bytes are padded with zeros.
    bytes.resize(24);
    m_link->hid_10H_SetLED8StageColor(type, raw(bytes));
}

void Controller::ui_11H_SetDPISet(uchar dpiStage, const QVariantList &src8, const QVariantList &valueForIndex)
{
    // The profile keeps valueForIndex rather than the eight bytes sent, and ui_91H_GetDPISet
    // returns that stored list.
    profile().setValue("sensor/dpi_R5", valueForIndex);
    sendDpiSet(dpiStage, src8);
}

void Controller::sendDpiSet(uchar dpiStage, const QVariantList &src8)
{
    // A shorter list leaves the missing stages at 0.
    QByteArray bytes = toBytes(src8, 8);
    m_link->hid_11H_SetDPISet(dpiStage, raw(bytes));
}

void Controller::ui_12H_SetKeyMatrix(const QVariantList &src64)
{
    recordKeyMatrix(src64);
    sendKeyMatrix(src64);
}

void Controller::recordKeyMatrix(const QVariantList &src64)
{
    // There are sixteen buttons of four values each, stored under keydefine_R5/0..15.
    for (int k = 0; k < kButtons; ++k)
        profile().setValue("keydefine_R5/" + QString::number(k), src64.mid(4 * k, 4));
}

void Controller::sendKeyMatrix(const QVariantList &src64) { sendKeyMatrixLayers(keyMatrixLayers(src64)); }

QList<QByteArray> Controller::keyMatrixLayers(const QVariantList &src64)
{
    // Without a gun switch, the 64 record bytes go as a single layer. With one, they are split
    // into four layers, and each of layers two to four gets a header: 0x0B, gun number 0..2, and
    // that gun's fire period and fire time. A gun without stored data gives zeros.
    const QByteArray records = toBytes(src64, kLayerBytes);
    if (!MouseValues::hasGunSwitch(records))
        return {records};
    std::array<QByteArray, 4> layers = MouseValues::keyMatrixLayers(records);
    for (int n = 0; n < 3; ++n) {
        QByteArray &layer = layers[size_t(n) + 1];
        const QVariantList gun = m_recoil.getSelGundata(n);
        layer[0] = char(0x0B);
        layer[1] = char(n);
        layer[2] = char(gun.value(3).toInt() & 0xFF); // fire period
        layer[3] = char(gun.value(2).toInt() & 0xFF); // fire time
    }
    return QList<QByteArray>(layers.begin(), layers.end());
}

void Controller::sendKeyMatrixLayers(QList<QByteArray> layers)
{
    // On the wire the layers are numbered from 1, in list order.
    for (int i = 0; i < layers.size(); ++i)
        m_link->hid_12H_SetKeyMatrix(raw(layers[i]), uchar(i + 1));
}

void Controller::ui_13H_SetMacroKey(const QVariant &macroId, const QVariant &name)
{
    // Builds the send and runs it at once.
    macroKeySet(macroId.toInt(), name.toString())();
}

std::function<void()> Controller::macroKeySet(int slot, const QString &name)
{
    // Checks now and sends later. A repeat count over the limit raises a warning, reports a 13H
    // failure and returns a no-op. Steps that do not fit are named in a warning, but the bytes
    // that fit are still sent.
    const uint repeat = m_macros.repeatCount(name);
    if (repeat > kMaxMacroRepeat) {
        const QString text =
            tr("not sent: '%1' repeats %2 times; the mouse counts up to %3").arg(name).arg(repeat).arg(kMaxMacroRepeat);
        m_prompts->warning(tr("MACRO"), text);
        m_link->reportFailure(0x13, CommandOutcome::Reason::BadValue, text);
        return [] {};
    }
    const QStringList dropped = droppedMouseMacroSteps(name);
    if (!dropped.isEmpty())
        m_prompts->warning(tr("MACRO"), tr("The mouse holds %1 bytes of a macro; these steps of '%2' do not fit and "
                                           "are not sent: %3")
                                            .arg(kMouseMacroBytes)
                                            .arg(name, dropped.join(QLatin1String(", "))));
    // The bytes are encoded when the function is built, so running it later sends the macro as it
    // was at that moment.
    return [this, id = uchar(slot & 0xFF), bytes = mouseMacroBytes(name)]() mutable {
        m_link->hid_13H_SetMacroKey(id, raw(bytes));
    };
}

bool Controller::getScrollPinSwap() { return profile().value("keydefine_R5/scrollswap", false).toBool(); }

void Controller::r5_0CH_SetPressGun(uchar x, uchar y, uchar time, uchar enable, uchar cursorBack, uchar fireKey)
{
    // The recoil settings travel in the option bytes (enable bit) and the
    // five sensitivity bytes; there is no command of their own.
    const QVariantList options = ui_83H_GetKeyboardoption();
    // Without the option bytes neither write can be built.
    const CommandOutcome read = m_link->lastRead();
    if (!read.ok) {
        // The one failed read is reported against both writes it blocks.
        readsHeld(0x03, {read});
        readsHeld(0x04, {read});
        return;
    }
    const uchar byte3 = uchar(options.value(2).toUInt());
    uchar byte4 = uchar(options.value(3).toUInt());
    // Bit 0x08 of option byte 4 carries enable; every other bit goes back as read.
    byte4 = enable ? uchar(byte4 | 0x08) : uchar(byte4 & ~0x08);
    ui_03H_SetKeyboardoption(uchar(options.value(0).toUInt()), uchar(options.value(1).toUInt()), byte3, byte4);
    // When option byte 3 is nonzero, y is sent negated in one byte: 10 becomes 246, and 0 stays 0
    // because 256 wraps.
    const uchar yValue = byte3 ? uchar(256 - y) : y;
    // cursorBack, time, x and y fill the four sensitivity bytes, and fireKey goes as the index.
    ui_04H_SetButtonSensitivity(cursorBack, time, x, yValue, fireKey);
}

QVariant Controller::ui_8BH_GetCurrentDPIStage() { return int(profile().value("sensor/stage_R5", 0).toUInt() & 0xFF); }

QVariantList Controller::ui_8DH_GetRGBLedEffect() { return storedUnsignedList("color_R5/ledEffect"); }

QVariantList Controller::ui_90H_GetLED8StageColor(uchar type)
{
    return storedUnsignedList("color_R5/type" + QString::number(type));
}

uchar Controller::ui_91H_SyncDPI()
{
    uchar stages = 0, table[8] = {};
    // Returns the stage count the device reports, or 8 when the read fails.
    return m_link->hid_91H_GetDPISet(stages, table) ? stages : 8;
}

QVariantList Controller::ui_91H_GetDPISet() { return storedList("sensor/dpi_R5"); }

QVariantList Controller::ui_92H_GetKeyMatrix()
{
    uchar layer[kLayerBytes] = {};
    m_link->hid_92H_GetKeyMatrix(layer);
    return toList(layer, kLayerBytes);
}

QVariantList Controller::ui_93H_GetMacroKey(uchar macroId)
{
    uchar macro[kMouseMacroBytes] = {};
    m_link->hid_93H_GetMacroKey(macroId, macro);
    return toList(macro, kMouseMacroBytes);
}

// ---- System pointer settings ------------------------------------------------

void Controller::setAcceleration(bool acceleration) { applyAccelerationLogged(*m_pointer, acceleration); }

void Controller::setCursorSpeed(uint cursorSpeed)
{
    // Cursor speed, scroll lines and double-click speed are stored as indexes in the profile and
    // then applied to the system pointer. Their getters read the profile and give 0 when unset.
    // Acceleration is never stored in the profile and is read from the system.
    profile().setValue("sensor/cursorSpeed_R5", cursorSpeed);
    applyCursorSpeedIndex(*m_pointer, cursorSpeed);
}

void Controller::setVerticalScrollLines(uint lines)
{
    profile().setValue("sensor/verticalScrollLines_R5", lines);
    applyVerticalScrollLinesIndex(*m_pointer, lines);
}

void Controller::setDoubleClickSpeed(uint speed)
{
    profile().setValue("sensor/doubleClickSpeed_R5", speed);
    applyDoubleClickSpeedIndex(*m_pointer, speed);
}

bool Controller::getAcceleration() { return readAccelerationLogged(*m_pointer); }

uint Controller::getCursorSpeed() { return profile().value("sensor/cursorSpeed_R5", 0).toUInt(); }

uint Controller::getVerticalScrollLines() { return profile().value("sensor/verticalScrollLines_R5", 0).toUInt(); }

void Controller::recordPointerSettings(uint cursorSpeed, uint lines, uint doubleClickSpeed)
{
    // Stores the three values without applying them to the system pointer.
    profile().setValue("sensor/cursorSpeed_R5", cursorSpeed);
    profile().setValue("sensor/verticalScrollLines_R5", lines);
    profile().setValue("sensor/doubleClickSpeed_R5", doubleClickSpeed);
}

uint Controller::getDoubleClickSpeed() { return profile().value("sensor/doubleClickSpeed_R5", 0).toUInt(); }
