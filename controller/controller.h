// The operations behind the scene's "ui_View": scene values become command
// arguments and profile keys, device answers become scene values. No widget
// here, so a command-line front end can use the same operations; what needs a
// person goes through UserPrompts.
#pragma once

#include "app_config.h"
#include "command_outcome.h"
#include "languages.h"
#include "macro_library.h"
#include "profile_application.h"
#include "profile_store.h"
#include "recoil_data.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>

class Hid_Thread;
class PointerSettings;
class UserPrompts;

class Controller : public QObject {
    Q_OBJECT
public:
    static constexpr int kKeyboardMacroBytes = 192;
    static constexpr int kMouseMacroBytes = 128;
    static constexpr uint kMaxMacroRepeat = 0xFFFF; // two bytes in front of a mouse macro
    static constexpr int kMouseMacroSlots = 12;

    // modulesDir holds setting/, macro/, gun/, i18n/ and img/.
    Controller(Hid_Thread *link, UserPrompts *prompts, std::unique_ptr<PointerSettings> pointer,
               const QString &modulesDir = QStringLiteral("./modules"), QObject *parent = nullptr);
    ~Controller() override;

    Hid_Thread *link() const { return m_link; }
    QString modulesDir() const { return m_modulesDir; }
    // Who answers dialogs and boxes from now on.
    void setPrompts(UserPrompts *prompts) { m_prompts = prompts; }
    ProfileStore &profiles() { return m_profiles; }
    AppConfig &config() { return m_config; }
    MacroLibrary &macros() { return m_macros; }
    RecoilData &recoil() { return m_recoil; }
    QStringList messages() const { return m_messages; }
    // The current device index read as the device kind: 0 keyboard, 1 mouse.
    int deviceKind() const;

    // Scene byte lists: element i to byte i, low 8 bits, missing elements 0.
    static QByteArray toBytes(const QVariantList &list, int count);
    static QVariantList toList(const uchar *bytes, int count);
    // The bytes the indicator colour table of a type is sent as: 24 RGB
    // bytes, or for type 2 the eight colour indexes two to a byte (4 bytes).
    static QByteArray indicatorBytes(uchar type, const QVariantList &src24);
    static QList<int> toInts(const QVariantList &list);
    static QVariantList toVariants(const QList<int> &values);

    // Device synchronisation and configuration.
    void syncFW();
    void saveApConfig(const QVariantList &apConfigs);
    QVariantList loadApConfig();
    QVariantList loadDeviceApConfig();
    void resetApconfig();
    bool getIsSkinShow();

    // Profiles.
    QVariantList loadDefaultProfile(uchar uiPageId);
    void loadProfile(int profile);
    void saveProfile(int profile);
    void resetProfile(int profile);
    QVariantList getKeydefine(const QVariant &matrixId);

    // Macro library.
    QVariant loadMacroIniFromFile();
    void saveMacroIniToFile(const QVariant &name);
    void renameMacroIniFile(const QVariant &oldName, const QVariant &newName);
    // `stem`: how the new macro's name begins; none or an unusable one gives "Macro".
    QVariant createMacroIni(const QVariant &stem = QVariant());
    QVariant deleteMacroIni(const QVariant &name);
    QStringList getMacroIniNames();
    QVariant saveMacroIni(const QVariant &name, const QStringList &macros);
    QStringList loadMacroIni(const QVariant &name);
    QVariantList loadMacroIniConfig(const QVariant &name);
    // False when the binding could not be written.
    bool setMacroIniConfig(const QVariant &name, const QVariantList &config);
    QList<uchar> macroIncode(const QStringList &macros);
    // The steps of a mouse macro that do not fit the device's 128 bytes, as
    // "step N (text)"; empty when the whole macro fits.
    QStringList droppedMouseMacroSteps(const QString &name);
    // What the mouse receives for a macro: the encoded steps with the repeat
    // count in front, cut or padded to its 128 bytes. encodedLength: the
    // length before the cut.
    QByteArray mouseMacroBytes(const QString &name, int *encodedLength = nullptr);

    // The mouse's twelve macro slots (1..12): which library macro sits in
    // which slot. A slot holds one macro at a time.
    // The slot a macro is placed in, 0 when none.
    int mouseSlotOf(const QString &name);
    // The macro placed in a slot, empty when none.
    QString macroInMouseSlot(int slot);
    // Places a macro in a slot and sends it there; whichever macro held the
    // slot before is freed (listed in *freed). False with *error, nothing
    // sent and nothing recorded, when it cannot be placed.
    bool placeMacroInSlot(const QString &name, int slot, QStringList *freed, QString *error);
    // Places a macro as the button page does when a button is given it: in
    // the slot it holds, else the lowest slot none of the button records
    // (16 × 4 bytes) plays; records the repeat count and sends it. The slot
    // 1..12, or 0 when the macro is missing or all twelve slots are played.
    int placeMacroForButtons(const QString &name, uint repeat, const QList<int> &records);
    // Frees the slot of every macro none of the button records plays any
    // more; the names freed.
    QStringList freeUnplayedMacroSlots(const QList<int> &records);

