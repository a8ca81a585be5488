// What Controller::applyProfile() sent to the mouse, or why it sent nothing:
// the values as they went out (defaults in place of values out of range or
// missing), and a warning for each value it could not send as stored.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

struct ProfileApplication {
    enum class Status {
        Sent,          // every Set was issued; their outcomes follow as commandFinished
        QueriesFailed, // the mouse did not answer what is asked before sending; nothing was sent
        UnknownSensor, // the mouse reports a sensor model without a DPI table; nothing was sent
    };
    Status status = Status::Sent;
    QStringList warnings;

    int sensor = 0;
    bool logoLight = false; // the indicator takes 8 colour indexes instead of 24 RGB bytes
    int stageCount = 8;     // DPI stages the mouse has
    QList<int> records;     // 16 button records of 4 bytes
    QMap<int, QString> macros; // macro slot 1..12 → the library macro sent there
    QList<int> dpi;         // 8 stage values, 0 for off
    QByteArray dpiBytes;    // as sent for the sensor
    int stage = 2;          // current DPI stage, 1..8
    QList<int> rgb;         // 24 indicator bytes
    QList<int> indexes;     // 8 indicator colour indexes
    QList<int> lighting;    // effect, brightness, speed
    int option1 = 0;        // of the effect, from brightness and speed
    int rateByte = 2;
    bool scrollSwap = false;
    QList<uint> pointer = {5, 2, 5}; // cursor speed, scroll lines, double-click speed (slider indexes)

    bool sent() const { return status == Status::Sent; }
    // For the scene: {status: "sent" | "queriesFailed" | "unknownSensor", warnings, sensor, macros: {slot: name}}.
    QVariantMap toVariantMap() const;
};
