// Stand-ins for the program's view (Backend.view, published to the tests as
// "ui_View") and window controller (Backend.ctl, "ui_Ctl") while the scene is
// tested on its own. They implement the interfaces the program's objects
// implement, record every call the scene makes (name and arguments) and
// answer from settings and language files, the shipped ones when present,
// else the fixtures beside the tests.
#pragma once

#include "scene_backend.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// `shipped` when it holds a file matching `probe`, else `fixture`.
QString sceneDataDir(const QString &shipped, const QString &fixture, const QString &probe);

// Every call a stand-in received, as {name, args}, in order.
class CallLog
{
public:
    QVariantList calls() const { return m_calls; }
    QStringList callNames() const;
    // Argument lists of every call of `name`, in order.
    QVariantList argsOf(const QString &name) const;
    // Position of the first call of `name` at or after `from`, or -1.
    int indexOf(const QString &name, int from) const { return callNames().indexOf(name, from); }
    // The host test calls clearCalls through the macro before the step it checks, so only calls
    // made after that point are counted.
    void clear() { m_calls.clear(); }
    // Each entry is a map with "name" and "args" keys, appended in call order; repeated calls are
    // kept as separate entries, and a call logged without arguments gets an empty list from the
    // macro's default.
    void record(const QString &name, const QVariantList &args) { m_calls << QVariantMap{{"name", name}, {"args", args}}; }

private:
    // Grows with every call and shrinks only through clear, so a long test holds every call made
    // since its last clearCalls.
    QVariantList m_calls;
};

// The tests' view of a stand-in's log, the same on both stand-ins.
#define R5_STANDIN_CALL_LOG                                                                          \
public:                                                                                              \
    Q_INVOKABLE QVariantList calls() const { return m_log.calls(); }                                 \
    Q_INVOKABLE QStringList callNames() const { return m_log.callNames(); }                          \
    Q_INVOKABLE QVariantList argsOf(const QString &name) const { return m_log.argsOf(name); }        \
    Q_INVOKABLE int count(const QString &name) const { return m_log.callNames().count(name); }       \
    Q_INVOKABLE int indexOf(const QString &name, int from = 0) const { return m_log.indexOf(name, from); } \
    Q_INVOKABLE void clearCalls() { m_log.clear(); }                                                 \
                                                                                                     \
private:                                                                                             \
    void record(const QString &name, const QVariantList &args = {})                                  \
    {                                                                                                \
        m_log.record(name, args);                                                                    \
        emit called(name);                                                                           \
    }                                                                                                \
    CallLog m_log;

// Implements SceneView for the tests. The pages' device and file operations log themselves and
// give empty, zero or false answers. Settings and language answers come from the two folders given
// at construction. The test-control methods let a test choose the stored configuration, the
// factory configuration, the skin flag and the custom file path before the scene asks for them.
class ViewStandIn : public SceneView
{
    Q_OBJECT
    R5_STANDIN_CALL_LOG
public:
    // `settingDir` holds apConfig.bin and apConfigD.bin, `i18nDir` lang_*.ini.
    ViewStandIn(const QString &settingDir, const QString &i18nDir, QObject *parent = nullptr);
    // Answers from ./modules/setting and ./modules/i18n where those hold
    // data, else from the fixtures under `fixtures`.
    static ViewStandIn *create(const QString &fixtures, QObject *parent);

