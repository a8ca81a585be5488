/*
 * Reads the device table, an INI file whose common section gives the row count and the scrambling
 * switch, with one section per row index holding hex USB ids and HID usages and a decimal report
 * length; row names come from the caller's list by position.
 */
#include "device_table.h"

#include <QSettings>

namespace {
// Parsed as hex. A missing or non-hex value gives 0, and values above 0xFFFF are cut to their low
// 16 bits.
quint16 hexValue(const QSettings &table, const QString &key)
{
    bool ok = false;
    const uint value = table.value(key, 0).toString().toUInt(&ok, 16);
    return ok ? quint16(value) : 0;
}
} // namespace

namespace DeviceTable {

QList<DeviceEntry> read(QSettings &table, const QStringList &productNames)
{
    QList<DeviceEntry> rows;
    const int total = table.value("common/total", 0).toInt();
    for (int i = 0; i < total; ++i) {
        const QString row = QString::number(i) + '/';
        DeviceEntry entry;
        bool ok = false;
        // A missing type reads as "-1", which parses, so the row's type becomes -1; only text that
        // is not hex gives 0.
        const int type = table.value(row + "type", "-1").toString().toInt(&ok, 16);
        entry.type = ok ? type : 0;
        entry.vid = hexValue(table, row + "vid");
        entry.pid = hexValue(table, row + "pid");
        entry.usagePage = hexValue(table, row + "usagePage");
        entry.usage = hexValue(table, row + "usage");
        entry.usagePage2 = hexValue(table, row + "usagePage2");
        entry.usage2 = hexValue(table, row + "usage2");
        // Decimal, unlike the other fields, and 0 when missing, which makes payload transfers on
        // that row fail with NoDevice.
        entry.reportLength = table.value(row + "reportLength", 0).toUInt();
        // A row past the end of productNames gets an empty name.
        entry.name = productNames.value(i);
        rows.append(entry);
    }
    return rows;
}

QList<DeviceEntry> read(const QString &tablePath, const QStringList &productNames)
{
    QSettings table(tablePath, QSettings::IniFormat);
    return read(table, productNames);
}

bool isEncode(const QString &tablePath)
{
    const QSettings table(tablePath, QSettings::IniFormat);
    return table.value("common/isEncode", false).toBool();
}

} // namespace DeviceTable
