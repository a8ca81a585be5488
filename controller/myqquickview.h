// The view that hosts the scene and is published to it as "ui_View". Its
// slots are the scene's whole programming interface; the work behind them is
// done by the Controller, the view adds the dialogs, the boxes and the sounds.
#pragma once

#include "controller.h"
#include "game_profiles_panel.h"
#include "pointer_settings.h"
#include "sound_cue_player.h"
#include "user_prompts.h"

#include <QQuickWidget>

#include <memory>

class Hid_Thread;

class myQQuickView : public QQuickWidget, public UserPrompts {
    Q_OBJECT
public:
    static constexpr const char *kScene = "qrc:/modules/qml/main.qml";

    // sounds: the shell's, outliving the view; without one the view is silent.
    // pointer: the desktop's pointer settings; null for those of the running
    // desktop (tests hand in their own, so they never change the user's).
    explicit myQQuickView(Hid_Thread *link, SoundCuePlayer *sounds = nullptr, QWidget *parent = nullptr,
                          std::unique_ptr<PointerSettings> pointer = nullptr);
    ~myQQuickView() override;

    Controller &controller() { return *m_controller; }
    // Loads the scene; load errors are printed and returned, never swallowed.
    QStringList loadScene(const QUrl &url = QUrl(kScene));

    // The scale at which a scene of size `scene` fits into `available`,
    // keeping its proportions: 1 when it fits, less on a smaller screen.
    static qreal fitScale(const QSizeF &scene, const QSize &available);
    // Shows the scene at fitScale() for `available` and sizes the view to it,
    // so a small screen shows the whole window instead of cutting it off.
    void fitInto(const QSize &available);
    // The scale fitInto() chose: window pixels per scene unit.
    qreal sceneScale() const { return m_sceneScale; }