    // Test control.
    Q_INVOKABLE void setApConfig(const QVariantList &config) { m_config = config; }
    // The host test builds its starting configuration from this. If it holds fewer than 32
    // entries, the test builds a whole list itself.
    Q_INVOKABLE QVariantList storedApConfig() const { return m_config; }
    // What resetApconfig restores, instead of the factory file.
    Q_INVOKABLE void setFactoryApConfig(const QVariantList &config)
    {
        m_factory = config;
        // Setting the flag together with the list keeps the two from disagreeing. A list set here
        // is used until useFactoryFile clears the flag.
        m_factorySet = true;
    }
    // Only the flag is cleared and m_factory keeps its old list. A later setFactoryApConfig
    // overwrites it anyway.
    Q_INVOKABLE void useFactoryFile() { m_factorySet = false; }
    Q_INVOKABLE void setSkinShow(bool show) { m_skinShow = show; }
    Q_INVOKABLE void setCustomFilePath(const QString &path) { m_customPath = path; }
    Q_INVOKABLE QString settingDir() const { return m_settingDir; }
    Q_INVOKABLE QString i18nDir() const { return m_i18nDir; }

signals:
    // The macro's record emits this after appending to the log. A spy or handler reacting to it
    // therefore already finds the call in calls().
    void called(const QString &name);

public:
    // Not logged, since record is not const. It answers m_enabled, which starts true.
    bool isEnabled() const override { return m_enabled; }
    // After setProtectUI(200), the host test expects two logged setEnabled calls, false first and
    // true later.
    void setEnabled(bool enabled) override;
    void setEnableAudio(bool isEnable) override;
    // When the scene starts, the host test expects the first logged call of this to carry the
    // index 1.
    void playMedia_Index(uchar index) override;
    void clearAllMedia() override;
    void saveApConfig(const QVariantList &apConfigs) override;
    QVariantList loadApConfig() override;
    // The host test requires this to be logged after loadApConfig when the scene opens.
    QVariantList loadDeviceApConfig() override;
    void resetApconfig() override;
    bool getIsSkinShow() override;
    void loadProfile(int profile) override;
    void saveProfile(int profile) override;
    void resetProfile(int profile) override;
    QString getCustomFilePath() override;
    QVariantMap chkLanguages() override;
    QStringList getGlobalStrings(const QString &langCode) override;
    QStringList getProductLayoutStrings_R5(const QString &langCode) override;
    void ui_02H_SetCurrentProfile(int profile) override;
    // The pages' operations: recorded, answered as a profile with nothing
    // stored and a device that reports nothing would answer.
    bool chkIsLogoLedWork() override { record("chkIsLogoLedWork"); return false; }
    // The parameter is unnamed, so only the call is logged, unlike deleteMacroIni, which logs its
    // name.
    QVariant createMacroIni(const QVariant &) override { record("createMacroIni"); return {}; }
    QVariant deleteMacroIni(const QVariant &name) override { record("deleteMacroIni", {name}); return {}; }
    uint getCursorSpeed() override { record("getCursorSpeed"); return 0; }
    uint getDoubleClickSpeed() override { record("getDoubleClickSpeed"); return 0; }
    QVariantList getGundata(const QVariant &gameNo) override { record("getGundata", {gameNo}); return {}; }
    QVariantList getKeydefine(const QVariant &matrixId) override { record("getKeydefine", {matrixId}); return {}; }
    QStringList getMacroIniNames() override { record("getMacroIniNames"); return {}; }
    bool getMsgAns_FoolProofing() override { record("getMsgAns_FoolProofing"); return false; }
    QVariantList getSelGundata(const QVariant &selGun) override { record("getSelGundata", {selGun}); return {}; }
    QVariant getSensorType() override { record("getSensorType"); return {}; }
    uint getVerticalScrollLines() override { record("getVerticalScrollLines"); return 0; }
    // Byte arguments are logged as int here and below, so the tests compare them with plain
    // numbers.
    QVariantList loadDefaultProfile(uchar uiPageId) override { record("loadDefaultProfile", {int(uiPageId)}); return {}; }
    QString macroInSlot(int slot) override { record("macroInSlot", {slot}); return {}; }
    // The three arguments are logged as one list, records64 kept whole as a nested list.
    int placeMacro(const QVariant &name, uint repeat, const QVariantList &records64) override { record("placeMacro", {name, repeat, records64}); return 0; }
    QStringList freeUnplayedMacroSlots(const QVariantList &records64) override { record("freeUnplayedMacroSlots", {records64}); return {}; }
    QStringList loadMacroIni(const QVariant &name) override { record("loadMacroIni", {name}); return {}; }
    QVariantList loadMacroIniConfig(const QVariant &name) override { record("loadMacroIniConfig", {name}); return {}; }
    QVariant loadMacroIniFromFile() override { record("loadMacroIniFromFile"); return {}; }
    void r5_0CH_SetPressGun(uchar x, uchar y, uchar time, uchar enable, uchar cursorBack, uchar fireKey) override { record("r5_0CH_SetPressGun", {int(x), int(y), int(time), int(enable), int(cursorBack), int(fireKey)}); }
    void renameMacroIniFile(const QVariant &oldName, const QVariant &newName) override { record("renameMacroIniFile", {oldName, newName}); }
    void saveGundata(const QVariant &gameNo, const QVariantList &gunData) override { record("saveGundata", {gameNo, gunData}); }
    QVariant saveMacroIni(const QVariant &name, const QStringList &macros) override { record("saveMacroIni", {name, macros}); return {}; }
    void saveMacroIniToFile(const QVariant &name) override { record("saveMacroIniToFile", {name}); }
    void saveSelGundata(const QVariant &selGun, const QVariantList &gunData) override { record("saveSelGundata", {selGun, gunData}); }
    void setCursorSpeed(uint cursorSpeed) override { record("setCursorSpeed", {cursorSpeed}); }
    void setDoubleClickSpeed(uint speed) override { record("setDoubleClickSpeed", {speed}); }
    void setVerticalScrollLines(uint lines) override { record("setVerticalScrollLines", {lines}); }
    void ui_01H_SetReportRate(uchar rate) override { record("ui_01H_SetReportRate", {int(rate)}); }
    void ui_0BH_SetCurrentDPIStage(uchar dpiStage) override { record("ui_0BH_SetCurrentDPIStage", {int(dpiStage)}); }
    void ui_0DH_SetRGBLedEffect(uchar effect, uchar option1, uchar option2, const QVariantList &configs) override { record("ui_0DH_SetRGBLedEffect", {int(effect), int(option1), int(option2), configs}); }
    void ui_10H_SetLED8StageColor(uchar type, const QVariantList &src24) override { record("ui_10H_SetLED8StageColor", {int(type), src24}); }
    void ui_11H_SetDPISet(uchar dpiStage, const QVariantList &src8, const QVariantList &valueForIndex) override { record("ui_11H_SetDPISet", {int(dpiStage), src8, valueForIndex}); }
    void ui_12H_SetKeyMatrix(const QVariantList &src64) override { record("ui_12H_SetKeyMatrix", {src64}); }
    QVariant ui_81H_GetReportRate() override { record("ui_81H_GetReportRate"); return {}; }
    QVariant ui_8BH_GetCurrentDPIStage() override { record("ui_8BH_GetCurrentDPIStage"); return {}; }
    QVariantList ui_8DH_GetRGBLedEffect() override { record("ui_8DH_GetRGBLedEffect"); return {}; }
    QVariantList ui_90H_GetLED8StageColor(uchar type) override { record("ui_90H_GetLED8StageColor", {int(type)}); return {}; }
    QVariantList ui_91H_GetDPISet() override { record("ui_91H_GetDPISet"); return {}; }
    // Unlike the other getters here, this one answers 8 rather than zero or an empty value.
    uchar ui_91H_SyncDPI() override { record("ui_91H_SyncDPI"); return 8; }

