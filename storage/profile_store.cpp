#include "profile_store.h"

#include "storage_files.h"

#include <QtDebug>

using namespace StorageFiles;

namespace {

void appendAll(QVariantList &out, const QVariant &stored)
{
    for (const QString &item : listOf(stored))
        out.append(item);
}

} // namespace

ProfileStore::ProfileStore(const QString &baseDir)
    : m_dir(baseDir + QStringLiteral("/setting"))
    , m_defaultPath(m_dir + QStringLiteral("/pD.bin"))
{
    for (int i = 0; i < slotCount; ++i)
        m_slots.append(open(slotPath(i)).release());
}

ProfileStore::~ProfileStore()
{
    sync();
    qDeleteAll(m_slots);
}

QString ProfileStore::slotPath(int slot) const
{
    return m_dir + QStringLiteral("/p%1.bin").arg(slot + 1);
}

bool ProfileStore::setCurrentIndex(int slot)
{
    if (slot < 0 || slot >= slotCount) {
        qWarning() << "profile: no slot" << slot;
        return false;
    }
    m_current = slot;
    return true;
}

QSettings *ProfileStore::slot(int slot) const
{
    return slot >= 0 && slot < slotCount ? m_slots.at(slot) : nullptr;
}

bool ProfileStore::exportSlot(int slot, const QString &path)
{
    QSettings *settings = this->slot(slot);
    if (!settings || path.isEmpty())
        return false;
    // The export must carry what the pages wrote just before.
    flush(*settings);
    return replaceFile(slotPath(slot), path);
}

bool ProfileStore::importSlot(int slot, const QString &path)
{
    QSettings *old = this->slot(slot);
    if (!old || path.isEmpty())
        return false;
    // Writes still pending in the old object would otherwise be merged into
    // the imported file by the next flush: settings objects on one path
    // share their pending changes.
    flush(*old);
    if (!replaceFile(path, slotPath(slot)))
        return false;
    old->deleteLater();
    m_slots[slot] = open(slotPath(slot)).release();
    return true;
}

bool ProfileStore::resetSlot(int slot)
{
    return importSlot(slot, m_defaultPath);
}

QVariantList ProfileStore::loadDefaultProfile(quint8 page) const
{
    QVariantList out;
    if (page != KeyDefinePage && page != LightingPage && page != SensorPage)
        return out;
    const auto defaults = open(m_defaultPath);
    const auto value = [&](const QString &key) { return defaults->value(key); };
    switch (page) {
    case KeyDefinePage:
        for (int k = 0; k < 16; ++k)
            appendAll(out, value(QStringLiteral("keydefine_R5/%1").arg(k)));
        break;
    case LightingPage:
        appendAll(out, value(QStringLiteral("color_R5/type0")));
        appendAll(out, value(QStringLiteral("color_R5/ledEffect")));
        break;
    case SensorPage:
        out.append(defaults->value(QStringLiteral("sensor/reportRate_R5"), 2).toInt());
        out.append(defaults->value(QStringLiteral("sensor/cursorSpeed_R5"), 5).toInt());
        out.append(defaults->value(QStringLiteral("sensor/verticalScrollLines_R5"), 2).toInt());
        out.append(defaults->value(QStringLiteral("sensor/doubleClickSpeed_R5"), 5).toInt());
        appendAll(out, value(QStringLiteral("sensor/dpi_R5")));
        out.append(defaults->value(QStringLiteral("sensor/stage_R5"), 2).toInt());
        appendAll(out, value(QStringLiteral("color_R5/type1")));
        appendAll(out, value(QStringLiteral("color_R5/type2")));
        break;
    }
    return out;
}

QVariantList ProfileStore::getKeydefine(const QVariant &matrixId, int deviceKind) const
{
    QString group;
    if (deviceKind == 0)
        group = QStringLiteral("keydefine/");
    else if (deviceKind == 1)
        group = QStringLiteral("keydefine_R5/");
    else
        return {};
    QVariantList out;
    appendAll(out, current()->value(group + matrixId.toString()));
    return out;
}

bool ProfileStore::sync()
{
    bool ok = true;
    for (QSettings *settings : std::as_const(m_slots))
        ok = flush(*settings) && ok;
    return ok;
}
