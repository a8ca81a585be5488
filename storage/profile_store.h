// The ten profile slots (P01…P10, files p1.bin…p10.bin), the shipped default
// profile pD.bin, and the slot-level operations: export, import, reset,
// page defaults and key assignments.
//
// Other programs (r5ctl, a second window) may change a slot's file while
// this store holds it open. Before a slot is read for showing or written,
// its file is compared with what this process last read or wrote (size,
// modification time, and the content's digest when both are equal); a file
// changed elsewhere is read again first, with this process's unwritten
// changes kept on top, and slotReloaded() tells the window.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <QVariantList>

class ProfileStore : public QObject
{
    Q_OBJECT
public:
    static constexpr int slotCount = 10;
    // Scene page numbers that loadDefaultProfile() answers.
    enum Page : quint8 { KeyDefinePage = 0, LightingPage = 2, SensorPage = 3 };

    // `baseDir` holds setting/p1.bin … setting/p10.bin and setting/pD.bin.
    explicit ProfileStore(const QString &baseDir = QStringLiteral("./modules"));
    ~ProfileStore() override;
    ProfileStore(const ProfileStore &) = delete;
    ProfileStore &operator=(const ProfileStore &) = delete;

    QString slotPath(int slot) const;
    QString defaultPath() const { return m_defaultPath; }

    int currentIndex() const { return m_current; }
    // Refuses (false, index unchanged) a slot outside 0…9.
    bool setCurrentIndex(int slot);
    // The settings of the current slot; every profile key lives there.
    // Reading them as they are, without looking at the file: callers that
    // show or write call reloadIfChangedElsewhere() first.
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
    // Looks at the file first, as reloadIfChangedElsewhere().
    QVariantList getKeydefine(const QVariant &matrixId, int deviceKind);

    // Reads the slot's file again when another program changed, replaced or
    // deleted it since this process last read or wrote it (a deleted file
    // reads as empty); changes this process made but has not written yet
    // are kept over the file's values and written with it. True when the
    // file was read again (slotReloaded() follows); false when unchanged,
    // outside 0…9, or when the merged file could not be written (`error`).
    bool reloadIfChangedElsewhere(int slot, QString *error = nullptr);

    // Writes every slot's pending changes now; false (with a warning) when
    // a file could not be written.
    bool sync();

signals:
    // The slot's settings were read again from a file another program
    // changed; whatever shows them should read them again.
    void slotReloaded(int slot);

protected:
    // Qt writes a settings object's changes by itself on a posted update
    // request; taking that over records the write as this process's own.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What identifies one state of a slot's file.
    struct FileStamp {
        bool exists = false;
        qint64 size = -1;
        QDateTime modified;
        QByteArray digest;
        bool operator==(const FileStamp &other) const;
    };
    static FileStamp stampOf(const QString &path);
    QSettings *openSlot(int slot);
    // Writes the slot's pending changes, first reading a file changed
    // elsewhere again, and records the file as this process's.
    bool writeSlot(int slot);

    QString m_dir;
    QString m_defaultPath;
    QList<QSettings *> m_slots;
    // Per slot: the file as this process last read or wrote it.
    QList<FileStamp> m_known;
    int m_current = 0;
};
