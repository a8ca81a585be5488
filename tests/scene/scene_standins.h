// Stand-ins for the program's view ("ui_View") and window controller
// ("ui_Ctl") while the scene is tested on its own. They record every call the
// scene makes (name and arguments) and answer from settings and language
// files, the shipped ones when present, else the fixtures beside the tests.
// Their operations carry the program's names and parameter types, so the
// tests can later run against the real objects with a small change.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// `shipped` when it holds a file matching `probe`, else `fixture`.
QString sceneDataDir(const QString &shipped, const QString &fixture, const QString &probe);

class CallLog : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Test control: every call as {name, args}, in order.
    Q_INVOKABLE QVariantList calls() const { return m_calls; }
    Q_INVOKABLE QStringList callNames() const;
    // Argument lists of every call of `name`, in order.
    Q_INVOKABLE QVariantList argsOf(const QString &name) const;
    Q_INVOKABLE int count(const QString &name) const;
    // Position of the first call of `name` at or after `from`, or -1.
    Q_INVOKABLE int indexOf(const QString &name, int from = 0) const;
    Q_INVOKABLE void clearCalls() { m_calls.clear(); }

signals:
    void called(const QString &name);

protected:
    void record(const QString &name, const QVariantList &args = {});

private:
    QVariantList m_calls;
};

class ViewStandIn : public CallLog
{
    Q_OBJECT
public:
    // `settingDir` holds apConfig.bin and apConfigD.bin, `i18nDir` lang_*.ini.
    ViewStandIn(const QString &settingDir, const QString &i18nDir, QObject *parent = nullptr);
    // Answers from ./modules/setting and ./modules/i18n where those hold
    // data, else from the fixtures under `fixtures`.
    static ViewStandIn *create(const QString &fixtures, QObject *parent);

