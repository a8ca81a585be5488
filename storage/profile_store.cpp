/*
 * Holds one settings object per profile slot for the store's whole lifetime and routes every write
 * of those objects through writeSlot(). A slot's FileStamp is taken whenever this process reads or
 * writes the file. Before a write or a key lookup it is compared with a fresh one, and a
 * difference triggers a flush that merges the file's new contents with the pending changes, then
 * emits slotReloaded(). Qt's own deferred writes are intercepted in eventFilter(), so they update
 * the stamp too. Import and reset replace the file and then the slot's settings object, while the
 * default profile is opened afresh on each read.
 */
#include "profile_store.h"

#include "storage_files.h"

#include <QCryptographicHash>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

using namespace StorageFiles;

namespace {

void appendAll(QVariantList &out, const QVariant &stored)
{
    // Each item is appended as a QString variant, so the output holds text whatever type was
    // stored.
    for (const QString &item : listOf(stored))
        out.append(item);
}

} // namespace

ProfileStore::ProfileStore(const QString &baseDir)
    : m_dir(baseDir + QStringLiteral("/setting"))
    , m_defaultPath(m_dir + QStringLiteral("/pD.bin"))
{
    // openSlot() writes m_known[slot], so the list needs all ten entries before the first slot is
    // opened.
    m_known.resize(slotCount);
    for (int i = 0; i < slotCount; ++i)
        m_slots.append(openSlot(i));
}

ProfileStore::~ProfileStore()
{
    // Nobody is left to show a reload now.
    blockSignals(true);
    // Runs before the settings objects, which this store owns, are deleted.
    sync();
    qDeleteAll(m_slots);
}

bool ProfileStore::FileStamp::operator==(const FileStamp &other) const
{
    // Two missing files compare equal (both are default stamps), so a file that never existed does
    // not count as changed.
    return exists == other.exists && size == other.size && modified == other.modified && digest == other.digest;
}

ProfileStore::FileStamp ProfileStore::stampOf(const QString &path)
{
    FileStamp stamp;
    const QFileInfo info(path);
    // Only a regular file is read: a FIFO in its place could block forever.
    if (!info.isFile())
        return stamp;
    stamp.exists = true;
    stamp.size = info.size();
    stamp.modified = info.lastModified();
    QFile file(path);
    // If the file cannot be opened the digest stays empty, so a later readable file of the same
    // size and time still compares as different.
    if (file.open(QIODevice::ReadOnly))
        stamp.digest = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
    return stamp;
}

QSettings *ProfileStore::openSlot(int slot)
{
    QSettings *settings = open(slotPath(slot)).release();
    // Installed before anything can be queued, so every update request of this object reaches
    // eventFilter().
    settings->installEventFilter(this);
    m_known[slot] = stampOf(slotPath(slot));
    return settings;
}

bool ProfileStore::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::UpdateRequest)
        return false;
    const int slot = m_slots.indexOf(watched);
    if (slot < 0)
        return false;
    writeSlot(slot);
    // Returning true swallows the request, so QSettings does not write on its own and the stamp
    // stays in step with the file.
    return true;
}

bool ProfileStore::reloadIfChangedElsewhere(int slot, QString *error)
{
    QSettings *settings = this->slot(slot);
    if (!settings)
        return false;
    const QString path = slotPath(slot);
    const FileStamp now = stampOf(path);
    const FileStamp &known = m_known.at(slot);
    if (now == known)
        return false;
    // In this case only the digest differs: the file changed with no visible change in size or
    // time. Only then does moveModifiedTimePast() run, before flush() reads the file.
    if (now.exists && known.exists && now.size == known.size && now.modified == known.modified)
        moveModifiedTimePast(path, now.modified);
    // Reads the file again and writes this process's pending changes over it.
    const bool written = flush(*settings);
    // The stamp is taken even when the write failed, so the same foreign change is not reported
    // twice.
    m_known[slot] = stampOf(path);
    if (!written) {
        if (error)
            *error = QStringLiteral("%1 was changed by another program and could not be read and written again")
                         .arg(path);
        return false;
    }
    emit slotReloaded(slot);
    return true;
}

bool ProfileStore::writeSlot(int slot)
{
    QString error;
    // There are three outcomes: a reload has already written the merged file (true), the reload's
    // write failed (false, with no second try), or the file is unchanged and the pending changes
    // are written now.
    if (reloadIfChangedElsewhere(slot, &error))
        return true;
    if (!error.isEmpty())
        return false;
    const bool written = flush(*m_slots.at(slot));
    m_known[slot] = stampOf(slotPath(slot));
    return written;
}

QString ProfileStore::slotPath(int slot) const
{
    // Slot 0 is p1.bin and slot 9 is p10.bin.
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
    writeSlot(slot);
    // The copy is made even when the write above failed.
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
    // On failure the old object stays in its place and keeps its filter.
    if (!replaceFile(path, slotPath(slot)))
        return false;
    // Once the filter is removed, the old object no longer reaches eventFilter(). deleteLater()
    // keeps it alive until control returns to the event loop, so a pointer taken earlier from
    // current() stays usable until then.
    old->removeEventFilter(this);
    old->deleteLater();
    m_slots[slot] = openSlot(slot);
    return true;
}

bool ProfileStore::resetSlot(int slot)
{
    return importSlot(slot, m_defaultPath);
}

QVariantList ProfileStore::loadDefaultProfile(quint8 page) const
{
    QVariantList out;
    // Any other page returns an empty list without opening the default profile.
    if (page != KeyDefinePage && page != LightingPage && page != SensorPage)
        return out;
    const auto defaults = open(m_defaultPath);
    const auto value = [&](const QString &key) { return defaults->value(key); };
    switch (page) {
    case KeyDefinePage:
        // The 16 button records are keys 0…15, and their items are appended one after another.
        for (int k = 0; k < 16; ++k)
            appendAll(out, value(QStringLiteral("keydefine_R5/%1").arg(k)));
        break;
    case LightingPage:
        appendAll(out, value(QStringLiteral("color_R5/type0")));
        appendAll(out, value(QStringLiteral("color_R5/ledEffect")));
        break;
    case SensorPage:
        // The number after each key is used only when the default profile lacks that key.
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

QVariantList ProfileStore::getKeydefine(const QVariant &matrixId, int deviceKind)
{
    // Looks at the current slot's file first, so a change made elsewhere is seen; the result is
    // not needed here.
    reloadIfChangedElsewhere(m_current);
    QString group;
    if (deviceKind == 0)
        group = QStringLiteral("keydefine/");
    else if (deviceKind == 1)
        group = QStringLiteral("keydefine_R5/");
    else
        return {};
    QVariantList out;
    // For example, a matrixId of 3 with device kind 1 reads "keydefine_R5/3".
    appendAll(out, current()->value(group + matrixId.toString()));
    return out;
}

bool ProfileStore::sync()
{
    bool ok = true;
    for (int slot = 0; slot < slotCount; ++slot)
        ok = writeSlot(slot) && ok;
    return ok;
}
