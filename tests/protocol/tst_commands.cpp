/*
 * Drives the device-link command slots (the hid_ methods of Hid_Thread) against emulated keyboard
 * and mouse firmware through LinkBench. LinkBench records every block and report that crosses the
 * wire and exposes the emulated device's state. Most tests connect a bench, call slots, wait until
 * the link is idle, then compare the unscrambled command block, the payload reports, the
 * firmware's state and what the slot handed back. Other tests cover the handshake, the event-node
 * monitor and its acknowledge polling, absent or unplugged devices, a held channel, faulty
 * replies, and the CommandOutcome each command reports through commandFinished and lastRead.
 */
#include "link_bench.h"

#include <QtTest>

#include <algorithm>
#include <atomic>
#include <functional>

using Op = hid::WireTrace::Op;
using Block = std::array<uint8_t, 8>;
using Call = std::function<QVariantList(Hid_Thread &)>;
using Setup = std::function<void(emu::Firmware &)>;
Q_DECLARE_METATYPE(Block)
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(Setup)
using Fault = std::function<void(emu::DeviceConfig &)>;
using AfterConnect = std::function<void(LinkBench &)>;
Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(AfterConnect)
Q_DECLARE_METATYPE(CommandOutcome::Reason)

namespace {

// Fills n bytes from (i × 31 + seed) & 0xFF, so each seed gives its own repeatable data; for
// example seed 1 gives 01, 20, 3F, ….
QByteArray pattern(int n, int seed)
{
    QByteArray bytes(n, 0);
    for (int i = 0; i < n; ++i)
        bytes[i] = char((i * 31 + seed) & 0xFF);
    return bytes;
}

// Lets QByteArray test data be passed to slots that take a uchar pointer.
uchar *raw(QByteArray &bytes) { return reinterpret_cast<uchar *>(bytes.data()); }

// Widens each byte to an int in a QVariantList so it compares element by element with slot
// results.
QVariantList bytesOf(const uchar *p, int n)
{
    QVariantList list;
    for (int i = 0; i < n; ++i)
        list << int(p[i]);
    return list;
}

QVariantList bytesOf(const QByteArray &b) { return bytesOf(reinterpret_cast<const uchar *>(b.constData()), int(b.size())); }

template <size_t N> QVariantList bytesOf(const std::array<uint8_t, N> &a) { return bytesOf(a.data(), int(N)); }

} // namespace

class TestCommands : public QObject {
    Q_OBJECT
private slots:
    void commandSlots_data();
    void commandSlots();
    void absentDevice_data();
    void absentDevice();
    void channelHeldPastItsPollsGivesTheLogLineOnly();
    void burstOfSetsArrivesWhole();
    void handshakeWithinOneSecondDrawsTheSameChallenge();
    void handshakeOutcomes_data();
    void handshakeOutcomes();
    void switchingToTheSameDeviceStartsNoMonitor();
    void readyReportEndsTheAcknowledgeWaitEarly_data();
    void readyReportEndsTheAcknowledgeWaitEarly();
    void unpluggedDeviceEndsTheMonitor();
    void replyFaultsAreFailedReads_data();
    void replyFaultsAreFailedReads();
    void setOutcomesReachTheCaller_data();
    void setOutcomesReachTheCaller();
    void traceShowsPayloadRepliesAsTheyCame();
};