    // Test control.
    Q_INVOKABLE void setApConfig(const QVariantList &config) { m_config = config; }
    Q_INVOKABLE QVariantList storedApConfig() const { return m_config; }
    // What resetApconfig restores, instead of the factory file.
    Q_INVOKABLE void setFactoryApConfig(const QVariantList &config)
    {
        m_factory = config;
        m_factorySet = true;
    }
    Q_INVOKABLE void useFactoryFile() { m_factorySet = false; }
    Q_INVOKABLE void setSkinShow(bool show) { m_skinShow = show; }
    Q_INVOKABLE void setCustomFilePath(const QString &path) { m_customPath = path; }
    Q_INVOKABLE QString settingDir() const { return m_settingDir; }
    Q_INVOKABLE QString i18nDir() const { return m_i18nDir; }

public slots:
    void setEnabled(bool enabled);
    void setEnableAudio(bool isEnable);
    void playMedia_Index(uchar index);
    void playMedia_Background();
    void clearAllMedia();
    void saveApConfig(QVariantList apConfigs);
    QVariantList loadApConfig();
    QVariantList loadDeviceApConfig();
    void resetApconfig();
    bool getIsSkinShow();
    void loadProfile(int profile);
    void saveProfile(int profile);
    void resetProfile(int profile);
    QString getCustomFilePath();
    QVariantMap chkLanguages();
    QStringList getGlobalStrings(QString langCode);
    QStringList getProductLayoutStrings_R5(QString langCode);
    void ui_02H_SetCurrentProfile(int profile);
    // The pages' operations: recorded, answered as a profile with nothing
    // stored and a device that reports nothing would answer.
    bool chkIsLogoLedWork() { record("chkIsLogoLedWork"); return false; }
    QVariant createMacroIni(const QVariant & = QVariant()) { record("createMacroIni"); return {}; }
    QVariant deleteMacroIni(const QVariant &name) { record("deleteMacroIni", {name}); return {}; }
    uint getCursorSpeed() { record("getCursorSpeed"); return 0; }
    uint getDoubleClickSpeed() { record("getDoubleClickSpeed"); return 0; }
    QVariantList getGundata(const QVariant &gameNo) { record("getGundata", {gameNo}); return {}; }
    QVariantList getKeydefine(const QVariant &matrixId) { record("getKeydefine", {matrixId}); return {}; }
    QStringList getMacroIniNames() { record("getMacroIniNames"); return {}; }
    bool getMsgAns_FoolProofing() { record("getMsgAns_FoolProofing"); return false; }
    QVariantList getSelGundata(const QVariant &selGun) { record("getSelGundata", {selGun}); return {}; }
    QVariant getSensorType() { record("getSensorType"); return {}; }
    uint getVerticalScrollLines() { record("getVerticalScrollLines"); return 0; }
    QVariantList loadDefaultProfile(uchar uiPageId) { record("loadDefaultProfile", {int(uiPageId)}); return {}; }
    QString macroInSlot(int slot) { record("macroInSlot", {slot}); return {}; }
    int placeMacro(const QVariant &name, uint repeat, const QVariantList &records64) { record("placeMacro", {name, repeat, records64}); return 0; }
    QStringList freeUnplayedMacroSlots(const QVariantList &records64) { record("freeUnplayedMacroSlots", {records64}); return {}; }
    QStringList loadMacroIni(const QVariant &name) { record("loadMacroIni", {name}); return {}; }
    QVariantList loadMacroIniConfig(const QVariant &name) { record("loadMacroIniConfig", {name}); return {}; }
    QVariant loadMacroIniFromFile() { record("loadMacroIniFromFile"); return {}; }
    void r5_0CH_SetPressGun(uchar x, uchar y, uchar time, uchar enable, uchar cursorBack, uchar fireKey) { record("r5_0CH_SetPressGun", {int(x), int(y), int(time), int(enable), int(cursorBack), int(fireKey)}); }
    void renameMacroIniFile(const QVariant &oldName, const QVariant &newName) { record("renameMacroIniFile", {oldName, newName}); }
    void saveGundata(const QVariant &gameNo, const QVariantList &gunData) { record("saveGundata", {gameNo, gunData}); }
    QVariant saveMacroIni(const QVariant &name, const QStringList &macros) { record("saveMacroIni", {name, macros}); return {}; }
    void saveMacroIniToFile(const QVariant &name) { record("saveMacroIniToFile", {name}); }
    void saveSelGundata(const QVariant &selGun, const QVariantList &gunData) { record("saveSelGundata", {selGun, gunData}); }
    void setCursorSpeed(uint cursorSpeed) { record("setCursorSpeed", {cursorSpeed}); }
    void setDoubleClickSpeed(uint speed) { record("setDoubleClickSpeed", {speed}); }
    void setMacroIniConfig(const QVariant &name, const QVariantList &config) { record("setMacroIniConfig", {name, config}); }
    void setVerticalScrollLines(uint lines) { record("setVerticalScrollLines", {lines}); }
    void ui_01H_SetReportRate(uchar rate) { record("ui_01H_SetReportRate", {int(rate)}); }
    void ui_0BH_SetCurrentDPIStage(uchar dpiStage) { record("ui_0BH_SetCurrentDPIStage", {int(dpiStage)}); }
    void ui_0DH_SetRGBLedEffect(uchar effect, uchar option1, uchar option2, const QVariantList &configs) { record("ui_0DH_SetRGBLedEffect", {int(effect), int(option1), int(option2), configs}); }
    void ui_10H_SetLED8StageColor(uchar type, const QVariantList &src24) { record("ui_10H_SetLED8StageColor", {int(type), src24}); }
    void ui_11H_SetDPISet(uchar dpiStage, const QVariantList &src8, const QVariantList &valueForIndex) { record("ui_11H_SetDPISet", {int(dpiStage), src8, valueForIndex}); }
    void ui_12H_SetKeyMatrix(const QVariantList &src64) { record("ui_12H_SetKeyMatrix", {src64}); }
    void ui_13H_SetMacroKey(const QVariant &macroId, const QVariant &name) { record("ui_13H_SetMacroKey", {macroId, name}); }
    QVariant ui_81H_GetReportRate() { record("ui_81H_GetReportRate"); return {}; }
    QVariant ui_8BH_GetCurrentDPIStage() { record("ui_8BH_GetCurrentDPIStage"); return {}; }
    QVariantList ui_8DH_GetRGBLedEffect() { record("ui_8DH_GetRGBLedEffect"); return {}; }
    QVariantList ui_90H_GetLED8StageColor(uchar type) { record("ui_90H_GetLED8StageColor", {int(type)}); return {}; }
    QVariantList ui_91H_GetDPISet() { record("ui_91H_GetDPISet"); return {}; }
    uchar ui_91H_SyncDPI() { record("ui_91H_SyncDPI"); return 8; }

private:
    QVariantList readConfig(const QString &file) const;

    QString m_settingDir;
    QString m_i18nDir;
    QVariantList m_config;
    QVariantList m_factory;
    bool m_factorySet = false;
    bool m_skinShow = true;
    QString m_customPath;
};

class CtlStandIn : public CallLog
{
    Q_OBJECT
public:
    using CallLog::CallLog;

public slots:
    void onMinimize();
    void onXChanged(int x);
    void onYChanged(int y);
    void setBusy(int busyTime);
    void setBusy();
};
