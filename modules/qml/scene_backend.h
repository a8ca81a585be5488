// What the scene calls in the program, as interfaces the program and the
// scene tests' stand-ins both implement: a renamed or retyped operation
// breaks the build instead of a page at run time, and qmllint checks every
// call against them. The scene reaches them through the singleton Backend
// (Backend.view, Backend.ctl, Backend.texts, Backend.status), which hands
// out the objects the program passed to SceneBackend::handOver before it
// loaded the scene.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The view's operations the pages and the frame call (the commands, the
// stored files, the sounds). `enabled` locks the whole window while the
// scene shows its busy lock.
class SceneView : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled)
public:
    using QObject::QObject;

    virtual bool isEnabled() const = 0;

    Q_INVOKABLE virtual void setEnabled(bool enabled) = 0;
    Q_INVOKABLE virtual void setEnableAudio(bool isEnable) = 0;
    Q_INVOKABLE virtual void playMedia_Index(uchar index) = 0;
    Q_INVOKABLE virtual void clearAllMedia() = 0;
    Q_INVOKABLE virtual void saveApConfig(const QVariantList &apConfigs) = 0;
    Q_INVOKABLE virtual QVariantList loadApConfig() = 0;
    Q_INVOKABLE virtual QVariantList loadDeviceApConfig() = 0;
    Q_INVOKABLE virtual void resetApconfig() = 0;
    Q_INVOKABLE virtual bool getIsSkinShow() = 0;
    Q_INVOKABLE virtual QVariantList loadDefaultProfile(uchar uiPageId) = 0;
    Q_INVOKABLE virtual void loadProfile(int profile) = 0;
    Q_INVOKABLE virtual void saveProfile(int profile) = 0;
    Q_INVOKABLE virtual void resetProfile(int profile) = 0;
    Q_INVOKABLE virtual QVariant loadMacroIniFromFile() = 0;
    Q_INVOKABLE virtual void saveMacroIniToFile(const QVariant &name) = 0;
    Q_INVOKABLE virtual void renameMacroIniFile(const QVariant &oldName, const QVariant &newName) = 0;
    Q_INVOKABLE virtual QString getCustomFilePath() = 0;
    Q_INVOKABLE virtual QVariantMap chkLanguages() = 0;
    Q_INVOKABLE virtual QStringList getGlobalStrings(const QString &langCode) = 0;
    Q_INVOKABLE virtual QStringList getProductLayoutStrings_R5(const QString &langCode) = 0;
    // `stem`: how the new macro's name begins, in the window's language.
    Q_INVOKABLE virtual QVariant createMacroIni(const QVariant &stem = QVariant()) = 0;
    Q_INVOKABLE virtual QVariant deleteMacroIni(const QVariant &name) = 0;
    Q_INVOKABLE virtual QStringList getMacroIniNames() = 0;
    Q_INVOKABLE virtual QVariant saveMacroIni(const QVariant &name, const QStringList &macros) = 0;
    Q_INVOKABLE virtual QStringList loadMacroIni(const QVariant &name) = 0;
    Q_INVOKABLE virtual QVariantList loadMacroIniConfig(const QVariant &name) = 0;
    Q_INVOKABLE virtual QVariantList getKeydefine(const QVariant &matrixId) = 0;
    Q_INVOKABLE virtual void saveGundata(const QVariant &gameNo, const QVariantList &gunData) = 0;
    Q_INVOKABLE virtual void saveSelGundata(const QVariant &selGun, const QVariantList &gunData) = 0;
    Q_INVOKABLE virtual QVariantList getGundata(const QVariant &gameNo) = 0;
    Q_INVOKABLE virtual QVariantList getSelGundata(const QVariant &selGun) = 0;
    Q_INVOKABLE virtual void ui_01H_SetReportRate(uchar rate) = 0;
    Q_INVOKABLE virtual void ui_02H_SetCurrentProfile(int profile) = 0;
    Q_INVOKABLE virtual QVariant ui_81H_GetReportRate() = 0;
    Q_INVOKABLE virtual QVariant getSensorType() = 0;
    Q_INVOKABLE virtual bool chkIsLogoLedWork() = 0;
    Q_INVOKABLE virtual bool getMsgAns_FoolProofing() = 0;
    Q_INVOKABLE virtual void setCursorSpeed(uint cursorSpeed) = 0;
    Q_INVOKABLE virtual void setVerticalScrollLines(uint lines) = 0;
    Q_INVOKABLE virtual void setDoubleClickSpeed(uint speed) = 0;
    Q_INVOKABLE virtual void ui_0BH_SetCurrentDPIStage(uchar dpiStage) = 0;
    Q_INVOKABLE virtual void ui_0DH_SetRGBLedEffect(uchar effect, uchar option1, uchar option2, const QVariantList &configs) = 0;
    Q_INVOKABLE virtual void ui_10H_SetLED8StageColor(uchar type, const QVariantList &src24) = 0;
    Q_INVOKABLE virtual void ui_11H_SetDPISet(uchar dpiStage, const QVariantList &src8, const QVariantList &valueForIndex) = 0;
    Q_INVOKABLE virtual void ui_12H_SetKeyMatrix(const QVariantList &src64) = 0;
    Q_INVOKABLE virtual uint getCursorSpeed() = 0;
    Q_INVOKABLE virtual uint getVerticalScrollLines() = 0;
    Q_INVOKABLE virtual uint getDoubleClickSpeed() = 0;
    Q_INVOKABLE virtual void r5_0CH_SetPressGun(uchar x, uchar y, uchar time, uchar enable, uchar cursorBack, uchar fireKey) = 0;
    Q_INVOKABLE virtual QVariant ui_8BH_GetCurrentDPIStage() = 0;
    Q_INVOKABLE virtual QVariantList ui_8DH_GetRGBLedEffect() = 0;
    Q_INVOKABLE virtual QVariantList ui_90H_GetLED8StageColor(uchar type) = 0;
    Q_INVOKABLE virtual uchar ui_91H_SyncDPI() = 0;
    Q_INVOKABLE virtual QVariantList ui_91H_GetDPISet() = 0;
    // The mouse's macro slots 1..12; records64 is the 16 button records flat.
    Q_INVOKABLE virtual QString macroInSlot(int slot) = 0;
    Q_INVOKABLE virtual int placeMacro(const QVariant &name, uint repeat, const QVariantList &records64) = 0;
    Q_INVOKABLE virtual QStringList freeUnplayedMacroSlots(const QVariantList &records64) = 0;
    // ALL SAVE: the current profile to the mouse in one go. Returns at once
    // (false, starting nothing, while the last one is still on its way);
    // each Set's outcome follows as commandOutcome, then profileApplied.
    Q_INVOKABLE virtual bool startProfileApplication() = 0;
    // What the Sets of the pages' apply record in the profile, not sent:
    // ALL SAVE records every page this way before startProfileApplication().
    Q_INVOKABLE virtual void recordReportRate(uchar rate) = 0;
    Q_INVOKABLE virtual void recordCurrentDPIStage(uchar dpiStage) = 0;
    Q_INVOKABLE virtual void recordLighting(const QVariantList &configs) = 0;
    Q_INVOKABLE virtual void recordKeyMatrix(const QVariantList &src64) = 0;
    Q_INVOKABLE virtual void recordPointerSettings(uint cursorSpeed, uint lines, uint doubleClickSpeed) = 0;
    // The game profiles panel: each answers {ok, error, ...}.
    Q_INVOKABLE virtual QVariantMap gameRules() const = 0;
    Q_INVOKABLE virtual QVariantMap addGameRule(const QString &match, const QString &profile) = 0;
    Q_INVOKABLE virtual QVariantMap removeGameRule(int index) = 0;
    Q_INVOKABLE virtual QVariantMap moveGameRule(int from, int to) = 0;
    Q_INVOKABLE virtual QVariantMap setGameRulesDefault(const QString &profile) = 0;
    Q_INVOKABLE virtual QVariantMap openWindows() const = 0;
    Q_INVOKABLE virtual QVariantMap gameProfilesEnabled() const = 0;
    Q_INVOKABLE virtual QVariantMap setGameProfilesEnabled(bool enabled) = 0;