// One row per command slot: what the slot is given, the block on the wire,
// the payload reports that follow and what the slot hands back.
void TestCommands::commandSlots_data()
{
    // keyboard picks the emulated device and its report size, setup prepares the firmware before
    // the call, call runs the slot and returns its outputs, block is the expected command block,
    // and payload is the data written in reports after it.
    QTest::addColumn<bool>("keyboard");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<Call>("call");
    QTest::addColumn<Block>("block");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QVariantList>("results");

    // Payload patterns use a different seed per size, so a slot that read the wrong buffer would
    // not match by accident.
    const Setup none = [](emu::Firmware &) {};
    const QByteArray nothing;
    const QVariantList noResults;
    const QByteArray m512 = pattern(512, 1), m21 = pattern(21, 2), m192 = pattern(192, 3), m24 = pattern(24, 4),
                     m8 = pattern(8, 5), m64 = pattern(64, 6), m128 = pattern(128, 7);

    // Keyboard family.
    QTest::newRow("00 GetSecrecyCode") << true << none << Call([](Hid_Thread &h) {
        uchar a = 0x11, b = 0x22, c = 0x33, d = 0x44;
        h.hid_00H_GetSecrecyCode(a, b, c, d);
        return QVariantList{a, b, c, d};
    }) << Block{0x00, 0x11, 0x22, 0x33, 0x44, 0, 0, 0x55} << nothing << QVariantList{0x11, 0x22, 0x33, 0x44};
    QTest::newRow("01 SetReportRate") << true << none << Call([](Hid_Thread &h) { h.hid_01H_SetReportRate(1); return QVariantList{}; })
                                     << Block{0x01, 0x01, 0, 0, 0, 0, 0, 0xFD} << nothing << noResults;
    QTest::newRow("02 SetCurrentProfile") << true << none
                                         << Call([](Hid_Thread &h) { h.hid_02H_SetCurrentProfile(3); return QVariantList{}; })
                                         << Block{0x02, 0x03, 0, 0, 0, 0, 0, 0xFA} << nothing << noResults;
    QTest::newRow("03 SetKeyboardoption") << true << none
                                         << Call([](Hid_Thread &h) { h.hid_03H_SetKeyboardoption(1, 2, 3, 4); return QVariantList{}; })
                                         << Block{0x03, 1, 2, 3, 4, 0, 0, 0xF2} << nothing << noResults;
    QTest::newRow("04 SetButtonSensitivity") << true << none
                                            << Call([](Hid_Thread &h) { h.hid_04H_SetButtonSensitivity(1, 2, 3, 4, 5); return QVariantList{}; })
                                            << Block{0x04, 1, 2, 3, 4, 5, 0, 0xEC} << nothing << noResults;
    QTest::newRow("07 SetControlIndicatorLight") << true << none
                                                << Call([](Hid_Thread &h) { h.hid_07H_SetControlIndicatorLight(2, 3); return QVariantList{}; })
                                                << Block{0x07, 2, 3, 0, 0, 0, 0, 0xF3} << nothing << noResults;
    QTest::newRow("08 SetLEDType") << true << none
                                  << Call([](Hid_Thread &h) { h.hid_08H_SetLEDType(1, 2, 3, 4, 5, 6); return QVariantList{}; })
                                  << Block{0x08, 1, 2, 3, 4, 5, 6, 0xE2} << nothing << noResults;
    QTest::newRow("0D SetKeyMatrix") << true << none << Call([m512](Hid_Thread &h) {
        QByteArray b = m512;
        h.hid_0DH_SetKeyMatrix(raw(b));
        return QVariantList{};
    }) << Block{0x0D, 0, 0, 0x08, 0, 0, 0, 0xEA} << m512 << noResults;
    QTest::newRow("0E SetKeyOnOff") << true << none << Call([m21](Hid_Thread &h) {
        // Eight extra bytes follow the 21 the slot should read; the expected payload is the 21
        // bytes padded with zeros to one 64-byte report, so reading past 21 would fail the row.
        QByteArray b = m21 + QByteArray(8, 'x'); // only 21 bytes are read
        h.hid_0EH_SetKeyOnOff(raw(b));
        return QVariantList{};
    }) << Block{0x0E, 0, 0, 0x15, 0, 0, 0, 0xDC} << m21 + QByteArray(64 - 21, 0) << noResults;
    QTest::newRow("09 SetKeyboardMode") << true << none
                                       << Call([](Hid_Thread &h) { h.hid_09H_SetKeyboardMode(2); return QVariantList{}; })
                                       << Block{0x09, 2, 0, 0, 0, 0, 0, 0xF4} << nothing << noResults;
    QTest::newRow("11 SetMacroKey") << true << none << Call([m192](Hid_Thread &h) {
        QByteArray b = m192;
        h.hid_11H_SetMacroKey(5, raw(b));
        return QVariantList{};
    }) << Block{0x11, 0, 5, 0x03, 0, 0, 0, 0xE6} << m192 << noResults;
    QTest::newRow("12 SetUserPicture") << true << none << Call([m512](Hid_Thread &h) {
        QByteArray b = m512;
        h.hid_12H_SetUserPicture(2, 1, raw(b));
        return QVariantList{};
    }) << Block{0x12, 0, 2, 0x08, 1, 0, 0, 0xE2} << m512 << noResults;
    QTest::newRow("13 SetRecoveryData") << true << none << Call([](Hid_Thread &h) { h.hid_13H_SetRecoveryData(); return QVariantList{}; })
                                       << Block{0x13, 0xFF, 0, 0, 0, 0, 0, 0xED} << nothing << noResults;
    QTest::newRow("14 SetColor") << true << none
                                << Call([](Hid_Thread &h) { h.hid_14H_SetColor(3, 255, 0, 16); return QVariantList{}; })
                                << Block{0x14, 0, 3, 0xFF, 0, 0x10, 0, 0xD9} << nothing << noResults;
    // The variable starts as "before" so the row proves the slot overwrote it with the device's
    // answer.
    const Call version = [](Hid_Thread &h) {
        QString v = "before";
        h.hid_80H_GetFWVersion(v);
        return QVariantList{v};
    };
    QTest::newRow("80 GetFWVersion 1.0A") << true << none << version << Block{0x80, 0, 0, 0, 0, 0, 0, 0x7F} << nothing
                                         << QVariantList{"1.0A"};
    QTest::newRow("81 GetReportRate") << true << Setup([](emu::Firmware &f) { f.reportRate = 4; }) << Call([](Hid_Thread &h) {
        uchar rate = 0;
        h.hid_81H_GetReportRate(rate);
        return QVariantList{rate};
    }) << Block{0x81, 0, 0, 0, 0, 0, 0, 0x7E} << nothing << QVariantList{4};
    QTest::newRow("82 GetCurrentProfile") << true << Setup([](emu::Firmware &f) { f.currentProfile = 6; })
                                         << Call([](Hid_Thread &h) {
                                                uchar p = 0;
                                                h.hid_82H_GetCurrentProfile(p);
                                                return QVariantList{p};
                                            }) << Block{0x82, 0, 0, 0, 0, 0, 0, 0x7D} << nothing << QVariantList{6};
    QTest::newRow("83 GetKeyboardoption") << true << Setup([](emu::Firmware &f) { f.options = {9, 8, 7, 6}; })
                                         << Call([](Hid_Thread &h) {
                                                uchar a = 0, b = 0, c = 0, d = 0;
                                                h.hid_83H_GetKeyboardoption(a, b, c, d);
                                                return QVariantList{a, b, c, d};
                                            }) << Block{0x83, 0, 0, 0, 0, 0, 0, 0x7C} << nothing << QVariantList{9, 8, 7, 6};
    // The firmware holds five values but the slot returns four, the first four.
    QTest::newRow("84 GetButtonSensitivity") << true << Setup([](emu::Firmware &f) { f.sensitivity = {1, 2, 3, 4, 5}; })
                                            << Call([](Hid_Thread &h) {
                                                   uchar a = 0, b = 0, c = 0, d = 0;
                                                   h.hid_84H_GetButtonSensitivity(a, b, c, d);
                                                   return QVariantList{a, b, c, d};
                                               }) << Block{0x84, 0, 0, 0, 0, 0, 0, 0x7B} << nothing << QVariantList{1, 2, 3, 4};
    // Of the six stored values the slot returns the last five.
    QTest::newRow("88 GetLEDType") << true << Setup([](emu::Firmware &f) { f.ledType = {1, 2, 3, 4, 5, 6}; })
                                  << Call([](Hid_Thread &h) {
                                         uchar e = 0, s = 0, l = 0, c = 0, d = 0;
                                         h.hid_88H_GetLEDType(e, s, l, c, d);
                                         return QVariantList{e, s, l, c, d};
                                     }) << Block{0x88, 0, 0, 0, 0, 0, 0, 0x77} << nothing << QVariantList{2, 3, 4, 5, 6};
    QTest::newRow("89 GetKeyboardMode") << true << Setup([](emu::Firmware &f) { f.keyboardMode = 3; }) << Call([](Hid_Thread &h) {
        uchar m = 0;
        h.hid_89H_GetKeyboardMode(m);
        return QVariantList{m};
    }) << Block{0x89, 0, 0, 0, 0, 0, 0, 0x76} << nothing << QVariantList{3};
    QTest::newRow("8D GetKeyMatrix") << true << Setup([m512](emu::Firmware &f) { std::copy(m512.begin(), m512.end(), f.keyMatrix.begin()); })
                                    << Call([](Hid_Thread &h) {
                                           uchar buf[512] = {};
                                           h.hid_8DH_GetKeyMatrix(buf);
                                           return bytesOf(buf, 512);
                                       }) << Block{0x8D, 0, 0, 0, 0, 0, 0, 0x72} << nothing << bytesOf(m512);
    QTest::newRow("8E GetKeyOnOff") << true << Setup([m21](emu::Firmware &f) { std::copy(m21.begin(), m21.end(), f.keyOnOff.begin()); })
                                   << Call([](Hid_Thread &h) {
                                          uchar buf[21] = {};
                                          h.hid_8EH_GetKeyOnOff(buf);
                                          return bytesOf(buf, 21);
                                      }) << Block{0x8E, 0, 0, 0, 0, 0, 0, 0x71} << nothing << bytesOf(m21);
    QTest::newRow("91 GetMacroKey") << true
                                   << Setup([m192](emu::Firmware &f) { std::copy(m192.begin(), m192.end(), f.keyboardMacros[5].begin()); })
                                   << Call([](Hid_Thread &h) {
                                          uchar buf[192] = {};
                                          h.hid_91H_GetMacroKey(5, buf);
                                          return bytesOf(buf, 192);
                                      }) << Block{0x91, 0, 5, 0, 0, 0, 0, 0x69} << nothing << bytesOf(m192);
    QTest::newRow("92 GetUserPicture") << true
                                      << Setup([m512](emu::Firmware &f) { std::copy(m512.begin(), m512.end(), f.pictures[2].begin()); })
                                      << Call([](Hid_Thread &h) {
                                             uchar buf[512] = {};
                                             h.hid_92H_GetUserPicture(2, buf);
                                             return bytesOf(buf, 512);
                                         }) << Block{0x92, 0, 2, 0, 0, 0, 0, 0x6B} << nothing << bytesOf(m512);
    QTest::newRow("94 GetColor") << true << Setup([](emu::Firmware &f) { f.colours[3] = {10, 20, 30}; }) << Call([](Hid_Thread &h) {
        uchar r = 0, g = 0, b = 0;
        h.hid_94H_GetColor(3, r, g, b);
        return QVariantList{r, g, b};
    }) << Block{0x94, 0, 3, 0, 0, 0, 0, 0x68} << nothing << QVariantList{10, 20, 30};

    // R5 family.
    QTest::newRow("03 SetFunctionOption") << false << none
                                         << Call([](Hid_Thread &h) { h.hid_03H_SetFunctionOption(3, 1, 0x40, 0x08); return QVariantList{}; })
                                         << Block{0x03, 3, 1, 0x40, 0x08, 0, 0, 0xB0} << nothing << noResults;
    QTest::newRow("07 SetLEDInstructFunction") << false << none
                                              << Call([](Hid_Thread &h) { h.hid_07H_SetLEDInstructFunction(0, 1, 2, 3); return QVariantList{}; })
                                              << Block{0x07, 0, 1, 2, 3, 0, 0, 0xF2} << nothing << noResults;
    QTest::newRow("0B SetCurrentDPIStage") << false << none
                                          << Call([](Hid_Thread &h) { h.hid_0BH_SetCurrentDPIStage(2); return QVariantList{}; })
                                          << Block{0x0B, 2, 0, 0, 0, 0, 0, 0xF2} << nothing << noResults;
    QTest::newRow("0D SetRGBLedEffect") << false << none
                                       << Call([](Hid_Thread &h) { h.hid_0DH_SetRGBLedEffect(2, 5, 2); return QVariantList{}; })
                                       << Block{0x0D, 2, 5, 2, 0, 0, 0, 0xE9} << nothing << noResults;
    // With type 2 only the first 4 bytes are sent, and block byte 2 says so; type 0 below sends
    // all 24 (0x18). Both pad to one 32-byte report.
    QTest::newRow("10 SetLED8StageColor type 2") << false << none << Call([m24](Hid_Thread &h) {
        QByteArray b = m24;
        h.hid_10H_SetLED8StageColor(2, raw(b));
        return QVariantList{};
    }) << Block{0x10, 2, 4, 0, 0, 0, 0, 0xE9} << m24.left(4) + QByteArray(28, 0) << noResults;
    QTest::newRow("10 SetLED8StageColor type 0") << false << none << Call([m24](Hid_Thread &h) {
        QByteArray b = m24;
        h.hid_10H_SetLED8StageColor(0, raw(b));
        return QVariantList{};
    }) << Block{0x10, 0, 0x18, 0, 0, 0, 0, 0xD7} << m24 + QByteArray(8, 0) << noResults;
    QTest::newRow("11 SetDPISet") << false << none << Call([m8](Hid_Thread &h) {
        QByteArray b = m8;
        h.hid_11H_SetDPISet(5, raw(b));
        return QVariantList{};
    }) << Block{0x11, 5, 8, 0, 0, 0, 0, 0xE1} << m8 + QByteArray(24, 0) << noResults;
    // The 64-byte layer given index 1 is expected in f.layers[0] when read back by the 92 row
    // below.
    QTest::newRow("12 SetKeyMatrix") << false << none << Call([m64](Hid_Thread &h) {
        QByteArray b = m64;
        h.hid_12H_SetKeyMatrix(raw(b), 1);
        return QVariantList{};
    }) << Block{0x12, 1, 0x40, 0x08, 0, 0, 0, 0xA4} << m64 << noResults;
    QTest::newRow("13 SetMacroKey") << false << none << Call([m128](Hid_Thread &h) {
        QByteArray b = m128;
        h.hid_13H_SetMacroKey(3, raw(b));
        return QVariantList{};
    }) << Block{0x13, 3, 0x80, 0, 0, 0, 0, 0x69} << m128 << noResults;
    // The firmware holds four option values but the slot returns the first, third and fourth.
    QTest::newRow("83 GetFunctionOption") << false << Setup([](emu::Firmware &f) { f.options = {2, 1, 0x40, 0x08}; })
                                         << Call([](Hid_Thread &h) {
                                                uchar t = 0, o1 = 0, o2 = 0;
                                                h.hid_83H_GetFunctionOption(t, o1, o2);
                                                return QVariantList{t, o1, o2};
                                            }) << Block{0x83, 0, 0, 0, 0, 0, 0, 0x7C} << nothing << QVariantList{2, 0x40, 0x08};
    QTest::newRow("87 GetLEDInstructFunction") << false << Setup([](emu::Firmware &f) { f.ledInstruct[1] = {7, 8, 9}; })
                                              << Call([](Hid_Thread &h) {
                                                     uchar a = 0, b = 0, c = 0;
                                                     const bool ok = h.hid_87H_GetLEDInstructFunction(1, a, b, c);
                                                     return QVariantList{ok, a, b, c};
                                                 }) << Block{0x87, 1, 0, 0, 0, 0, 0, 0x77} << nothing << QVariantList{true, 7, 8, 9};
    QTest::newRow("8B GetCurrentDPIStage") << false << Setup([](emu::Firmware &f) { f.dpiStage = 3; }) << Call([](Hid_Thread &h) {
        uchar s = 0;
        h.hid_8BH_GetCurrentDPIStage(s);
        return QVariantList{s};
    }) << Block{0x8B, 0, 0, 0, 0, 0, 0, 0x74} << nothing << QVariantList{3};
    QTest::newRow("8D GetRGBLedEffect") << false << Setup([](emu::Firmware &f) { f.rgbEffect = {2, 5, 2}; })
                                       << Call([](Hid_Thread &h) {
                                              uchar e = 0, a = 0, b = 0;
                                              h.hid_8DH_GetRGBLedEffect(e, a, b);
                                              return QVariantList{e, a, b};
                                          }) << Block{0x8D, 0, 0, 0, 0, 0, 0, 0x72} << nothing << QVariantList{2, 5, 2};
    QTest::newRow("90 GetLED8StageColor") << false
                                         << Setup([m24](emu::Firmware &f) { std::copy(m24.begin(), m24.end(), f.colourTables[1].begin()); })
                                         << Call([](Hid_Thread &h) {
                                                uchar buf[24] = {};
                                                h.hid_90H_GetLED8StageColor(1, buf);
                                                return bytesOf(buf, 24);
                                            }) << Block{0x90, 1, 0, 0, 0, 0, 0, 0x6E} << nothing << bytesOf(m24);
    QTest::newRow("91 GetDPISet") << false << Setup([m8](emu::Firmware &f) {
        f.dpiStageCount = 5;
        std::copy(m8.begin(), m8.end(), f.dpiTable.begin());
    }) << Call([](Hid_Thread &h) {
        uchar stages = 0, buf[8] = {};
        const bool ok = h.hid_91H_GetDPISet(stages, buf);
        return QVariantList{ok, stages} + bytesOf(buf, 8);
    }) << Block{0x91, 0, 0, 0, 0, 0, 0, 0x6E} << nothing << QVariantList{true, 5} + bytesOf(m8);
    QTest::newRow("92 GetKeyMatrix") << false << Setup([m64](emu::Firmware &f) { std::copy(m64.begin(), m64.end(), f.layers[0].begin()); })
                                    << Call([](Hid_Thread &h) {
                                           uchar buf[64] = {};
                                           h.hid_92H_GetKeyMatrix(buf);
                                           return bytesOf(buf, 64);
                                       }) << Block{0x92, 1, 0, 0, 0, 0, 0, 0x6C} << nothing << bytesOf(m64);
    QTest::newRow("93 GetMacroKey") << false
                                   << Setup([m128](emu::Firmware &f) { std::copy(m128.begin(), m128.end(), f.mouseMacros[3].begin()); })
                                   << Call([](Hid_Thread &h) {
                                          uchar buf[128] = {};
                                          h.hid_93H_GetMacroKey(3, buf);
                                          return bytesOf(buf, 128);
                                      }) << Block{0x93, 3, 0, 0, 0, 0, 0, 0x69} << nothing << bytesOf(m128);
}