    // UserPrompts
    QString openFileName(const QString &caption, Location start, const QString &filter) override;
    QString saveFileName(const QString &caption, Location start, const QString &filter) override;
    void warning(const QString &title, const QString &text) override;
    bool confirm(const QString &title, const QString &text) override;

public slots:
    void syncFW() { m_controller->syncFW(); }
    void initUI();
    void runUI();
    void setEnableAudio(bool isEnable);
    void playMedia_Index(uchar index);
    void playMedia_Background();
    void clearAllMedia();
    void saveApConfig(const QVariantList &apConfigs) { m_controller->saveApConfig(apConfigs); }
    QVariantList loadApConfig() { return m_controller->loadApConfig(); }
    QVariantList loadDeviceApConfig() { return m_controller->loadDeviceApConfig(); }
    void resetApconfig() { m_controller->resetApconfig(); }
    bool getIsSkinShow() { return m_controller->getIsSkinShow(); }
    QVariantList loadDefaultProfile(uchar uiPageId) { return m_controller->loadDefaultProfile(uiPageId); }
    void loadProfile(int profile) { m_controller->loadProfile(profile); }
    void saveProfile(int profile) { m_controller->saveProfile(profile); }
    void resetProfile(int profile) { m_controller->resetProfile(profile); }
    QVariant loadMacroIniFromFile() { return m_controller->loadMacroIniFromFile(); }
    void saveMacroIniToFile(const QVariant &name) { m_controller->saveMacroIniToFile(name); }
    void renameMacroIniFile(const QVariant &oldName, const QVariant &newName) { m_controller->renameMacroIniFile(oldName, newName); }
    QString getCustomFilePath() { return m_controller->getCustomFilePath(); }
    QVariantMap chkLanguages() { return m_controller->chkLanguages(); }
    QStringList getGlobalStrings(const QString &langCode) { return m_controller->getGlobalStrings(langCode); }
    QStringList getProductLayoutStrings_R5(const QString &langCode) { return m_controller->getProductLayoutStrings_R5(langCode); }
    // `stem`: the shown name of a new macro in the current language.
    QVariant createMacroIni(const QVariant &stem = QVariant()) { return m_controller->createMacroIni(stem); }
    QVariant deleteMacroIni(const QVariant &name) { return m_controller->deleteMacroIni(name); }
    QStringList getMacroIniNames() { return m_controller->getMacroIniNames(); }
    QVariant saveMacroIni(const QVariant &name, const QStringList &macros) { return m_controller->saveMacroIni(name, macros); }
    QStringList loadMacroIni(const QVariant &name) { return m_controller->loadMacroIni(name); }
    QVariantList loadMacroIniConfig(const QVariant &name) { return m_controller->loadMacroIniConfig(name); }
    void setMacroIniConfig(const QVariant &name, const QVariantList &config) { m_controller->setMacroIniConfig(name, config); }
    QVariantList getKeydefine(const QVariant &matrixId) { return m_controller->getKeydefine(matrixId); }
    QList<uchar> macroIncode(const QStringList &macros) { return m_controller->macroIncode(macros); }
    void saveGundata(const QVariant &gameNo, const QVariantList &gunData) { m_controller->saveGundata(gameNo, gunData); }
    void saveSelGundata(const QVariant &selGun, const QVariantList &gunData) { m_controller->saveSelGundata(selGun, gunData); }
    QVariantList getGundata(const QVariant &gameNo) { return m_controller->getGundata(gameNo); }
    QVariantList getSelGundata(const QVariant &selGun) { return m_controller->getSelGundata(selGun); }
    void ui_01H_SetReportRate(uchar rate) { m_controller->ui_01H_SetReportRate(rate); }
    void ui_02H_SetCurrentProfile(int profile) { m_controller->ui_02H_SetCurrentProfile(profile); }
    void ui_03H_SetKeyboardoption(uchar byte1, uchar byte2, uchar byte3, uchar byte4) { m_controller->ui_03H_SetKeyboardoption(byte1, byte2, byte3, byte4); }
    void ui_04H_SetButtonSensitivity(uchar sens1, uchar sens2, uchar sens3, uchar sens4, uchar index) { m_controller->ui_04H_SetButtonSensitivity(sens1, sens2, sens3, sens4, index); }
    void ui_07H_SetControlIndicatorLight(uchar effect, uchar frequenty) { m_controller->ui_07H_SetControlIndicatorLight(effect, frequenty); }
    void ui_08H_SetLEDType(uchar option, uchar effect, uchar speed, uchar light, uchar color, uchar direction) { m_controller->ui_08H_SetLEDType(option, effect, speed, light, color, direction); }
    void ui_09H_SetKeyboardMode(uchar mode) { m_controller->ui_09H_SetKeyboardMode(mode); }
    void ui_0DH_SetKeyMatrix(const QVariantList &src512) { m_controller->ui_0DH_SetKeyMatrix(src512); }
    void ui_0EH_SetKeyOnOff(const QVariantList &src21) { m_controller->ui_0EH_SetKeyOnOff(src21); }
    void ui_11H_SetMacroKey(const QVariant &macroId, const QVariant &name) { m_controller->ui_11H_SetMacroKey(macroId, name); }
    void ui_12H_SetUserPicture(uchar index, uchar option, const QVariantList &src512) { m_controller->ui_12H_SetUserPicture(index, option, src512); }
    void ui_13H_SetRecoveryData() { m_controller->ui_13H_SetRecoveryData(); }
    void ui_14H_SetColor(uchar index, uchar rValue, uchar gValue, uchar bValue) { m_controller->ui_14H_SetColor(index, rValue, gValue, bValue); }
    QString ui_80H_GetFWVersion() { return m_controller->ui_80H_GetFWVersion(); }
    QVariant ui_81H_GetReportRate() { return m_controller->ui_81H_GetReportRate(); }
    QVariant ui_82H_GetCurrentProfile() { return m_controller->ui_82H_GetCurrentProfile(); }
    QVariantList ui_83H_GetKeyboardoption() { return m_controller->ui_83H_GetKeyboardoption(); }
    QVariantList ui_84H_GetButtonSensitivity() { return m_controller->ui_84H_GetButtonSensitivity(); }
    QVariantList ui_88H_GetLEDType() { return m_controller->ui_88H_GetLEDType(); }
    QVariant ui_89H_GetKeyboardMode() { return m_controller->ui_89H_GetKeyboardMode(); }
    QVariantList ui_8DH_GetKeyMatrix() { return m_controller->ui_8DH_GetKeyMatrix(); }
    QVariantList ui_8EH_GetKeyOnOff() { return m_controller->ui_8EH_GetKeyOnOff(); }
    QVariantList ui_91H_GetMacroKey(uchar macroId) { return m_controller->ui_91H_GetMacroKey(macroId); }
    QVariantList ui_92H_GetUserPicture(uchar index) { return m_controller->ui_92H_GetUserPicture(index); }
    QVariantList ui_94H_GetColor(uchar index) { return m_controller->ui_94H_GetColor(index); }
    QVariant getSensorType() { return m_controller->getSensorType(); }
    bool chkIsLogoLedWork() { return m_controller->chkIsLogoLedWork(); }
    bool getMsgAns_FoolProofing() { return m_controller->getMsgAns_FoolProofing(); }
    void setScrollPinSwap(bool isSwap) { m_controller->setScrollPinSwap(isSwap); }
    void setAcceleration(bool acceleration) { m_controller->setAcceleration(acceleration); }
    void setCursorSpeed(uint cursorSpeed) { m_controller->setCursorSpeed(cursorSpeed); }
    void setVerticalScrollLines(uint lines) { m_controller->setVerticalScrollLines(lines); }
    void setDoubleClickSpeed(uint speed) { m_controller->setDoubleClickSpeed(speed); }
    void ui_0BH_SetCurrentDPIStage(uchar dpiStage) { m_controller->ui_0BH_SetCurrentDPIStage(dpiStage); }
    void ui_0DH_SetRGBLedEffect(uchar effect, uchar option1, uchar option2, const QVariantList &configs) { m_controller->ui_0DH_SetRGBLedEffect(effect, option1, option2, configs); }
    void ui_10H_SetLED8StageColor(uchar type, const QVariantList &src24) { m_controller->ui_10H_SetLED8StageColor(type, src24); }
    void ui_11H_SetDPISet(uchar dpiStage, const QVariantList &src8, const QVariantList &valueForIndex) { m_controller->ui_11H_SetDPISet(dpiStage, src8, valueForIndex); }
    void ui_12H_SetKeyMatrix(const QVariantList &src64) { m_controller->ui_12H_SetKeyMatrix(src64); }
    void ui_13H_SetMacroKey(const QVariant &macroId, const QVariant &name) { m_controller->ui_13H_SetMacroKey(macroId, name); }
    bool getScrollPinSwap() { return m_controller->getScrollPinSwap(); }
    bool getAcceleration() { return m_controller->getAcceleration(); }
    uint getCursorSpeed() { return m_controller->getCursorSpeed(); }
    uint getVerticalScrollLines() { return m_controller->getVerticalScrollLines(); }
    uint getDoubleClickSpeed() { return m_controller->getDoubleClickSpeed(); }
    void r5_0CH_SetPressGun(uchar x, uchar y, uchar time, uchar enable, uchar cursorBack, uchar fireKey) { m_controller->r5_0CH_SetPressGun(x, y, time, enable, cursorBack, fireKey); }
    QVariant ui_8BH_GetCurrentDPIStage() { return m_controller->ui_8BH_GetCurrentDPIStage(); }
    QVariantList ui_8DH_GetRGBLedEffect() { return m_controller->ui_8DH_GetRGBLedEffect(); }
    QVariantList ui_90H_GetLED8StageColor(uchar type) { return m_controller->ui_90H_GetLED8StageColor(type); }
    uchar ui_91H_SyncDPI() { return m_controller->ui_91H_SyncDPI(); }
    QVariantList ui_91H_GetDPISet() { return m_controller->ui_91H_GetDPISet(); }
    QVariantList ui_92H_GetKeyMatrix() { return m_controller->ui_92H_GetKeyMatrix(); }
    QVariantList ui_93H_GetMacroKey(uchar macroId) { return m_controller->ui_93H_GetMacroKey(macroId); }
    // ALL SAVE: the current profile to the mouse in one go. {status: "sent" |
    // "queriesFailed" | "unknownSensor", warnings: [text], sensor, macros:
    // {slot: name}}; each Set's outcome follows as commandOutcome.
    QVariantMap applyProfile() { return m_controller->applyProfile().toVariantMap(); }
    // The mouse's macro slots 1..12; records64 is the 16 button records flat.
    int macroSlotOf(const QVariant &name) { return m_controller->mouseSlotOf(name.toString()); }
    QString macroInSlot(int slot) { return m_controller->macroInMouseSlot(slot); }
    int placeMacro(const QVariant &name, uint repeat, const QVariantList &records64)
    {
        return m_controller->placeMacroForButtons(name.toString(), repeat, Controller::toInts(records64));
    }
    QStringList freeUnplayedMacroSlots(const QVariantList &records64)
    {
        return m_controller->freeUnplayedMacroSlots(Controller::toInts(records64));
    }

