// The mouse's value tables in one place: which DPI values each sensor model
// offers and the byte each one is sent as, the report-rate byte, and how the
// lighting page turns brightness and speed into the effect's first option.
// The scene reads them through the MouseValues singleton and r5ctl directly,
// so the window and r5ctl send the same bytes for the same profile.
#pragma once

#include <QByteArray>
#include <array>
#include <QList>
#include <QString>
#include <QVariantList>

namespace MouseValues {

// ---- Sensors and DPI --------------------------------------------------------

inline constexpr int kSensorModels = 4;
inline constexpr int kDpiStages = 8;
// The DPI byte of a stage that is off; also what a value the sensor does not
// offer is sent as.
inline constexpr unsigned char kStageOff = 0x80;

// "ANDS3050", "ANDS3320", "ANDS5050", "ANDS3325" for 0 to 3; empty otherwise.
QString sensorLabel(int sensor);
// The values a stage can take, in menu order, without the 0 that switches a
// stage off; empty for an unknown sensor.
QList<int> dpiMenu(int sensor);
// Stages 1 to 8 of a fresh setup; all 0 for an unknown sensor.
QList<int> defaultDpiStages(int sensor);
// The eight stages a profile stands for, as the sensor page shows them and
// r5ctl apply sends them: the stored "sensor/dpi_R5" list when it holds at
// least eight entries (each rounded to a whole number, 0 when not a number),
// else the sensor's own defaults.
QList<int> profileDpiStages(int sensor, const QVariantList &stored);
// 0 (stage off) or a value of the sensor's menu.
bool offersDpi(int sensor, int value);
// The byte the mouse expects for a stage value: bit 7 stage off, bit 6 a
// doubled step, bits 0 to 5 a step count. 0, and any value the sensor does
// not offer, give kStageOff.
unsigned char encodeDpi(int sensor, int value);
// The value a stage byte stands for by the table: 0 for kStageOff, -1 for a
// byte the table does not hold.
int decodeDpi(int sensor, unsigned char byte);

// ---- Report rate -------------------------------------------------------------

// Buttons "125 Hz" … "1000 Hz" have the indexes 0 to 3.
inline constexpr int kReportRates = 4;
int reportRateHz(int index);                  // 125 << index
unsigned char reportRateByte(int index);      // 1 << (3 - index): 8, 4, 2, 1
// 1 + the position of the lowest set bit, 0 for 0.
int logByte(unsigned int x);
// The button a stored rate byte shows: 4 - logByte(rate), held within 0…3
// (so 0 shows 1000 Hz like 1).
int reportRateIndex(unsigned int rateByte);
// -1 when hz is not one of 125, 250, 500, 1000.
int reportRateIndexForHz(int hz);

// ---- Lighting ---------------------------------------------------------------

enum Effect { EffectOff = 0, EffectStatic = 1, EffectBreathing = 2, EffectNeon = 3 };
inline constexpr int kEffects = 4;
inline constexpr int kSliderMax = 7; // brightness and speed: 0 … 7
inline constexpr unsigned char kLightingOption2 = 2;
// Option 1 of the effect, from the page's brightness and speed indexes,
// rounded to the nearest whole number with halves up:
//   static    1 + round(brightness × 9 / 7)   1 … 10
//   breathing 1 + round((7 − speed) × 4 / 7)  1 … 5
//   neon      1 + round(speed × 29 / 7)       1 … 30
//   off       brightness                      0 … 7
unsigned char lightingOption1(int effect, int brightness, int speed);

// ---- Key matrix --------------------------------------------------------------

inline constexpr int kButtons = 16;
inline constexpr unsigned char kGunSwitchType = 0x08;
inline constexpr unsigned char kMacroType = 0x09;
bool hasGunSwitch(const QByteArray &records);
// The four layers 64 record bytes become. A gun-switch button cycles through
// the gun layers: byte 3 of its record in each layer says which layer its
// next press selects (mode 4: 1, 0, 0, 0; mode 5: 0, 2, 1, 0; mode 6: 0, 2,
// 3, 1); other modes stay as they are. The caller puts each gun's record
// into the first four bytes of layers 2 to 4.
std::array<QByteArray, 4> keyMatrixLayers(const QByteArray &records);
// Layer 1 of keyMatrixLayers(): what the device reports back.
QByteArray keyMatrixLayer1(const QByteArray &records);

} // namespace MouseValues
