#include "scene_standins.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

// Returns the shipped directory's absolute path only if it exists and holds at least one file
// matching probe, which may be a wildcard such as "lang_*.ini". Otherwise the fixture path is
// returned as given.
QString sceneDataDir(const QString &shipped, const QString &fixture, const QString &probe)
{
    const QDir d(shipped);
    if (d.exists() && !d.entryList({probe}, QDir::Files).isEmpty())
        return d.absolutePath();
    return fixture;
}

QStringList CallLog::callNames() const
{
    QStringList names;
    // An entry that is not a map, or has no "name", gives an empty string, so the list stays
    // aligned with m_calls.
    for (const QVariant &c : m_calls)
        names << c.toMap().value("name").toString();
    return names;
}

QVariantList CallLog::argsOf(const QString &name) const
{
    QVariantList out;
    // Every matching call adds its args in stored order, so a method called twice yields two
    // entries.
    for (const QVariant &c : m_calls) {
        const QVariantMap m = c.toMap();
        if (m.value("name").toString() == name)
            out << QVariant(m.value("args"));
    }
    return out;
}

ViewStandIn::ViewStandIn(const QString &settingDir, const QString &i18nDir, QObject *parent)
    : SceneView(parent), m_settingDir(settingDir), m_i18nDir(i18nDir)
{
    // If the file is missing, the config starts empty.
    m_config = readConfig(m_settingDir + "/apConfig.bin");
}

ViewStandIn *ViewStandIn::create(const QString &fixtures, QObject *parent)
{
    return new ViewStandIn(sceneDataDir("modules/setting", fixtures + "/setting", "apConfig.bin"),
                           sceneDataDir("modules/i18n", fixtures + "/i18n", "lang_*.ini"), parent);
}

QVariantList ViewStandIn::readConfig(const QString &file) const
{
    QVariantList out;
    if (!QFileInfo::exists(file))
        return out;
    QSettings s(file, QSettings::IniFormat);
    // With total 2, common/0 and common/1 are read as text, and a missing key gives "0". A missing
    // or zero total gives an empty list.
    const int total = s.value("common/total", 0).toInt();
    for (int i = 0; i < total; ++i)
        out << QVariant(s.value(QString("common/%1").arg(i), 0).toString());
    return out;
}

void ViewStandIn::setEnabled(bool enabled)
{
    record("setEnabled", {enabled});
    m_enabled = enabled;
}
void ViewStandIn::setEnableAudio(bool isEnable) { record("setEnableAudio", {isEnable}); }
void ViewStandIn::playMedia_Index(uchar index) { record("playMedia_Index", {int(index)}); }
void ViewStandIn::clearAllMedia() { record("clearAllMedia"); }

// The program stores every value as text, so what the scene reads back is
// text too ("true"/"false" for booleans).
void ViewStandIn::saveApConfig(const QVariantList &apConfigs)
{
    record("saveApConfig", {QVariant(apConfigs)});
    m_config.clear();
    for (const QVariant &v : apConfigs)
        m_config << QVariant(v.toString());
}

QVariantList ViewStandIn::loadApConfig()
{
    record("loadApConfig");
    return m_config;
}

QVariantList ViewStandIn::loadDeviceApConfig()
{
    record("loadDeviceApConfig");
    QSettings s(m_settingDir + "/apConfig.bin", QSettings::IniFormat);
    // If the file or the key is missing, the default of 8 is returned.
    return {s.value("R5/colorMaxStage", 8).toInt()};
}

void ViewStandIn::resetApconfig()
{
    record("resetApconfig");
    // When m_factorySet is true, the in-memory factory list is used instead of apConfigD.bin. If
    // that file is missing, the config becomes empty.
    m_config = m_factorySet ? m_factory : readConfig(m_settingDir + "/apConfigD.bin");
}

bool ViewStandIn::getIsSkinShow()
{
    record("getIsSkinShow");
    return m_skinShow;
}

void ViewStandIn::loadProfile(int profile) { record("loadProfile", {profile}); }
void ViewStandIn::saveProfile(int profile) { record("saveProfile", {profile}); }
void ViewStandIn::resetProfile(int profile) { record("resetProfile", {profile}); }

QString ViewStandIn::getCustomFilePath()
{
    record("getCustomFilePath");
    return m_customPath;
}

QVariantMap ViewStandIn::chkLanguages()
{
    record("chkLanguages");
    // Display names of the language codes the fixtures and the shipped data use.
    static const QVariantMap names{{"025044", "CHINESE (Simp)"}, {"025208", "CHINESE (Trad)"}, {"031000", "ENGLISH"}};
    QVariantMap map;
    const QStringList files = QDir(m_i18nDir).entryList({"lang_*.ini"}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString &f : files) {
        // The code is the six characters after "lang_", e.g. "lang_031000.ini" gives "031000".
        // Unknown codes are listed under their own code.
        const QString code = f.mid(5, 6);
        map.insert(names.value(code, code).toString(), code);
    }
    return map;
}

QStringList ViewStandIn::getGlobalStrings(const QString &langCode)
{
    record("getGlobalStrings", {langCode});
    const QString file = m_i18nDir + "/lang_" + langCode + ".ini";
    // A missing file still yields one entry, so element 0, the font family, stays readable as
    // empty.
    if (!QFileInfo::exists(file))
        return {QString()};
    QSettings s(file, QSettings::IniFormat);
    QStringList out{s.value("font/family").toString()};
    const int total = s.value("font/total", 0).toInt();
    // Strings are 1-based after the family at index 0. For example, total 3 reads strings/1 to
    // strings/3 and returns four entries.
    for (int i = 1; i <= total; ++i)
        out << s.value(QString("strings/%1").arg(i)).toString();
    return out;
}

QStringList ViewStandIn::getProductLayoutStrings_R5(const QString &langCode)
{
    record("getProductLayoutStrings_R5", {langCode});
    QSettings s(m_i18nDir + "/lang_" + langCode + ".ini", QSettings::IniFormat);
    QStringList out;
    // Always returns 16 entries. A missing file or key gives empty strings.
    for (int i = 0; i < 16; ++i)
        out << s.value(QString("R5_7F2E04B/%1").arg(i)).toString();
    return out;
}

void ViewStandIn::ui_02H_SetCurrentProfile(int profile) { record("ui_02H_SetCurrentProfile", {profile}); }

void CtlStandIn::onMinimize() { record("onMinimize"); }
void CtlStandIn::onXChanged(int x) { record("onXChanged", {x}); }
void CtlStandIn::onYChanged(int y) { record("onYChanged", {y}); }