    // Sends the current profile to the mouse in one go, as ALL SAVE and
    // r5ctl apply do: the buttons with the macros they play and their gun
    // layers, the DPI table and stage, the indicator colours, the lighting,
    // the report rate and scroll swap, then the desktop's pointer settings.
    // A value out of its range, or missing, is sent as the default profile's
    // (one warning naming the key). Each Set's outcome follows as
    // commandFinished. The profile file is left as it is. Returns once every
    // Set is on its way (r5ctl apply waits for it).
    ProfileApplication applyProfile();
    // The window's ALL SAVE: the same apply, with its reads and Sets on the
    // device thread, so the caller's event loop keeps turning; the profile's
    // values are read here, between the two. profileApplied follows with
    // what applyProfile() would have returned. False, and nothing started,
    // while an earlier one is still on its way.
    bool startProfileApplication();
    // True from startProfileApplication() until its profileApplied.
    bool isApplyingProfile() const { return m_profileApplying; }
    // What the Sets below record in the current profile, without sending:
    // ALL SAVE records every page's values this way and then sends the
    // profile once, with startProfileApplication().
    void recordReportRate(uchar rate);
    void recordCurrentDPIStage(uchar dpiStage);
    void recordLighting(const QVariantList &configs);
    void recordKeyMatrix(const QVariantList &src64);
    void recordPointerSettings(uint cursorSpeed, uint lines, uint doubleClickSpeed);

    // Pictures and languages.
    QString getCustomFilePath();
    QVariantMap chkLanguages();
    QStringList getGlobalStrings(const QString &langCode);
    QStringList getProductLayoutStrings_R5(const QString &langCode);

    // Recoil tables.
    void saveGundata(const QVariant &gameNo, const QVariantList &gunData);
    void saveSelGundata(const QVariant &selGun, const QVariantList &gunData);
    QVariantList getGundata(const QVariant &gameNo);
    QVariantList getSelGundata(const QVariant &selGun);

    // Keyboard-facing operations (three of them serve the mouse too).
    void ui_01H_SetReportRate(uchar rate);
    void ui_02H_SetCurrentProfile(int profile);
    void ui_03H_SetKeyboardoption(uchar byte1, uchar byte2, uchar byte3, uchar byte4);
    void ui_04H_SetButtonSensitivity(uchar sens1, uchar sens2, uchar sens3, uchar sens4, uchar index);
    void ui_07H_SetControlIndicatorLight(uchar effect, uchar frequenty);
    void ui_08H_SetLEDType(uchar option, uchar effect, uchar speed, uchar light, uchar color, uchar direction);
    void ui_09H_SetKeyboardMode(uchar mode);
    void ui_0DH_SetKeyMatrix(const QVariantList &src512);
    void ui_0EH_SetKeyOnOff(const QVariantList &src21);
    void ui_11H_SetMacroKey(const QVariant &macroId, const QVariant &name);
    void ui_12H_SetUserPicture(uchar index, uchar option, const QVariantList &src512);
    void ui_13H_SetRecoveryData();
    void ui_14H_SetColor(uchar index, uchar rValue, uchar gValue, uchar bValue);
    QString ui_80H_GetFWVersion();
    QVariant ui_81H_GetReportRate();
    QVariant ui_82H_GetCurrentProfile();
    QVariantList ui_83H_GetKeyboardoption();
    QVariantList ui_84H_GetButtonSensitivity();
    QVariantList ui_88H_GetLEDType();
    QVariant ui_89H_GetKeyboardMode();
    QVariantList ui_8DH_GetKeyMatrix();
    QVariantList ui_8EH_GetKeyOnOff();
    QVariantList ui_91H_GetMacroKey(uchar macroId);
    QVariantList ui_92H_GetUserPicture(uchar index);
    QVariantList ui_94H_GetColor(uchar index);