void TestCommands::commandSlots()
{
    QFETCH(bool, keyboard);
    QFETCH(Setup, setup);
    QFETCH(Call, call);
    QFETCH(Block, block);
    QFETCH(QByteArray, payload);
    QFETCH(QVariantList, results);

    // The false argument gives a bench with no device yet; the row's keyboard or mouse is added
    // before connect.
    LinkBench bench(false);
    bench.emulator->add(keyboard ? emu::keyboardConfig() : emu::mouseConfig());
    if (keyboard)
        bench.useKeyboardTable();
    bench.connect();
    QVERIFY(bench.link->isConnected());
    // The setup runs only after connect, so the handshake cannot change what it prepared.
    bench.mouse().setFirmware(setup);
    // Blocks the firmware already recorded, so only the one this slot added is checked.
    const size_t blocksBefore = bench.mouse().firmware().blocks.size();

    // idle() must then be true, so every report of the slot has reached the device before the wire
    // is inspected.
    QCOMPARE(call(*bench.link), results);
    QVERIFY(bench.idle());

    const auto sent = bench.blocksSent();
    QCOMPARE(sent.size(), size_t(1));
    QCOMPARE(sent[0], block);
    // The device unscrambled the same block with its own code.
    const auto received = bench.mouse().firmware().blocks;
    QCOMPARE(received.size(), blocksBefore + 1);
    QCOMPARE(received.back(), block);

    QByteArray written;
    const int reportLength = keyboard ? 64 : 32;
    // Each report is one byte longer than its data and starts with a zero byte, which is dropped
    // before the data is gathered.
    for (const auto &report : bench.reportsWritten()) {
        QCOMPARE(int(report.size()), reportLength + 1);
        QCOMPARE(report[0], uint8_t(0));
        written.append(reinterpret_cast<const char *>(report.data()) + 1, reportLength);
    }
    // Pads the expected payload up to whole reports, since the link always writes full ones; a row
    // with no payload expects no report data at all.
    if (!payload.isEmpty() && payload.size() % reportLength)
        payload.append(QByteArray(reportLength - payload.size() % reportLength, 0));
    QCOMPARE(written, payload);
}

