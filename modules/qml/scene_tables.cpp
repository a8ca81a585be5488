/*
 * Exposes the program's device value tables and key-name table to QML as two singletons. Each
 * method forwards to MouseValues, KeyNames or MacroLibrary. Before a result reaches the scene,
 * lists are converted to QVariantList and out-of-range indices or bytes are clamped or masked.
 * Neither class keeps any state, so calls can come in any order.
 */
#include "scene_tables.h"

#include "key_names.h"
#include "macro_library.h"
#include "mouse_values.h"

#include <QtGlobal>
#include <cmath>

namespace {
// Lists reach the scene as JavaScript arrays (a QList<int> would be a
// sequence object, which compares and serialises differently).
QVariantList forScene(const QList<int> &values)
{
    // Each int becomes its own QVariant element, so the result has the same order and length as
    // the input.
    QVariantList list;
    for (int v : values)
        list << v;
    return list;
}
} // namespace

int MouseValuesForScene::stageOff() { return MouseValues::kStageOff; }
int MouseValuesForScene::dpiStages() { return MouseValues::kDpiStages; }
int MouseValuesForScene::reportRates() { return MouseValues::kReportRates; }
int MouseValuesForScene::sensorModels() { return MouseValues::kSensorModels; }
int MouseValuesForScene::lightingSliderMax() { return MouseValues::kSliderMax; }
int MouseValuesForScene::lightingOption2() { return MouseValues::kLightingOption2; }

// A sensor counts as known exactly when MouseValues gives it a non-empty label, so stageMenu and
// the scene share one test.
bool MouseValuesForScene::knownSensor(int sensor) { return !MouseValues::sensorLabel(sensor).isEmpty(); }
QString MouseValuesForScene::sensorLabel(int sensor) { return MouseValues::sensorLabel(sensor); }
QVariantList MouseValuesForScene::dpiMenu(int sensor) { return forScene(MouseValues::dpiMenu(sensor)); }

QVariantList MouseValuesForScene::stageMenu(int sensor)
{
    // The off entry goes first. For example, a dpiMenu of {400, 800} yields [0, 400, 800].
    return knownSensor(sensor) ? forScene(QList<int>{0} + MouseValues::dpiMenu(sensor)) : QVariantList();
}

QVariantList MouseValuesForScene::defaultDpiStages(int sensor) { return forScene(MouseValues::defaultDpiStages(sensor)); }
QVariantList MouseValuesForScene::profileDpiStages(int sensor, const QVariantList &stored)
{
    return forScene(MouseValues::profileDpiStages(sensor, stored));
}
bool MouseValuesForScene::offersDpi(int sensor, int value) { return MouseValues::offersDpi(sensor, value); }
int MouseValuesForScene::encodeDpi(int sensor, int value) { return MouseValues::encodeDpi(sensor, value); }

// The result always has exactly kDpiStages entries. Values beyond that count are ignored, and a
// short list is padded by encoding 0. For example, three values give three encoded stages followed
// by five encodings of 0 when there are eight stages.
QVariantList MouseValuesForScene::encodeStages(int sensor, const QVariantList &values)
{
    QVariantList bytes;
    for (int i = 0; i < MouseValues::kDpiStages; ++i)
        bytes << MouseValues::encodeDpi(sensor, i < values.size() ? values.at(i).toInt() : 0);
    return bytes;
}

// The index is clamped into 0..kReportRates-1, so -1 reads the first rate and kReportRates reads
// the last.
int MouseValuesForScene::reportRateHz(int index) { return MouseValues::reportRateHz(qBound(0, index, MouseValues::kReportRates - 1)); }
int MouseValuesForScene::reportRateByte(int index)
{
    return MouseValues::reportRateByte(qBound(0, index, MouseValues::kReportRates - 1));
}
// A negative int wraps to a large unsigned value when converted, so it is not treated as a small
// byte.
int MouseValuesForScene::reportRateIndex(int rateByte) { return MouseValues::reportRateIndex(unsigned(rateByte)); }
// Only the low 8 bits are passed on, so 0x1FF is looked up as 0xFF.
int MouseValuesForScene::logByte(int value) { return MouseValues::logByte(unsigned(value) & 0xFFu); }

int MouseValuesForScene::lightingOption1(int effect, int brightness, int speed)
{
    return MouseValues::lightingOption1(effect, brightness, speed);
}

QVariantList KeyNamesForScene::table()
{
    QVariantList rows;
    // Each row is wrapped in a QVariant before being appended. Appending a bare QVariantList with
    // << would splice in its two elements instead of adding one [code, name] row.
    for (const KeyNames::Entry &e : KeyNames::entries())
        rows << QVariant(QVariantList{int(e.code), e.name});
    return rows;
}

QString KeyNamesForScene::pressTag() { return MacroLibrary::stepTag(MacroLibrary::Step::Press); }
QString KeyNamesForScene::releaseTag() { return MacroLibrary::stepTag(MacroLibrary::Step::Release); }
QString KeyNamesForScene::delayTag() { return MacroLibrary::stepTag(MacroLibrary::Step::Delay); }

// Only the low byte of the code is looked up, so 0x141 returns the name of 0x41.
QString KeyNamesForScene::nameOf(int code) { return KeyNames::name(quint8(code & 0xFF)); }
int KeyNamesForScene::codeOf(const QString &name) { return KeyNames::code(name); }
// This goes through nameOf, so it applies the same low-byte masking.
bool KeyNamesForScene::hasName(int code) { return !nameOf(code).isEmpty(); }

// Entry 1 gives 0x01 and entry 8 gives 0x80. Entry 0, negatives and anything above 8 give 0.
int KeyNamesForScene::modifierBits(int entry) { return entry > 0 && entry <= 8 ? 1 << (entry - 1) : 0; }
int KeyNamesForScene::modifierEntry(int bits) { return MouseValues::logByte(unsigned(bits) & 0xFFu); }