    // Mouse-facing operations.
    QVariant getSensorType();
    bool chkIsLogoLedWork();
    bool getMsgAns_FoolProofing();
    void setScrollPinSwap(bool isSwap);
    void ui_0BH_SetCurrentDPIStage(uchar dpiStage);
    void ui_0DH_SetRGBLedEffect(uchar effect, uchar option1, uchar option2, const QVariantList &configs);
    void ui_10H_SetLED8StageColor(uchar type, const QVariantList &src24);
    void ui_11H_SetDPISet(uchar dpiStage, const QVariantList &src8, const QVariantList &valueForIndex);
    void ui_12H_SetKeyMatrix(const QVariantList &src64);
    void ui_13H_SetMacroKey(const QVariant &macroId, const QVariant &name);
    bool getScrollPinSwap();
    void r5_0CH_SetPressGun(uchar x, uchar y, uchar time, uchar enable, uchar cursorBack, uchar fireKey);
    QVariant ui_8BH_GetCurrentDPIStage();
    QVariantList ui_8DH_GetRGBLedEffect();
    QVariantList ui_90H_GetLED8StageColor(uchar type);
    uchar ui_91H_SyncDPI();
    QVariantList ui_91H_GetDPISet();
    QVariantList ui_92H_GetKeyMatrix();
    QVariantList ui_93H_GetMacroKey(uchar macroId);

    // System pointer settings.
    void setAcceleration(bool acceleration);
    void setCursorSpeed(uint cursorSpeed);
    void setVerticalScrollLines(uint lines);
    void setDoubleClickSpeed(uint speed);
    bool getAcceleration();
    uint getCursorSpeed();
    uint getVerticalScrollLines();
    uint getDoubleClickSpeed();

signals:
    // The outcome of every Set (and of every failed Get) the operations
    // issued, including the Sets they decided not to send.
    void commandFinished(const CommandOutcome &outcome);
    // Another program changed profile `profile` (0…9) and it was read
    // again; pages showing it should read their values again. Queued: it
    // arrives after the read or write that noticed the change is done.
    void profileReloaded(int profile);
    // The end of startProfileApplication(): every Set is on its way and the
    // pointer settings are applied (or nothing was sent, and why).
    void profileApplied(const ProfileApplication &outcome);

private:
    // How applyProfile() runs a step that talks to the device, then the
    // step after it here: at once, or on the device thread.
    using DeviceStep = std::function<void(std::function<void()> work, std::function<void()> then)>;
    // The apply in its order, for both forms: the reads the sending depends
    // on, the profile's values, the Sets, the desktop's pointer settings.
    void applyProfileIn(const DeviceStep &onDevice, const std::shared_ptr<ProfileApplication> &sent,
                        const std::function<void()> &done);
    // What the pages ask the mouse before they send; sent.status says
    // whether the answers allow sending.
    void queryForSending(ProfileApplication &sent);
    // The Sets that send what readProfileForSending() found, built here
    // (macro bytes, gun layers) and run wherever the caller runs them.
    QList<std::function<void()>> profileSets(const ProfileApplication &sent);
    void applyPointerSettings(const ProfileApplication &sent);
    // A macro's Set for a mouse slot: its bytes taken from the library now.
    // One that cannot be sent is reported (and warned about) now and its
    // Set does nothing.
    std::function<void()> macroKeySet(int slot, const QString &name);
    // The button layers a key matrix goes out as: the records in layer 1,
    // and the three gun layers when a button switches guns.
    QList<QByteArray> keyMatrixLayers(const QVariantList &src64);
    void sendKeyMatrixLayers(QList<QByteArray> layers);
    // The reads of a read-modify-write passed; else the write is reported
    // as not sent, naming the read that failed.
    bool readsHeld(int setCode, std::initializer_list<CommandOutcome> reads);
    // The current profile's values for sending, defaults in place of values
    // out of range or missing, with a warning for each.
    void readProfileForSending(ProfileApplication &sent);
    // The Sends behind the Set operations, without recording in the profile.
    void sendKeyMatrix(const QVariantList &src64);
    void sendIndicatorColours(uchar type, const QVariantList &src24);
    void sendDpiSet(uchar dpiStage, const QVariantList &src8);
    void sendScrollSwap(bool isSwap);
    // The current profile, read again first when another program changed
    // its file: every read for showing and every write passes here.
    QSettings &profile();
    QVariantList storedList(const QString &key);
    QVariantList storedUnsignedList(const QString &key);

    Hid_Thread *m_link;
    UserPrompts *m_prompts;
    std::unique_ptr<PointerSettings> m_pointer;
    QString m_modulesDir;
    AppConfig m_config;
    ProfileStore m_profiles;
    MacroLibrary m_macros;
    RecoilData m_recoil;
    Languages m_languages;
    QStringList m_messages;
    bool m_profileApplying = false;
    // The device thread of startProfileApplication(); last, so that it is
    // done before the rest of the controller goes.
    QThreadPool m_deviceThread;
};