signals:
    // Every command's outcome, for the scene to show: the command code,
    // whether the device took it, and why not.
    void commandOutcome(int code, bool ok, const QString &reason);
    // Another program changed profile `profile` (0…9) while it was open and
    // it was read again: the pages showing it read their values again.
    void profileReloaded(int profile);
    // The end of startProfileApplication(): {status: "sent" | "queriesFailed"
    // | "unknownSensor", warnings: [text], sensor, macros: {slot: name}}.
    void profileApplied(const QVariantMap &outcome);
};

// What the scene may do to the window: close it and drag it.
class SceneWindow : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    // True when key capture sees only keys typed into this window; the key
    // assignment and macro pages then say so.
    Q_PROPERTY(bool windowKeysOnly READ windowKeysOnly NOTIFY windowKeysOnlyChanged)
    // True when the devices are emulated (--emulate); the scene marks the
    // window so that nobody takes it for a real mouse.
    Q_PROPERTY(bool emulated READ emulated NOTIFY emulatedChanged)
public:
    using QObject::QObject;

    virtual bool windowKeysOnly() const = 0;
    virtual bool emulated() const = 0;

    Q_INVOKABLE virtual void onMinimize() = 0;
    Q_INVOKABLE virtual void onXChanged(int x) = 0;
    Q_INVOKABLE virtual void onYChanged(int y) = 0;

