/*
 * Keeps one QSettings object open on the live configuration file for the object's whole life. save
 * and load write and read a counted list of numbered entries, the other getters read single keys,
 * and reset swaps the file for the factory copy and reopens it. Pending values are flushed on
 * destruction and before each reset.
 */
#include "app_config.h"

#include "storage_files.h"

using namespace StorageFiles;

// m_settings can use m_livePath here because the header declares m_livePath first, and members are
// initialised in declaration order.
AppConfig::AppConfig(const QString &baseDir)
    : m_livePath(baseDir + QStringLiteral("/setting/apConfig.bin"))
    , m_factoryPath(baseDir + QStringLiteral("/setting/apConfigD.bin"))
    , m_settings(open(m_livePath))
{
}

AppConfig::~AppConfig()
{
    flush(*m_settings);
}

bool AppConfig::save(const QVariantList &values)
{
    // load reads only up to this count, so saving 3 values after 5 leaves common/3 and common/4 in
    // the file but never read.
    m_settings->setValue(QStringLiteral("common/total"), values.size());
    for (qsizetype i = 0; i < values.size(); ++i)
        m_settings->setValue(QStringLiteral("common/%1").arg(i), values.at(i));
    return flush(*m_settings);
}

QVariantList AppConfig::load() const
{
    QVariantList values;
    const int total = storedCount(m_settings->value(QStringLiteral("common/total"), 0));
    for (int i = 0; i < total; ++i)
        values.append(asStored(m_settings->value(QStringLiteral("common/%1").arg(i), 0)));
    return values;
}

QVariantList AppConfig::loadDevice() const
{
    return {m_settings->value(QStringLiteral("R5/colorMaxStage"), 8).toInt()};
}

bool AppConfig::reset()
{
    // Pending writes go to the old file first, so that they cannot be merged
    // into the restored one at the next flush.
    flush(*m_settings);
    if (!replaceFile(m_factoryPath, m_livePath))
        return false;
    // Reopened so later reads come from the restored file.
    m_settings = open(m_livePath);
    return true;
}

QString AppConfig::windowTitle() const
{
    return textOf(m_settings->value(QStringLiteral("common/name"), QString()));
}

QStringList AppConfig::productNames() const
{
    return listOf(m_settings->value(QStringLiteral("common/product_name")));
}

QString AppConfig::secrecyCode(int row) const
{
    return textOf(m_settings->value(QStringLiteral("common/sCode%1").arg(row), QStringLiteral("582914")));
}

QStringList AppConfig::secrecyCodes() const { return {secrecyCode(0), secrecyCode(1)}; }