// With the device gone every transfer fails: what each slot hands back then.
void TestCommands::absentDevice_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QVariantList>("results");
    // With nothing connected, the keyboard-style gets leave the caller's values as they were.
    QTest::newRow("keyboard scalar get keeps its value") << Call([](Hid_Thread &h) {
        uchar rate = 9;
        h.hid_81H_GetReportRate(rate);
        uchar a = 1, b = 2, c = 3, d = 4;
        h.hid_83H_GetKeyboardoption(a, b, c, d);
        return QVariantList{rate, a, b, c, d};
    }) << QVariantList{9, 1, 2, 3, 4};
    // Unlike the other keyboard gets, the secrecy-code read clears its outputs on failure.
    QTest::newRow("secrecy code becomes zeros") << Call([](Hid_Thread &h) {
        uchar a = 1, b = 2, c = 3, d = 4;
        h.hid_00H_GetSecrecyCode(a, b, c, d);
        return QVariantList{a, b, c, d};
    }) << QVariantList{0, 0, 0, 0};
    QTest::newRow("firmware version unknown") << Call([](Hid_Thread &h) {
        QString v;
        h.hid_80H_GetFWVersion(v);
        return QVariantList{v};
    }) << QVariantList{"unknown"};
    // R5 scalar gets zero their outputs when the device is absent.
    QTest::newRow("R5 scalar gets become zero") << Call([](Hid_Thread &h) {
        uchar t = 5, o1 = 6, o2 = 7, s = 8, e = 9, a = 10, b = 11;
        h.hid_83H_GetFunctionOption(t, o1, o2);
        h.hid_8BH_GetCurrentDPIStage(s);
        h.hid_8DH_GetRGBLedEffect(e, a, b);
        return QVariantList{t, o1, o2, s, e, a, b};
    }) << QVariantList{0, 0, 0, 0, 0, 0, 0};
    // These gets return false and leave every output as the caller set it.
    QTest::newRow("bool gets report false and keep their results") << Call([](Hid_Thread &h) {
        uchar a = 1, b = 2, c = 3, stages = 4, table[8] = {8, 7, 6, 5, 4, 3, 2, 1};
        const bool led = h.hid_87H_GetLEDInstructFunction(0, a, b, c);
        const bool dpi = h.hid_91H_GetDPISet(stages, table);
        return QVariantList{led, a, b, c, dpi, stages} + bytesOf(table, 8);
    }) << QVariantList{false, 1, 2, 3, false, 4, 8, 7, 6, 5, 4, 3, 2, 1};
    QTest::newRow("payload get hands back the caller's bytes") << Call([](Hid_Thread &h) {
        uchar layer[64];
        for (int i = 0; i < 64; ++i)
            layer[i] = uchar(100 + i);
        h.hid_92H_GetKeyMatrix(layer);
        return QVariantList{layer[0], layer[63]};
    }) << QVariantList{100, 163};
}

