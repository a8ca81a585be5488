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
