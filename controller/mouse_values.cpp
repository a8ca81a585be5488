/*
 * Maps between the mouse's byte encodings and the values the pages show. DPI goes through a fixed
 * table per sensor model, and report rates through powers of two. Lighting sliders become effect
 * option bytes, and button records become the four layers a key matrix is sent as. Every sensor
 * lookup passes through model(), so an unknown sensor gives empty lists, zero stages, kStageOff or
 * -1 instead of reading past the table. The only state is that table, built on first use.
 */
#include "mouse_values.h"

#include <array>
#include <cmath>

namespace MouseValues {

namespace {

struct DpiEntry {
    int value;
    unsigned char byte;
};

struct SensorModel {
    const char *label;
    std::array<int, kDpiStages> defaults;
    // Lookups scan this list in order and return the first match.
    QList<DpiEntry> table; // menu order
};

// One row per sensor model. The bytes follow the rule in the header: sensors
// 0 and 1 count steps of 250, sensor 2 of 125, sensor 3 of 100 from 100; bit 6
// doubles the step.
const std::array<SensorModel, kSensorModels> &models()
{
    // A function-local static, built once on the first call. In each model the last four of the
    // eight default stages are 0.
    static const std::array<SensorModel, kSensorModels> table = {{
        {"ANDS3050",
         {500, 1000, 1500, 2000, 0, 0, 0, 0},
         {{250, 0x01}, {500, 0x02}, {750, 0x03}, {1000, 0x04}, {1250, 0x05}, {1500, 0x06}, {1750, 0x07},
          {2000, 0x08}, {2500, 0x45}, {3000, 0x46}, {3500, 0x47}, {4000, 0x48}}},
        {"ANDS3320",
         {1000, 2500, 3500, 7000, 0, 0, 0, 0},
         {{500, 0x02}, {1000, 0x04}, {1750, 0x07}, {2000, 0x08}, {2500, 0x0A}, {3000, 0x0C}, {3500, 0x0E},
          {4000, 0x48}, {5000, 0x4A}, {6000, 0x4C}, {7000, 0x4E}}},
        {"ANDS5050",
         {500, 1000, 1500, 2500, 0, 0, 0, 0},
         {{250, 0x02}, {500, 0x04}, {750, 0x06}, {1000, 0x08}, {1250, 0x0A}, {1500, 0x46}, {1750, 0x47},
          {2000, 0x48}, {2500, 0x4A}, {2750, 0x4B}}},
        {"ANDS3325",
         {1000, 2000, 4000, 8000, 0, 0, 0, 0},
         {{600, 0x05}, {800, 0x07}, {1000, 0x09}, {1200, 0x0B}, {1600, 0x0F}, {2000, 0x13}, {2400, 0x17},
          {2800, 0x1B}, {3200, 0x1F}, {3600, 0x23}, {4000, 0x27}, {4500, 0x2C}, {5000, 0x31}, {6000, 0x5D},
          {7000, 0x62}, {8000, 0x67}, {10000, 0x71}}},
    }};
    return table;
}

const SensorModel *model(int sensor)
{
    // An index outside 0..kSensorModels-1 gives nullptr, and each public lookup below treats that
    // as an unknown sensor.
    return sensor >= 0 && sensor < kSensorModels ? &models()[size_t(sensor)] : nullptr;
}

// round(numerator / denominator) with halves up, for non-negative values.
int roundedRatio(int numerator, int denominator) { return (2 * numerator + denominator) / (2 * denominator); }

// Clamps a slider position to 0..kSliderMax before it is scaled into an option byte.
int slider(int index) { return index < 0 ? 0 : index > kSliderMax ? kSliderMax : index; }

} // namespace

QString sensorLabel(int sensor)
{
    const SensorModel *m = model(sensor);
    return m ? QString::fromLatin1(m->label) : QString();
}

QList<int> dpiMenu(int sensor)
{
    QList<int> values;
    if (const SensorModel *m = model(sensor)) {
        for (const DpiEntry &e : m->table)
            values << e.value;
    }
    return values;
}

QList<int> defaultDpiStages(int sensor)
{
    const SensorModel *m = model(sensor);
    if (!m)
        return QList<int>(kDpiStages, 0);
    return QList<int>(m->defaults.begin(), m->defaults.end());
}

QList<int> profileDpiStages(int sensor, const QVariantList &stored)
{
    // A stored list shorter than kDpiStages is discarded whole for the model's defaults. A longer
    // one has only its first kDpiStages entries read.
    if (stored.size() < kDpiStages)
        return defaultDpiStages(sensor);
    QList<int> stages;
    for (int i = 0; i < kDpiStages; ++i) {
        bool isNumber = false;
        const double value = stored.at(i).toDouble(&isNumber);
        // Values round half up through floor(x + 0.5): 1499.5 gives 1500 and -0.5 gives 0. Text
        // that is not a number, NaN or infinity becomes 0.
        stages << (isNumber && std::isfinite(value) ? int(std::floor(value + 0.5)) : 0);
    }
    return stages;
}

bool offersDpi(int sensor, int value)
{
    if (!model(sensor))
        return false;
    // For a known sensor, 0 is always offered, since it pairs with kStageOff. Any other value must
    // appear in the model's table.
    return value == 0 || encodeDpi(sensor, value) != kStageOff;
}

unsigned char encodeDpi(int sensor, int value)
{
    if (const SensorModel *m = model(sensor)) {
        for (const DpiEntry &e : m->table) {
            if (e.value == value)
                return e.byte;
        }
    }
    // An unlisted value or an unknown sensor yields kStageOff, the same byte as value 0; offersDpi
    // is what tells these apart.
    return kStageOff;
}

int decodeDpi(int sensor, unsigned char byte)
{
    // kStageOff is tested before the sensor, so it decodes to 0 even for an unknown sensor. Any
    // other unlisted byte gives -1.
    if (byte == kStageOff)
        return 0;
    if (const SensorModel *m = model(sensor)) {
        for (const DpiEntry &e : m->table) {
            if (e.byte == byte)
                return e.value;
        }
    }
    return -1;
}

// Index 0 to 3 gives 125, 250, 500 and 1000 Hz.
int reportRateHz(int index) { return 125 << index; }

// Faster rates use lower bits: index 0 (125 Hz) sends 0x08, and index 3 (1000 Hz) sends 0x01.
unsigned char reportRateByte(int index) { return static_cast<unsigned char>(1u << (3 - index)); }

// Returns the 1-based position of the lowest set bit, or 0 for x == 0. For example, 0x08 gives 4,
// 0x01 gives 1 and 0x0C gives 3.
int logByte(unsigned int x)
{
    if (x == 0)
        return 0;
    int position = 1;
    while ((x & 1u) == 0) {
        x >>= 1;
        ++position;
    }
    return position;
}

int reportRateIndex(unsigned int rateByte)
{
    // Inverse of reportRateByte, using only the low byte: 0x08 gives 4 - 4 = 0. A 0 byte gives
    // index 4, which is clamped to 3, and 0x10 gives -1, which is clamped to 0.
    const int index = 4 - logByte(rateByte & 0xFFu);
    return index < 0 ? 0 : index > 3 ? 3 : index;
}

int reportRateIndexForHz(int hz)
{
    // Only an exact rate matches: 500 gives 2 when that index is below kReportRates, and 300 gives
    // -1.
    for (int index = 0; index < kReportRates; ++index) {
        if (reportRateHz(index) == hz)
            return index;
    }
    return -1;
}

unsigned char lightingOption1(int effect, int brightness, int speed)
{
    const int b = slider(brightness), s = slider(speed);
    switch (effect) {
    case EffectStatic:
        // Brightness scales by 9/7, plus 1: b = 3 gives 1 + round(27/7) = 1 + 4 = 5.
        return static_cast<unsigned char>(1 + roundedRatio(b * 9, 7));
    case EffectBreathing:
        // Speed is inverted: the top slider position gives 1, and each step down adds about 4/7.
        return static_cast<unsigned char>(1 + roundedRatio((kSliderMax - s) * 4, 7));
    case EffectNeon:
        // s = 1 gives 1 + round(29/7) = 1 + 4 = 5.
        return static_cast<unsigned char>(1 + roundedRatio(s * 29, 7));
    default:
        // Any other effect sends the clamped brightness unchanged.
        return static_cast<unsigned char>(b);
    }
}

bool hasGunSwitch(const QByteArray &records)
{
    // Reads at most kButtons 4-byte records and stops early at the end of a short array; byte 0 of
    // each record is its type.
    for (int k = 0; k < kButtons && 4 * k < records.size(); ++k)
        if (static_cast<unsigned char>(records[4 * k]) == kGunSwitchType)
            return true;
    return false;
}

std::array<QByteArray, 4> keyMatrixLayers(const QByteArray &records)
{
    // Cut or zero-padded to exactly kButtons records, so the per-button indexing below stays in
    // range.
    QByteArray layer = records.left(4 * kButtons);
    layer.append(QByteArray(4 * kButtons - layer.size(), '\0'));
    std::array<QByteArray, 4> layers{layer, layer, layer, layer};
    // The row is mode - 4, and the column is the layer that takes that byte 3. For example, mode 5
    // puts 0, 2, 1 and 0 into layers 0 to 3.
    static const std::array<std::array<char, 4>, 3> next = {{{1, 0, 0, 0}, {0, 2, 1, 0}, {0, 2, 3, 1}}};
    for (int k = 0; k < kButtons; ++k) {
        const unsigned char mode = static_cast<unsigned char>(layer[4 * k + 3]);
        // Only gun-switch records with mode 4, 5 or 6 change; every other record is identical in
        // all four layers.
        if (static_cast<unsigned char>(layer[4 * k]) != kGunSwitchType || mode < 4 || mode > 6)
            continue;
        for (size_t l = 0; l < layers.size(); ++l)
            layers[l][4 * k + 3] = next[mode - 4][l];
    }
    return layers;
}

// Identical to the padded input, except that byte 3 of a gun-switch record in modes 4 to 6 becomes
// 1, 0 or 0 respectively.
QByteArray keyMatrixLayer1(const QByteArray &records) { return keyMatrixLayers(records)[0]; }

} // namespace MouseValues