void TestCommands::absentDevice()
{
    QFETCH(Call, call);
    QFETCH(QVariantList, results);
    // No device is added, so connect finds nothing and the link stays disconnected.
    LinkBench bench(false);
    bench.connect();
    QVERIFY(!bench.link->isConnected());
    QCOMPARE(call(*bench.link), results);
    // Checks that none of these calls reached the bench's seam.
    QVERIFY(!bench.touchedSeam());
}

void TestCommands::channelHeldPastItsPollsGivesTheLogLineOnly()
{
    LinkBench bench;
    bench.connect();
    QVERIFY(bench.holdChannel());
    // A held channel makes the Set log its failure with the command code, while the Gets below log
    // without one, and no transfer reaches the trace.
    QTest::ignoreMessage(QtDebugMsg, "cmd Failed 01");
    bench.link->hid_01H_SetReportRate(2);
    QTest::ignoreMessage(QtDebugMsg, "cmd Failed");
    uchar rate = 77;
    bench.link->hid_81H_GetReportRate(rate);
    QCOMPARE(rate, uchar(77));
    QTest::ignoreMessage(QtDebugMsg, "cmd Failed");
    uchar stages = 3, table[8] = {};
    QVERIFY(!bench.link->hid_91H_GetDPISet(stages, table));
    QVERIFY(bench.trace->entries().empty());
    // Released so the bench can be torn down without the link still waiting.
    bench.link->releaseChannel();
}