    // The game profiles panel: each answers {ok, error, ...}; see GameProfilesPanel.
    QVariantMap gameRules() const { return m_gameProfiles.gameRules(); }
    QVariantMap addGameRule(const QString &match, const QString &profile) { return m_gameProfiles.addGameRule(match, profile); }
    QVariantMap removeGameRule(int index) { return m_gameProfiles.removeGameRule(index); }
    QVariantMap moveGameRule(int from, int to) { return m_gameProfiles.moveGameRule(from, to); }
    QVariantMap setGameRulesDefault(const QString &profile) { return m_gameProfiles.setGameRulesDefault(profile); }
    QVariantMap openWindows() const { return m_gameProfiles.openWindows(); }
    QVariantMap gameProfilesEnabled() const { return m_gameProfiles.gameProfilesEnabled(); }
    QVariantMap setGameProfilesEnabled(bool enabled) { return m_gameProfiles.setGameProfilesEnabled(enabled); }

signals:
    // Every command's outcome, for the scene to show: the command code,
    // whether the device took it, and why not.
    void commandOutcome(int code, bool ok, const QString &reason);
    // Another program changed profile `profile` (0…9) while it was open and
    // it was read again: the pages showing it read their values again.
    void profileReloaded(int profile);

private:
    std::unique_ptr<Controller> m_controller;
    SoundCuePlayer *m_sounds; // may be null
    GameProfilesPanel m_gameProfiles;
    qreal m_sceneScale = 1.0;
};