    // Answers at once, as a mouse that took everything would.
    bool startProfileApplication() override
    {
        // The call is logged before the signal goes out, so a handler of profileApplied already
        // finds it in the log.
        record("startProfileApplication");
        // The signal is emitted inside this call. Handlers connected directly run before the
        // caller sees true, so the scene gets its result without waiting on anything.
        emit profileApplied({{"status", "sent"}});
        return true;
    }
    void recordReportRate(uchar rate) override { record("recordReportRate", {int(rate)}); }
    void recordCurrentDPIStage(uchar dpiStage) override { record("recordCurrentDPIStage", {int(dpiStage)}); }
    void recordLighting(const QVariantList &configs) override { record("recordLighting", {configs}); }
    void recordKeyMatrix(const QVariantList &src64) override { record("recordKeyMatrix", {src64}); }
    void recordPointerSettings(uint cursorSpeed, uint lines, uint doubleClickSpeed) override { record("recordPointerSettings", {cursorSpeed, lines, doubleClickSpeed}); }
    // Const methods cannot call the non-const record, so this and the other const reads leave no
    // entry in the log.
    QVariantMap gameRules() const override { return {}; }
    QVariantMap addGameRule(const QString &match, const QString &profile) override { record("addGameRule", {match, profile}); return {}; }
    QVariantMap removeGameRule(int index) override { record("removeGameRule", {index}); return {}; }
    QVariantMap moveGameRule(int from, int to) override { record("moveGameRule", {from, to}); return {}; }
    QVariantMap setGameRulesDefault(const QString &profile) override { record("setGameRulesDefault", {profile}); return {}; }
    QVariantMap openWindows() const override { return {}; }
    QVariantMap gameProfilesEnabled() const override { return {}; }
    // Like the other game-rule operations, the change is logged but not kept. gameRules and
    // gameProfilesEnabled still answer empty maps afterwards.
    QVariantMap setGameProfilesEnabled(bool enabled) override { record("setGameProfilesEnabled", {enabled}); return {}; }

private:
    QVariantList readConfig(const QString &file) const;

    // Chosen by create: the program's shipped folder when it holds matching data, otherwise the
    // test fixtures. It is exposed to the tests through settingDir().
    QString m_settingDir;
    QString m_i18nDir;
    // The configuration list that setApConfig fills and storedApConfig returns.
    QVariantList m_config;
    QVariantList m_factory;
    // False by default, so resetApconfig restores the factory file until setFactoryApConfig is
    // called.
    bool m_factorySet = false;
    // Starts true and is changed only by setSkinShow.
    bool m_skinShow = true;
    QString m_customPath;
    // True by default, so a scene that reads isEnabled before any setEnabled finds the view
    // enabled.
    bool m_enabled = true;
};

class CtlStandIn : public SceneWindow
{
    Q_OBJECT
    R5_STANDIN_CALL_LOG
public:
    using SceneWindow::SceneWindow;

    // Fixed answers, and not logged, because record cannot be called from a const method.
    bool windowKeysOnly() const override { return false; }
    bool emulated() const override { return false; }
    void onMinimize() override;
    void onXChanged(int x) override;
    void onYChanged(int y) override;

signals:
    // The macro's record emits a signal named called, so each class that uses the macro must
    // declare it. Removing this line would stop record from compiling.
    void called(const QString &name);
};