void TestCommands::burstOfSetsArrivesWhole()
{
    LinkBench bench;
    bench.connect();
    std::array<QByteArray, 4> layers;
    for (int i = 0; i < 4; ++i) {
        // Keyboard layers use indexes 1 to 4 and are expected in f.layers[0] to [3].
        layers[size_t(i)] = pattern(64, 10 * i + 1);
        bench.link->hid_12H_SetKeyMatrix(raw(layers[size_t(i)]), uchar(i + 1));
        // The caller's buffer may change at once: the command copied it.
        layers[size_t(i)].fill(char(0xEE));
        // Restores the pattern so the comparison below uses what was sent, not the 0xEE bytes.
        layers[size_t(i)] = pattern(64, 10 * i + 1);
    }
    // Twelve more Sets are queued right after the layers; all must arrive whole and in their own
    // slots.
    for (int id = 1; id <= 12; ++id) {
        QByteArray macro = pattern(128, id);
        bench.link->hid_13H_SetMacroKey(uchar(id), raw(macro));
    }
    QVERIFY(bench.idle());
    const emu::Firmware f = bench.mouse().firmware();
    for (int i = 0; i < 4; ++i)
        QCOMPARE(bytesOf(f.layers[size_t(i)]), bytesOf(layers[size_t(i)]));
    for (int id = 1; id <= 12; ++id)
        QCOMPARE(bytesOf(f.mouseMacros.at(id)), bytesOf(pattern(128, id)));
}

void TestCommands::handshakeWithinOneSecondDrawsTheSameChallenge()
{
    // Blocks from two handshakes in the same wall-clock second must be identical. If the clock
    // ticks over between them the attempt is repeated, up to three times.
    for (int attempt = 0; attempt < 3; ++attempt) {
        LinkBench bench;
        const qint64 second = QDateTime::currentSecsSinceEpoch();
        bench.link->checkDevice(bench.tablePath);
        bench.link->chkDeviceIsEnCode();
        if (QDateTime::currentSecsSinceEpoch() != second)
            continue; // crossed a second boundary: draw again
        // A fresh bench per attempt, so these are exactly the two handshake blocks, each starting
        // with command 0x00.
        const auto blocks = bench.blocksSent();
        QCOMPARE(blocks.size(), size_t(2));
        QCOMPARE(blocks[0][0], uint8_t(0x00));
        QCOMPARE(blocks[0], blocks[1]);
        return;
    }
    QFAIL("could not run two handshakes within one second");
}

void TestCommands::handshakeOutcomes_data()
{
    QTest::addColumn<QString>("deviceCode");
    QTest::addColumn<QVariant>("configuredCode");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("demo");
    // The device's code, the code set as common/sCode1 (none means unset) and whether the link
    // must end up connected and in demo mode. An empty device code adds no device at all.
    QTest::newRow("shared default code") << "582914" << QVariant() << true << false;
    QTest::newRow("configured code") << "123456" << QVariant("123456") << true << false;
    QTest::newRow("device with another code") << "654321" << QVariant() << false << false;
    // A code that is not 6 characters long leaves the buffer as it was: all
    // zeros in a fresh run, which only a device with an all-zero code matches.
    QTest::newRow("5-character code, zero device") << QString(6, QChar(0)) << QVariant("12345") << true << false;
    QTest::newRow("5-character code, default device") << "582914" << QVariant("12345") << false << false;
    QTest::newRow("demo code without device") << "" << QVariant("r-kestan") << true << true;
}

void TestCommands::handshakeOutcomes()
{
    QFETCH(QString, deviceCode);
    QFETCH(QVariant, configuredCode);
    QFETCH(bool, connected);
    QFETCH(bool, demo);
    LinkBench bench(false);
    if (!deviceCode.isEmpty()) {
        emu::DeviceConfig mouse = emu::mouseConfig();
        mouse.secrecyCode = deviceCode.toLatin1().toStdString();
        // Codes shorter than six characters are padded with NUL bytes to the six the device holds.
        mouse.secrecyCode.resize(6, '\0');
        bench.emulator->add(mouse);
    }
    if (configuredCode.isValid())
        bench.setConfig("common/sCode1", configuredCode);
    // Demo mode connects without a device but still logs "Device Error".
    QTest::ignoreMessage(QtDebugMsg, connected && !demo ? "Device Connect" : "Device Error");
    bench.link->checkDevice(bench.tablePath);
    QCOMPARE(bench.link->isConnected(), connected);
    QCOMPARE(bench.link->isDemo(), demo);
    // A failed handshake names the emulated device as not detected; a successful or demo one names
    // none.
    QCOMPARE(bench.notDetected.names, connected ? QStringList() : QStringList{"Test Mouse"});
    if (demo) {
        // In demo mode the link is not encoding and nothing reached the seam.
        QVERIFY(!bench.link->isEncode());
        QVERIFY(!bench.touchedSeam());
    }
}