signals:
    void windowKeysOnlyChanged();
    void emulatedChanged();
};

// The language files' texts beyond the scene's string table, in the language
// the scene shows; the scene sets `language` whenever it switches language.
class SceneTexts : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
public:
    using QObject::QObject;

    virtual QString language() const = 0;
    virtual void setLanguage(const QString &code) = 0;

    // "section/key" of the language files, e.g. "shown/keyPrompt".
    Q_INVOKABLE virtual QString text(const QString &key) const = 0;
    // A stored macro step ("A      [按下]") as the current language shows it.
    Q_INVOKABLE virtual QString shownStep(const QString &storedStep) const = 0;
    // Code → each language's name in its own language, for the language menu.
    Q_INVOKABLE virtual QVariantMap languageNames() const = 0;

signals:
    void languageChanged();
};

// One short status line for what the window last sent or saved; the scene
// shows `text` in its own style for `kind` ("", "working", "success" or
// "failure"). The Sets of one apply or save are bracketed by beginSequence()
// and endSequence() and settle into one status.
class SceneStatus : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
public:
    using QObject::QObject;

    virtual QString text() const = 0;
    virtual QString kind() const = 0;

    Q_INVOKABLE virtual void beginSequence() = 0;
    Q_INVOKABLE virtual void endSequence() = 0;

signals:
    void changed();
};

// The singleton "Backend". A part the program has not handed over is null.
class SceneBackend : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Backend)
    QML_SINGLETON
    Q_PROPERTY(SceneView *view READ view NOTIFY partsChanged)
    Q_PROPERTY(SceneWindow *ctl READ ctl NOTIFY partsChanged)
    Q_PROPERTY(SceneTexts *texts READ texts NOTIFY partsChanged)
    Q_PROPERTY(SceneStatus *status READ status NOTIFY partsChanged)
public:
    SceneBackend(SceneView *view, SceneWindow *ctl, SceneTexts *texts, SceneStatus *status, QObject *parent = nullptr);

    // For a host that builds its objects again under a running scene.
    void replaceParts(SceneView *view, SceneWindow *ctl, SceneTexts *texts, SceneStatus *status);

    // The backend of the scenes loaded from now on (one engine reads it once,
    // when the scene first names Backend). The caller keeps it and its parts;
    // a part that is destroyed reads as null from then on.
    static void handOver(SceneBackend *backend);
    // Called by the engine: the backend handed over, which stays the
    // program's; without one, an empty backend owned by the engine.
    static SceneBackend *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    SceneView *view() const { return m_view; }
    SceneWindow *ctl() const { return m_ctl; }
    SceneTexts *texts() const { return m_texts; }
    SceneStatus *status() const { return m_status; }

signals:
    void partsChanged();

private:
    QPointer<SceneView> m_view;
    QPointer<SceneWindow> m_ctl;
    QPointer<SceneTexts> m_texts;
    QPointer<SceneStatus> m_status;
};
