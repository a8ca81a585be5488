// Recoil ("press gun") tables: per game a table of twelve weapon records of
// seven values (gun/gunData<game>.bin), and per fire key the selected game,
// weapon, fire time and fire period (gun/selGunData.bin). The files are
// shipped; nothing here creates them.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

class RecoilData
{
public:
    static constexpr int weaponCount = 12;
    static constexpr int recordSize = 7;
    static constexpr int tableSize = weaponCount * recordSize; // 84

    // `baseDir` holds the folder gun/.
    explicit RecoilData(const QString &baseDir = QStringLiteral("./modules"));

    // The table file of `gameNo` (a whole number 0 or more); empty otherwise.
    QString tablePath(const QVariant &gameNo) const;
    QString selectionPath() const;

    // Stores the 84 values of a game's table as records "gunData/0"…"11".
    // A shorter list is padded (empty name, zero values), extra values are
    // ignored. False when the file is missing or could not be written.
    bool saveGundata(const QVariant &gameNo, const QVariantList &gunData);
    // The game's records joined in order (normally 84 texts); empty when
    // the file is missing.
    QVariantList getGundata(const QVariant &gameNo) const;
    // Stores the selection record of fire key `selGun` as given.
    bool saveSelGundata(const QVariant &selGun, const QVariantList &gunData);
    // The selection record of fire key `selGun` as texts; empty when missing.
    QVariantList getSelGundata(const QVariant &selGun) const;

private:
    QString m_folder;
};
