// The view's operations, published to the scene as Backend.view: the
// scene's calls (SceneView) and the rest of the command list. The work is
// done by the Controller; this adds the window lock, the sounds and the game
// profiles panel.
#pragma once

#include "controller.h"
#include "game_profiles_panel.h"
#include "scene_backend.h"
#include "sound_cue_player.h"

// Only declared here: the header holds the window by reference and calls none of its members.
class QWidget;

// Most members pass their arguments straight to the Controller, and the game rule calls go to
// m_gameProfiles. The window lock and the sound calls are implemented in view_calls.cpp.
class ViewCalls : public SceneView {
    Q_OBJECT
public:
    // window: locked by setEnabled(false); sounds: the shell's, outliving
    // this, or null for a silent view.
    ViewCalls(Controller &controller, QWidget &window, SoundCuePlayer *sounds, QObject *parent = nullptr);

    // Reads and sets the whole window's enabled state; in Qt, disabling a widget also disables its
    // children.
    bool isEnabled() const override;
    void setEnabled(bool enabled) override;
    // These sound calls do nothing when no SoundCuePlayer was given.
    void setEnableAudio(bool isEnable) override;
    void playMedia_Index(uchar index) override;
    void clearAllMedia() override;
    // The application configuration lives in the Controller; these calls pass the lists through
    // unchanged.
    void saveApConfig(const QVariantList &apConfigs) override { m_controller.saveApConfig(apConfigs); }
    QVariantList loadApConfig() override { return m_controller.loadApConfig(); }
    QVariantList loadDeviceApConfig() override { return m_controller.loadDeviceApConfig(); }
    void resetApconfig() override { m_controller.resetApconfig(); }
    bool getIsSkinShow() override { return m_controller.getIsSkinShow(); }
    // uiPageId picks a default profile page; readProfileForSending reads the same pages for its
    // fallbacks.
    QVariantList loadDefaultProfile(uchar uiPageId) override { return m_controller.loadDefaultProfile(uiPageId); }
    // profile is a profile index that the Controller loads, saves or resets.
    void loadProfile(int profile) override { m_controller.loadProfile(profile); }
    void saveProfile(int profile) override { m_controller.saveProfile(profile); }
    void resetProfile(int profile) override { m_controller.resetProfile(profile); }
    // Macro library names arrive as QVariant and are passed on without conversion.
    QVariant loadMacroIniFromFile() override { return m_controller.loadMacroIniFromFile(); }
    void saveMacroIniToFile(const QVariant &name) override { m_controller.saveMacroIniToFile(name); }
    void renameMacroIniFile(const QVariant &oldName, const QVariant &newName) override { m_controller.renameMacroIniFile(oldName, newName); }
    QString getCustomFilePath() override { return m_controller.getCustomFilePath(); }
    QVariantMap chkLanguages() override { return m_controller.chkLanguages(); }
    QStringList getGlobalStrings(const QString &langCode) override { return m_controller.getGlobalStrings(langCode); }
    QStringList getProductLayoutStrings_R5(const QString &langCode) override { return m_controller.getProductLayoutStrings_R5(langCode); }
    QVariant createMacroIni(const QVariant &stem) override { return m_controller.createMacroIni(stem); }
    QVariant deleteMacroIni(const QVariant &name) override { return m_controller.deleteMacroIni(name); }
    QStringList getMacroIniNames() override { return m_controller.getMacroIniNames(); }
    QVariant saveMacroIni(const QVariant &name, const QStringList &macros) override { return m_controller.saveMacroIni(name, macros); }
    QStringList loadMacroIni(const QVariant &name) override { return m_controller.loadMacroIni(name); }
    QVariantList loadMacroIniConfig(const QVariant &name) override { return m_controller.loadMacroIniConfig(name); }
    QVariantList getKeydefine(const QVariant &matrixId) override { return m_controller.getKeydefine(matrixId); }
    void saveGundata(const QVariant &gameNo, const QVariantList &gunData) override { m_controller.saveGundata(gameNo, gunData); }
    void saveSelGundata(const QVariant &selGun, const QVariantList &gunData) override { m_controller.saveSelGundata(selGun, gunData); }
    QVariantList getGundata(const QVariant &gameNo) override { return m_controller.getGundata(gameNo); }
    QVariantList getSelGundata(const QVariant &selGun) override { return m_controller.getSelGundata(selGun); }
    // Device Sets and Gets keep the Controller's command names and pass values through as they
    // are.
    void ui_01H_SetReportRate(uchar rate) override { m_controller.ui_01H_SetReportRate(rate); }
    void ui_02H_SetCurrentProfile(int profile) override { m_controller.ui_02H_SetCurrentProfile(profile); }
    QVariant ui_81H_GetReportRate() override { return m_controller.ui_81H_GetReportRate(); }
    QVariant getSensorType() override { return m_controller.getSensorType(); }
    bool chkIsLogoLedWork() override { return m_controller.chkIsLogoLedWork(); }
    bool getMsgAns_FoolProofing() override { return m_controller.getMsgAns_FoolProofing(); }
    // Pointer settings travel as uint slider indexes, as in ProfileApplication::pointer.
    void setCursorSpeed(uint cursorSpeed) override { m_controller.setCursorSpeed(cursorSpeed); }
    void setVerticalScrollLines(uint lines) override { m_controller.setVerticalScrollLines(lines); }
    void setDoubleClickSpeed(uint speed) override { m_controller.setDoubleClickSpeed(speed); }
    void ui_0BH_SetCurrentDPIStage(uchar dpiStage) override { m_controller.ui_0BH_SetCurrentDPIStage(dpiStage); }
    void ui_0DH_SetRGBLedEffect(uchar effect, uchar option1, uchar option2, const QVariantList &configs) override { m_controller.ui_0DH_SetRGBLedEffect(effect, option1, option2, configs); }
    void ui_10H_SetLED8StageColor(uchar type, const QVariantList &src24) override { m_controller.ui_10H_SetLED8StageColor(type, src24); }
    void ui_11H_SetDPISet(uchar dpiStage, const QVariantList &src8, const QVariantList &valueForIndex) override { m_controller.ui_11H_SetDPISet(dpiStage, src8, valueForIndex); }
    void ui_12H_SetKeyMatrix(const QVariantList &src64) override { m_controller.ui_12H_SetKeyMatrix(src64); }
    uint getCursorSpeed() override { return m_controller.getCursorSpeed(); }
    uint getVerticalScrollLines() override { return m_controller.getVerticalScrollLines(); }
    uint getDoubleClickSpeed() override { return m_controller.getDoubleClickSpeed(); }
    void r5_0CH_SetPressGun(uchar x, uchar y, uchar time, uchar enable, uchar cursorBack, uchar fireKey) override { m_controller.r5_0CH_SetPressGun(x, y, time, enable, cursorBack, fireKey); }
    QVariant ui_8BH_GetCurrentDPIStage() override { return m_controller.ui_8BH_GetCurrentDPIStage(); }
    QVariantList ui_8DH_GetRGBLedEffect() override { return m_controller.ui_8DH_GetRGBLedEffect(); }
    QVariantList ui_90H_GetLED8StageColor(uchar type) override { return m_controller.ui_90H_GetLED8StageColor(type); }
    // Returns the stage count, the same value queryForSending stores in stageCount.
    uchar ui_91H_SyncDPI() override { return m_controller.ui_91H_SyncDPI(); }
    QVariantList ui_91H_GetDPISet() override { return m_controller.ui_91H_GetDPISet(); }
    // Starts applying the current profile in the background. It returns false when an application
    // is already running; the outcome arrives later through profileApplied.
    bool startProfileApplication() override { return m_controller.startProfileApplication(); }
    // The record calls forward their values unchanged to the Controller's record methods.
    void recordReportRate(uchar rate) override { m_controller.recordReportRate(rate); }
    void recordCurrentDPIStage(uchar dpiStage) override { m_controller.recordCurrentDPIStage(dpiStage); }
    void recordLighting(const QVariantList &configs) override { m_controller.recordLighting(configs); }
    void recordKeyMatrix(const QVariantList &src64) override { m_controller.recordKeyMatrix(src64); }
    void recordPointerSettings(uint cursorSpeed, uint lines, uint doubleClickSpeed) override
    {
        m_controller.recordPointerSettings(cursorSpeed, lines, doubleClickSpeed);
    }
    // Answered by macroInMouseSlot: the library macro placed in that mouse slot, empty when none
    // is.
    QString macroInSlot(int slot) override { return m_controller.macroInMouseSlot(slot); }
    // The name becomes a string and the flat records become ints before placing; the returned int
    // is placeMacroForButtons' result unchanged.
    int placeMacro(const QVariant &name, uint repeat, const QVariantList &records64) override
    {
        return m_controller.placeMacroForButtons(name.toString(), repeat, Controller::toInts(records64));
    }
    // The flat button records are converted to ints, as in placeMacro.
    QStringList freeUnplayedMacroSlots(const QVariantList &records64) override
    {
        return m_controller.freeUnplayedMacroSlots(Controller::toInts(records64));
    }
    // Game rule calls go to the panel and return its replies unchanged.
    QVariantMap gameRules() const override { return m_gameProfiles.gameRules(); }
    QVariantMap addGameRule(const QString &match, const QString &profile) override { return m_gameProfiles.addGameRule(match, profile); }
    QVariantMap removeGameRule(int index) override { return m_gameProfiles.removeGameRule(index); }
    QVariantMap moveGameRule(int from, int to) override { return m_gameProfiles.moveGameRule(from, to); }
    QVariantMap setGameRulesDefault(const QString &profile) override { return m_gameProfiles.setGameRulesDefault(profile); }
    // The panel reads windows through listOpenWindows in view_calls.cpp, which fails without X11
    // focus watching.
    QVariantMap openWindows() const override { return m_gameProfiles.openWindows(); }
    QVariantMap gameProfilesEnabled() const override { return m_gameProfiles.gameProfilesEnabled(); }
    QVariantMap setGameProfilesEnabled(bool enabled) override { return m_gameProfiles.setGameProfilesEnabled(enabled); }

public slots:
    // Defined in view_calls.cpp, where it does nothing without a SoundCuePlayer.
    void playMedia_Background();
    // Slots beyond the SceneView overrides, reachable through Qt's meta-object system; each one
    // forwards to the Controller.
    void setMacroIniConfig(const QVariant &name, const QVariantList &config) { m_controller.setMacroIniConfig(name, config); }
    QList<uchar> macroIncode(const QStringList &macros) { return m_controller.macroIncode(macros); }
    void ui_03H_SetKeyboardoption(uchar byte1, uchar byte2, uchar byte3, uchar byte4) { m_controller.ui_03H_SetKeyboardoption(byte1, byte2, byte3, byte4); }
    void ui_04H_SetButtonSensitivity(uchar sens1, uchar sens2, uchar sens3, uchar sens4, uchar index) { m_controller.ui_04H_SetButtonSensitivity(sens1, sens2, sens3, sens4, index); }
    void ui_07H_SetControlIndicatorLight(uchar effect, uchar frequenty) { m_controller.ui_07H_SetControlIndicatorLight(effect, frequenty); }
    void ui_08H_SetLEDType(uchar option, uchar effect, uchar speed, uchar light, uchar color, uchar direction) { m_controller.ui_08H_SetLEDType(option, effect, speed, light, color, direction); }
    void ui_09H_SetKeyboardMode(uchar mode) { m_controller.ui_09H_SetKeyboardMode(mode); }
    void ui_0DH_SetKeyMatrix(const QVariantList &src512) { m_controller.ui_0DH_SetKeyMatrix(src512); }
    void ui_0EH_SetKeyOnOff(const QVariantList &src21) { m_controller.ui_0EH_SetKeyOnOff(src21); }
    void ui_11H_SetMacroKey(const QVariant &macroId, const QVariant &name) { m_controller.ui_11H_SetMacroKey(macroId, name); }
    void ui_12H_SetUserPicture(uchar index, uchar option, const QVariantList &src512) { m_controller.ui_12H_SetUserPicture(index, option, src512); }
    void ui_13H_SetRecoveryData() { m_controller.ui_13H_SetRecoveryData(); }
    void ui_14H_SetColor(uchar index, uchar rValue, uchar gValue, uchar bValue) { m_controller.ui_14H_SetColor(index, rValue, gValue, bValue); }
    QString ui_80H_GetFWVersion() { return m_controller.ui_80H_GetFWVersion(); }
    QVariant ui_82H_GetCurrentProfile() { return m_controller.ui_82H_GetCurrentProfile(); }
    QVariantList ui_83H_GetKeyboardoption() { return m_controller.ui_83H_GetKeyboardoption(); }
    QVariantList ui_84H_GetButtonSensitivity() { return m_controller.ui_84H_GetButtonSensitivity(); }
    QVariantList ui_88H_GetLEDType() { return m_controller.ui_88H_GetLEDType(); }
    QVariant ui_89H_GetKeyboardMode() { return m_controller.ui_89H_GetKeyboardMode(); }
    QVariantList ui_8DH_GetKeyMatrix() { return m_controller.ui_8DH_GetKeyMatrix(); }
    QVariantList ui_8EH_GetKeyOnOff() { return m_controller.ui_8EH_GetKeyOnOff(); }
    QVariantList ui_91H_GetMacroKey(uchar macroId) { return m_controller.ui_91H_GetMacroKey(macroId); }
    QVariantList ui_92H_GetUserPicture(uchar index) { return m_controller.ui_92H_GetUserPicture(index); }
    QVariantList ui_94H_GetColor(uchar index) { return m_controller.ui_94H_GetColor(index); }
    void setScrollPinSwap(bool isSwap) { m_controller.setScrollPinSwap(isSwap); }
    void setAcceleration(bool acceleration) { m_controller.setAcceleration(acceleration); }
    void ui_13H_SetMacroKey(const QVariant &macroId, const QVariant &name) { m_controller.ui_13H_SetMacroKey(macroId, name); }
    // The same stored swap that readProfileForSending sends through getScrollPinSwap.
    bool getScrollPinSwap() { return m_controller.getScrollPinSwap(); }
    bool getAcceleration() { return m_controller.getAcceleration(); }
    QVariantList ui_92H_GetKeyMatrix() { return m_controller.ui_92H_GetKeyMatrix(); }
    QVariantList ui_93H_GetMacroKey(uchar macroId) { return m_controller.ui_93H_GetMacroKey(macroId); }
    // The mouse's macro slots 1..12; records64 is the 16 button records flat.
    int macroSlotOf(const QVariant &name) { return m_controller.mouseSlotOf(name.toString()); }

private:
    // Held by reference, so the Controller and the window must outlive this object.
    Controller &m_controller;
    QWidget &m_window;
    SoundCuePlayer *m_sounds; // may be null
    // Built from the Controller's modules directory, the panel's process runner and
    // listOpenWindows.
    GameProfilesPanel m_gameProfiles;
};
