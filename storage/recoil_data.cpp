/*
 * Reads and writes recoil tables as settings files in the program's format, one file per game and
 * one for fire-key selections. Each method builds the path and goes on only if an existing file is
 * there, so nothing is created. Game numbers pass through wholeNumber before they become part of a
 * file name.
 */
#include "recoil_data.h"

#include "storage_files.h"

#include <QFileInfo>
#include <QStringList>

using namespace StorageFiles;

namespace {

// A whole number 0 or more, in its decimal text form; empty otherwise. The
// number becomes part of a file name, so nothing else may pass.
QString wholeNumber(const QVariant &value)
{
    bool ok = false;
    // "07" gives "7" and so names the same file as "7". "-1", "1.5" or an empty value give empty,
    // which tablePath turns into an empty path.
    const int n = value.toString().toInt(&ok);
    return ok && n >= 0 ? QString::number(n) : QString();
}

QVariantList texts(const QVariant &stored)
{
    QVariantList out;
    for (const QString &item : listOf(stored))
        out.append(item);
    return out;
}

} // namespace

RecoilData::RecoilData(const QString &baseDir)
    : m_folder(baseDir + QStringLiteral("/gun"))
{
}

QString RecoilData::tablePath(const QVariant &gameNo) const
{
    const QString game = wholeNumber(gameNo);
    return game.isEmpty() ? QString() : m_folder + QStringLiteral("/gunData") + game + QStringLiteral(".bin");
}

QString RecoilData::selectionPath() const
{
    return m_folder + QStringLiteral("/selGunData.bin");
}

bool RecoilData::saveGundata(const QVariant &gameNo, const QVariantList &gunData)
{
    const QString path = tablePath(gameNo);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    const auto settings = open(path);
    for (int i = 0; i < weaponCount; ++i) {
        QStringList record;
        for (int e = 0; e < recordSize; ++e) {
            // Value e of weapon i sits at i * 7 + e. With ten values, record 0 takes values 0 to
            // 6, record 1 takes 7 to 9 and then zeros, and records 2 to 11 get an empty first
            // value and six zeros.
            const int at = i * recordSize + e;
            if (at < gunData.size())
                record.append(textOf(gunData.at(at)));
            else
                record.append(e == 0 ? QString() : QStringLiteral("0"));
        }
        settings->setValue(QStringLiteral("gunData/%1").arg(i), record);
    }
    return flush(*settings);
}

QVariantList RecoilData::getGundata(const QVariant &gameNo) const
{
    const QString path = tablePath(gameNo);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    const auto settings = open(path);
    QVariantList out;
    // A record missing from the file adds nothing, so the list can hold fewer than 84 texts.
    for (int i = 0; i < weaponCount; ++i)
        out.append(texts(settings->value(QStringLiteral("gunData/%1").arg(i))));
    return out;
}

bool RecoilData::saveSelGundata(const QVariant &selGun, const QVariantList &gunData)
{
    if (!QFileInfo(selectionPath()).isFile())
        return false;
    const auto settings = open(selectionPath());
    settings->setValue(QStringLiteral("gunData/%1").arg(selGun.toInt()), gunData);
    return flush(*settings);
}

QVariantList RecoilData::getSelGundata(const QVariant &selGun) const
{
    if (!QFileInfo(selectionPath()).isFile())
        return {};
    const auto settings = open(selectionPath());
    return texts(settings->value(QStringLiteral("gunData/%1").arg(selGun.toInt())));
}