void TestCommands::switchingToTheSameDeviceStartsNoMonitor()
{
    LinkBench bench;
    bench.connect();
    // Switching twice to index 1 must leave no monitor running and only two blocks on the wire.
    bench.link->swichCurDevice(1);
    bench.link->swichCurDevice(1);
    QVERIFY(!bench.link->isMonitorRunning());
    QCOMPARE(bench.blocksSent().size(), size_t(2));
}

void TestCommands::readyReportEndsTheAcknowledgeWaitEarly_data()
{
    QTest::addColumn<bool>("watched");
    QTest::addColumn<int>("pollsEach");
    // Without a monitor each command polls its acknowledgement the full kAckPolls times; with one,
    // the first poll after the ready report ends the wait.
    QTest::newRow("no monitor: the device is given two polls") << false << DeviceLink::kAckPolls;
    QTest::newRow("monitor: the first poll after the ready report ends it") << true << 1;
}

void TestCommands::readyReportEndsTheAcknowledgeWaitEarly()
{
    QFETCH(bool, watched);
    QFETCH(int, pollsEach);
    LinkBench bench;
    bench.connect();
    if (watched) {
        // Switching to another device and back starts the monitor on device 1.
        bench.link->swichCurDevice(0);
        bench.link->swichCurDevice(1);
        QVERIFY(bench.link->isMonitorRunning());
    }
    // The event node of device 1; the monitor reads ready reports from it.
    const std::string eventNode = bench.link->devices().at(1).eventPath.toStdString();
    // Counts reads on the event node that ended with the given result.
    auto eventReads = [&bench, &eventNode](int result) {
        int n = 0;
        for (const auto &e : bench.trace->entries())
            n += e.path == eventNode && e.op == hid::WireTrace::Op::Read && e.result == result;
        return n;
    };
    if (watched) {
        // The handshakes' ready reports are taken first: of two monitor reads
        // after them that ran out of time, the second began after the first
        // and found the queue empty.
        bench.trace->clear();
        QTRY_VERIFY_WITH_TIMEOUT(eventReads(0) >= 2, 10000);
    }
    // A poll passes once the monitor has taken this command's ready report
    // and let go of the event node (it raises the flag before that). A
    // pause that only slept would leave the count to the scheduler.
    auto readyTaken = [&bench, &eventNode] {
        bool ready = false;
        for (const auto &e : bench.trace->entries()) {
            if (e.path == eventNode && e.op == hid::WireTrace::Op::Read)
                ready = wire::isReadyReport(e, eventNode);
            else if (ready && e.path == eventNode && e.op == hid::WireTrace::Op::Close)
                return true;
        }
        return false;
    };
    std::atomic<int> polls{0};
    std::atomic<int> pauseLengthMs{0};
    // Replaces the acknowledge pause: it counts polls and records the pause length. When watched,
    // it waits up to about 10 s for readyTaken, so the count depends on the link's logic, not on
    // thread timing.
    bench.link->setAckPause([&](int ms) {
        ++polls;
        pauseLengthMs = ms;
        for (int waited = 0; watched && !readyTaken() && waited < 10000; ++waited)
            QThread::msleep(1);
    });

    constexpr int commands = 3;
    for (int i = 0; i < commands; ++i) {
        // Cleared per command so readyTaken sees only this command's ready report.
        bench.trace->clear();
        bench.link->hid_0BH_SetCurrentDPIStage(uchar(i));
        QVERIFY(bench.idle());
    }
    // Three commands give 3 × kAckPolls polls without a monitor and 3 × 1 with one.
    QCOMPARE(polls.load(), commands * pollsEach);
    QCOMPARE(pauseLengthMs.load(), DeviceLink::kAckPollMs);
    // The last Set, stage 2, is what the firmware keeps.
    QCOMPARE(int(bench.mouse().firmware().dpiStage), commands - 1);
    // Stopped before the bench and its captured callback go away.
    bench.link->stopMonitor();
}

void TestCommands::unpluggedDeviceEndsTheMonitor()
{
    LinkBench bench;
    bench.connect();
    bench.link->swichCurDevice(0);
    bench.link->swichCurDevice(1);
    QVERIFY(bench.link->isMonitorRunning());
    // Unplugging must log the removal, stop the monitor and clear device 1's event path.
    QTest::ignoreMessage(QtDebugMsg, "Device removed");
    bench.mouse().setPlugged(false);
    QTRY_VERIFY(!bench.link->isMonitorRunning());
    QVERIFY(bench.link->devices().at(1).eventPath.isEmpty());
}

QTEST_GUILESS_MAIN(TestCommands)
namespace {
// A bench whose mouse has one fault, connected.
std::unique_ptr<LinkBench> faultyBench(const Fault &fault)
{
    // Built without the default device, so the faulty mouse is the only one the link can connect
    // to.
    auto bench = std::make_unique<LinkBench>(false);
    emu::DeviceConfig config = emu::mouseConfig();
    fault(config);
    bench->emulator->add(config);
    bench->connect();
    return bench;
}
} // namespace

