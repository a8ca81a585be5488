// The device table: which USB HID devices the program drives and how to find
// their two interfaces (command and event).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QSettings;

struct DeviceEntry {
    qint32 type = -1;        // 0 keyboard, 1 mouse
    quint16 vid = 0;
    quint16 pid = 0;
    quint16 usagePage = 0;   // command interface
    quint16 usage = 0;
    quint16 usagePage2 = 0;  // event interface
    quint16 usage2 = 0;
    QString name;
    quint32 reportLength = 0;
};

struct DeviceInstance {
    qint32 index = 0;
    QString name;
    qint32 type = -1;
    QString commandPath;     // empty: the row is absent
    QString eventPath;
    QString physicalDevice;  // the same for both interfaces; names the device's lock
    qint32 reportLength = 0;
};

namespace DeviceTable {
// The table compiled into the program.
inline constexpr const char *resourcePath = ":/DevInfo.ini";

// Rows in table order; names come from "common/product_name" of the
// application configuration, element i for row i (empty where missing).
QList<DeviceEntry> read(QSettings &table, const QStringList &productNames);
QList<DeviceEntry> read(const QString &tablePath, const QStringList &productNames);
// The table's scrambling switch ("common/isEncode", default false).
bool isEncode(const QString &tablePath);
} // namespace DeviceTable
