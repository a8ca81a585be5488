// The program's value tables as the scene sees them: the QML singletons
// MouseValues (sensors and DPI bytes, report rate, lighting option 1) and
// KeyNames (the key-name table and the macro step tags). The scene keeps no
// copy of its own, so the window, r5ctl and the stored files cannot disagree.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class MouseValuesForScene : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(MouseValues)
    QML_SINGLETON
    Q_PROPERTY(int stageOff READ stageOff CONSTANT)
    Q_PROPERTY(int dpiStages READ dpiStages CONSTANT)
    Q_PROPERTY(int reportRates READ reportRates CONSTANT)
    Q_PROPERTY(int sensorModels READ sensorModels CONSTANT)
    Q_PROPERTY(int lightingSliderMax READ lightingSliderMax CONSTANT)
    Q_PROPERTY(int lightingOption2 READ lightingOption2 CONSTANT)
public:
    using QObject::QObject;

    static int stageOff();
    static int dpiStages();
    static int reportRates();
    static int sensorModels();
    static int lightingSliderMax();
    static int lightingOption2();

    Q_INVOKABLE static bool knownSensor(int sensor);
    Q_INVOKABLE static QString sensorLabel(int sensor);
    Q_INVOKABLE static QVariantList dpiMenu(int sensor);
    // 0 (stage off) followed by dpiMenu(); empty for an unknown sensor.
    Q_INVOKABLE static QVariantList stageMenu(int sensor);
    Q_INVOKABLE static QVariantList defaultDpiStages(int sensor);
    // The eight stages a profile stands for: its stored "sensor/dpi_R5" list,
    // or the sensor's own defaults when it holds fewer than eight.
    Q_INVOKABLE static QVariantList profileDpiStages(int sensor, const QVariantList &stored);
    Q_INVOKABLE static bool offersDpi(int sensor, int value);
    Q_INVOKABLE static int encodeDpi(int sensor, int value);
    // The eight stage bytes of a value list (missing stages are off).
    Q_INVOKABLE static QVariantList encodeStages(int sensor, const QVariantList &values);

    Q_INVOKABLE static int reportRateHz(int index);
    Q_INVOKABLE static int reportRateByte(int index);
    Q_INVOKABLE static int reportRateIndex(int rateByte);
    Q_INVOKABLE static int logByte(int value);

    Q_INVOKABLE static int lightingOption1(int effect, int brightness, int speed);
};

class KeyNamesForScene : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KeyNames)
    QML_SINGLETON
    // [[code, name], ...] in code order.
    Q_PROPERTY(QVariantList table READ table CONSTANT)
    Q_PROPERTY(QString pressTag READ pressTag CONSTANT)
    Q_PROPERTY(QString releaseTag READ releaseTag CONSTANT)
    Q_PROPERTY(QString delayTag READ delayTag CONSTANT)
public:
    using QObject::QObject;

    static QVariantList table();
    static QString pressTag();
    static QString releaseTag();
    static QString delayTag();

    // Empty for a code without a name.
    Q_INVOKABLE static QString nameOf(int code);
    // 0 for a name that is not in the table (case and blanks count).
    Q_INVOKABLE static int codeOf(const QString &name);
    Q_INVOKABLE static bool hasName(int code);
    // Modifier menu entry n > 0 stands for bit n - 1 of a record's modifier
    // byte (L Ctrl … R Win); entry 0 for none.
    Q_INVOKABLE static int modifierBits(int entry);
    Q_INVOKABLE static int modifierEntry(int bits);
};