// A reply that fails its check is a failed read: its bytes are not handed
// back and the failure is reported. Reply 1 is the handshake's, 2 the Get's.
void TestCommands::replyFaultsAreFailedReads_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("code");
    QTest::addColumn<Call>("call");
    QTest::addColumn<QVariantList>("results");

    const Call rate = [](Hid_Thread &h) {
        uchar value = 5;
        h.hid_81H_GetReportRate(value);
        return QVariantList{value};
    };
    const Call indicator = [](Hid_Thread &h) {
        uchar a = 9, b = 9, c = 9;
        const bool ok = h.hid_87H_GetLEDInstructFunction(0, a, b, c);
        return QVariantList{ok, a};
    };
    const Call dpi = [](Hid_Thread &h) {
        uchar stages = 3, table[8] = {7};
        const bool ok = h.hid_91H_GetDPISet(stages, table);
        return QVariantList{ok, stages, table[0]};
    };
    // garbageReply, shortReply and wrongChecksum hold the number of the reply to spoil; 2 spoils
    // the Get's, as the comment above says. 229 DPI stages is out of range, so that reply fails
    // too.
    QTest::newRow("garbage reply") << Fault([](emu::DeviceConfig &c) { c.garbageReply = 2; }) << 0x81 << rate
                                   << QVariantList{5};
    QTest::newRow("short reply") << Fault([](emu::DeviceConfig &c) { c.shortReply = 2; }) << 0x91 << dpi
                                 << QVariantList{false, 3, 7};
    QTest::newRow("wrong checksum") << Fault([](emu::DeviceConfig &c) { c.wrongChecksum = 2; }) << 0x87 << indicator
                                    << QVariantList{false, 9};
    QTest::newRow("stage count out of range") << Fault([](emu::DeviceConfig &c) { c.dpiStageCount = 229; }) << 0x91
                                              << dpi << QVariantList{false, 3, 7};
}

void TestCommands::replyFaultsAreFailedReads()
{
    QFETCH(Fault, fault);
    QFETCH(int, code);
    QFETCH(Call, call);
    QFETCH(QVariantList, results);
    const auto bench = faultyBench(fault);
    // Created after connect, so only the one outcome of the call under test is counted.
    QSignalSpy outcomes(bench->link.get(), &Hid_Thread::commandFinished);
    QCOMPARE(call(*bench->link), results);
    // lastRead must name the command code and fail with BadReply.
    const CommandOutcome read = bench->link->lastRead();
    QCOMPARE(read.code, code);
    QVERIFY(!read.ok);
    QCOMPARE(read.reason, CommandOutcome::Reason::BadReply);
    QCOMPARE(outcomes.size(), 1);
    QCOMPARE(outcomes[0][0].value<CommandOutcome>().code, code);
}

// Every Set tells its caller how it ended, with the reason.
void TestCommands::setOutcomesReachTheCaller_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<AfterConnect>("afterConnect");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<CommandOutcome::Reason>("reason");
    const Fault sane = [](emu::DeviceConfig &) {};
    const AfterConnect nothing = [](LinkBench &) {};
    const AfterConnect watch = [](LinkBench &b) {
        b.link->swichCurDevice(0);
        b.link->swichCurDevice(1);
    };
    QTest::newRow("taken") << sane << nothing << true << CommandOutcome::Reason::None;
    QTest::newRow("unplugged") << sane << AfterConnect([](LinkBench &b) { b.mouse().setPlugged(false); }) << false
                               << CommandOutcome::Reason::NoDevice;
    // Calls 1 to 5 are the handshake's; the Set opens twice, sends, opens and writes.
    QTest::newRow("payload report refused") << Fault([](emu::DeviceConfig &c) { c.failCall = 10; }) << nothing << false
                                            << CommandOutcome::Reason::WriteError;
    // The device drops the write while the monitor watches it, so no acknowledgement ever comes.
    QTest::newRow("dropped write, device watched") << Fault([](emu::DeviceConfig &c) { c.dropWrite = 1; }) << watch
                                                   << false << CommandOutcome::Reason::NoAcknowledge;
    QTest::newRow("link stays busy") << sane << AfterConnect([](LinkBench &b) { QVERIFY(b.holdChannel()); })
                                     << false << CommandOutcome::Reason::Busy;
}

void TestCommands::setOutcomesReachTheCaller()
{
    QFETCH(Fault, fault);
    QFETCH(AfterConnect, afterConnect);
    QFETCH(bool, ok);
    QFETCH(CommandOutcome::Reason, reason);
    const auto bench = faultyBench(fault);
    afterConnect(*bench);
    QSignalSpy outcomes(bench->link.get(), &Hid_Thread::commandFinished);
    uchar table[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // A held channel makes the Set fail as Busy with this log line. The channel is released right
    // after, so idle() can settle.
    if (reason == CommandOutcome::Reason::Busy)
        QTest::ignoreMessage(QtDebugMsg, "cmd Failed 11");
    bench->link->hid_11H_SetDPISet(8, table);
    if (reason == CommandOutcome::Reason::Busy)
        bench->link->releaseChannel();
    QVERIFY(bench->idle());
    // Stopped before the checks so the watched row leaves no monitor behind.
    bench->link->stopMonitor();
    QCOMPARE(outcomes.size(), 1);
    const CommandOutcome outcome = outcomes[0][0].value<CommandOutcome>();
    QCOMPARE(outcome.code, 0x11);
    QCOMPARE(outcome.ok, ok);
    QCOMPARE(outcome.reason, reason);
    // Failures carry text and a success carries none.
    QCOMPARE(outcome.text.isEmpty(), ok);
}

// The reply of a payload read is not scrambled, so the trace shows no
// unscrambled form of it; a scalar reply gets one.
void TestCommands::traceShowsPayloadRepliesAsTheyCame()
{
    LinkBench bench;
    bench.connect();
    uchar stages = 0, table[8] = {};
    // The first GetFeature reply belongs to the payload read and must show no " plain [" part; the
    // second, the scalar 81 reply, must show one that starts with its command code.
    QVERIFY(bench.link->hid_91H_GetDPISet(stages, table));
    uchar rate = 0;
    bench.link->hid_81H_GetReportRate(rate);
    const auto replies = bench.entries(Op::GetFeature);
    QCOMPARE(replies.size(), size_t(2));
    QVERIFY(!QString::fromStdString(bench.trace->format(replies[0])).contains(" plain ["));
    QVERIFY(QString::fromStdString(bench.trace->format(replies[1])).contains(" plain [81 01"));
}

#include "tst_commands.moc"
