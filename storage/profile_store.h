// The ten profile slots (P01…P10, files p1.bin…p10.bin), the shipped default
// profile pD.bin, and the slot-level operations: export, import, reset,
// page defaults and key assignments.
#pragma once

#include <QList>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <QVariantList>

class ProfileStore
{
public:
    static constexpr int slotCount = 10;
    // Scene page numbers that loadDefaultProfile() answers.
    enum Page : quint8 { KeyDefinePage = 0, LightingPage = 2, SensorPage = 3 };

    // `baseDir` holds setting/p1.bin … setting/p10.bin and setting/pD.bin.
    explicit ProfileStore(const QString &baseDir = QStringLiteral("./modules"));
    ~ProfileStore();
    ProfileStore(const ProfileStore &) = delete;
    ProfileStore &operator=(const ProfileStore &) = delete;

    QString slotPath(int slot) const;
    QString defaultPath() const { return m_defaultPath; }

    int currentIndex() const { return m_current; }
    // Refuses (false, index unchanged) a slot outside 0…9.
    bool setCurrentIndex(int slot);
    // The settings of the current slot; every profile key lives there.
    QSettings *current() const { return m_slots.at(m_current); }
    // The settings of `slot`, nullptr outside 0…9.
    QSettings *slot(int slot) const;

    // Writes the slot's file to `path` (replacing an existing file there).
    bool exportSlot(int slot, const QString &path);
    // Replaces the slot by a copy of `path`: the slot's old settings object
    // is released (deferred deletion) and a new one takes its list position.
    // When the copy fails nothing changes and false is returned.
    bool importSlot(int slot, const QString &path);
    // importSlot() from the default profile.
    bool resetSlot(int slot);

    // Page defaults read from the default profile: page 0 the 16 button
    // records flattened, page 2 lighting, page 3 sensor; empty otherwise.
    QVariantList loadDefaultProfile(quint8 page) const;
    // One key assignment of the current slot: "keydefine/<id>" for the
    // keyboard (device kind 0), "keydefine_R5/<id>" for the mouse (1), as
    // text elements; empty when missing or for another device kind.
    QVariantList getKeydefine(const QVariant &matrixId, int deviceKind) const;

    // Writes every slot's pending changes now; false (with a warning) when
    // a file could not be written.
    bool sync();

private:
    QString m_dir;
    QString m_defaultPath;
    QList<QSettings *> m_slots;
    int m_current = 0;
};
