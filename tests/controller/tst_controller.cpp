/*
 * Tests Controller against an emulated device through ControllerBench, plus MacroEncoder on its
 * own. Each device test builds a bench, calls Controller methods, waits with idle() until the link
 * is quiet, and then checks the results. It compares the decoded exchanges (block and payload),
 * the emulated firmware, the current profile's keys and what the scripted prompts recorded. Many
 * tests call trace->clear() after setup, so exchanges() returns only the operation under test.
 * Data-driven tests pair an X_data slot, which adds columns and rows, with an X slot that fetches
 * them with QFETCH.
 */
#include "controller_bench.h"
#include "macro_encoder.h"

#include <QProcess>
#include <QtTest>

using Bytes = std::vector<uint8_t>;
// Registers Bytes with the meta-type system so it can be a QTest column type and a QFETCH target.
Q_DECLARE_METATYPE(Bytes)

namespace {
// Each macro step is a key name or a millisecond count followed by one of these suffixes. The
// encoder matches the whole string, leading spaces included, so a step with any other suffix adds
// nothing.
const QString press = "      [按下]", release = "      [松开]", pause = "      [延时]";

// Narrows each int to uint8_t, so expected wire bytes can be written as plain literals; a value
// above 255 keeps only its low eight bits.
Bytes bytes(std::initializer_list<int> list)
{
    Bytes b;
    for (int v : list)
        b.push_back(uint8_t(v));
    return b;
}

// Copies the encoder's QList<uchar> into a Bytes so that QCOMPARE can match it against a bytes()
// literal.
Bytes toBytes(const QList<uchar> &list) { return Bytes(list.begin(), list.end()); }

// Builds the QVariantList arguments the Controller methods take from a braced list of ints.
QVariantList ints(std::initializer_list<int> list)
{
    QVariantList l;
    for (int v : list)
        l << v;
    return l;
}

// Turns every element of a list returned by the controller into an int variant before it is
// compared with an ints() literal.
QVariantList intsOf(const QVariantList &list)
{
    QVariantList out;
    for (const QVariant &v : list)
        out << v.toInt();
    return out;
}
} // namespace

// QtTest runs each private slot as one test, and a slot named X_data supplies the table rows for
// slot X.
class TestController : public QObject {
    Q_OBJECT
private slots:
    void macroEncoding_data();
    void macroEncoding();
    void keyMatrixGunLayers();
    void keyMatrixWithoutGunSwitchIsOneCommand();
    void byteListsKeepTheLowEightBits();
    void dpiIndicatorIndexesArePackedByPairs();
    void pressGunRewritesOnlyTheEnableBit_data();
    void pressGunRewritesOnlyTheEnableBit();
    void scrollSwapTouchesOnlyBitSix_data();
    void scrollSwapTouchesOnlyBitSix();
    void syncDpiFallsBackToEight();
    void readModifyWriteIsNotSentOnAFailedRead_data();
    void readModifyWriteIsNotSentOnAFailedRead();
    void mouseMacroUpload();
    void macroSlotBookkeeping_data();
    void macroSlotBookkeeping();
    void savedBoundMacroIsSentAgain_data();
    void savedBoundMacroIsSentAgain();
    void keyboardOperations();
    void keyboardMacroIsCutTo192BytesWithOneWarning();
    void syncFwCopiesKeyboardPicturesOnly();
    void profileSwitch();
    void reportRateComesFromTheProfileForTheMouse();
    void pointerSettingsStoreTheIndexFirst();
    void dialogsAndBoxes();
    void allSaveKeepsAnotherProgramsKeys();
};

// Device 0 is the keyboard and 1 the mouse, as the row names say. Every expected result starts
// with 0,1 and ends with 0,0. In between, the rows expect a key step as two bytes, with the key's
// code second (4 for A). The first byte is 1 for a bare press, 5 after a 50 ms pause and 127 after
// 1270 ms. A release adds 0x80 to that first byte.
void TestController::macroEncoding_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<Bytes>("encoded");
    const QStringList aPressRelease{"A" + press, "A" + release};
    // The keyboard and mouse rows expect the same bytes for a plain press and release, so the
    // device only matters for delays.
    QTest::newRow("press and release, keyboard") << 0 << aPressRelease << bytes({0, 1, 1, 4, 0x81, 4, 0, 0});
    QTest::newRow("press and release, mouse") << 1 << aPressRelease << bytes({0, 1, 1, 4, 0x81, 4, 0, 0});
    QTest::newRow("short pause rides on the press") << 1 << QStringList{"A" + press, "50" + pause, "A" + release}
                                                    << bytes({0, 1, 5, 4, 0x81, 4, 0, 0});
    QTest::newRow("5 ms counts as the 10 ms minimum") << 1 << QStringList{"A" + press, "5" + pause}
                                                      << bytes({0, 1, 1, 4, 0, 0});
    QTest::newRow("release keeps bit 7") << 1 << QStringList{"A" + release, "1270" + pause}
                                         << bytes({0, 1, 0x81 | 127, 4, 0, 0});
    // The rows expect pauses above 1270 ms to become steps of their own. 1271 ms gives 0x40,1 and
    // 5100 ms gives 0xFF,1, while 5101 ms switches to the four-byte form 0,1,0,0xFF.
    QTest::newRow("1271 ms medium") << 1 << QStringList{"A" + press, "1271" + pause} << bytes({0, 1, 1, 4, 0x40, 1, 0, 0});
    QTest::newRow("5100 ms medium") << 1 << QStringList{"A" + press, "5100" + pause} << bytes({0, 1, 1, 4, 0xFF, 1, 0, 0});
    QTest::newRow("5101 ms long") << 1 << QStringList{"A" + press, "5101" + pause} << bytes({0, 1, 1, 4, 0, 1, 0, 0xFF, 0, 0});
    // A pause with no step before it cannot ride on anything, so it takes the four-byte form even
    // at 300 ms: 0,1,0,0x0F.
    QTest::newRow("first step long") << 1 << QStringList{"300" + pause} << bytes({0, 1, 0, 1, 0, 0x0F, 0, 0});
    // The 100 ms pause rides on the press as 0x0A. The second pause follows a delay rather than a
    // key, so it becomes its own step.
    QTest::newRow("delay after delay long") << 1 << QStringList{"A" + press, "100" + pause, "200" + pause}
                                            << bytes({0, 1, 0x0A, 4, 0, 1, 0, 0x0A, 0, 0});
    // For the keyboard, 1000 ms is expected as 0x7F,0,0,0x64, which differs from the mouse forms
    // above.
    QTest::newRow("keyboard delay") << 0 << QStringList{"1000" + pause} << bytes({0, 1, 0x7F, 0, 0, 0x64, 0, 0});
    // Each of these adds nothing. "a" and "KP 7" are not names in the key table, and a zero pause
    // and the non-number "x" are dropped. "A[other]  " carries an unknown suffix. The result is
    // only the header and the end mark.
    QTest::newRow("unknown key and zero delay add nothing")
        << 0 << QStringList{"a" + press, "KP 7" + press, "0" + pause, "x" + pause, "A[other]  "} << bytes({0, 1, 0, 0});
    // Names must match the table exactly: "KP 7 " with its trailing space is accepted, while "KP
    // 7" in the row before is not.
    QTest::newRow("names exactly as the key table") << 1 << QStringList{"KP 7 " + press, "Intl'2" + press, "MS-B5" + release}
                                                    << bytes({0, 1, 1, 0x5F, 1, 0x88, 0x81, 0xF4, 0, 0});
    // A short pause after a step that added nothing must not land in the
    // header (the repeat count overwrites it) or in a delay's count bytes.
    QTest::newRow("short pause after unknown first key keeps its own form")
        << 1 << QStringList{"nokey" + press, "50" + pause} << bytes({0, 1, 0, 1, 0, 3, 0, 0});
    QTest::newRow("short pause after delay and unknown key")
        << 1 << QStringList{"A" + press, "2000" + pause, "nokey" + press, "50" + pause}
        << bytes({0, 1, 1, 4, 100, 1, 0, 1, 0, 3, 0, 0});
    // The pause passes over the unknown key and changes the press of A from 1 to 5.
    QTest::newRow("short pause after unknown key rides on the key before")
        << 1 << QStringList{"A" + press, "nokey" + press, "50" + pause} << bytes({0, 1, 5, 4, 0, 0});
}

// Calls the encoder directly, so these rows need no bench, link or profile.
void TestController::macroEncoding()
{
    QFETCH(int, device);
    QFETCH(QStringList, steps);
    QFETCH(Bytes, encoded);
    QCOMPARE(toBytes(MacroEncoder::encode(steps, device)), encoded);
}

// Three gun records are stored first. The 64-entry matrix then holds four entries per button, so
// button n starts at index 4n. Button 3 (indexes 12–15) is given mode 8 with value 6, and button 5
// is given mode 8 with value 2.
void TestController::keyMatrixGunLayers()
{
    ControllerBench bench;
    bench.controller->saveSelGundata(0, ints({0, 1, 11, 21}));
    bench.controller->saveSelGundata(1, ints({1, 2, 12, 22}));
    bench.controller->saveSelGundata(2, ints({2, 3, 13, 23}));
    QVariantList src(64, 0);
    src[0] = 1;
    src[2] = 0xF0;
    src[12] = 8;
    src[15] = 6; // button 3: gun switch through three guns
    src[20] = 8;
    src[23] = 2; // button 5: a mode without layers stays as it is
    bench.controller->ui_12H_SetKeyMatrix(src);
    QVERIFY(bench.idle());

    const auto x = bench.exchanges();
    // The gun switch spreads the matrix over four layers, so four 0x12 commands are expected, one
    // per layer number 1–4.
    QCOMPARE(x.size(), size_t(4));
    for (int layer = 0; layer < 4; ++layer) {
        // The last header byte is 0xFF minus the low byte of the header's sum. For layer 1 that is
        // 0xFF − (0x12 + 1 + 0x40 + 0x08) = 0xFF − 0x5B = 0xA4.
        QCOMPARE(x[size_t(layer)].block, block({0x12, layer + 1, 0x40, 0x08, 0, 0, 0, 0xFF - ((0x12 + layer + 1 + 0x48) & 0xFF)}));
        QCOMPARE(x[size_t(layer)].payload.size(), size_t(64));
    }
    const Bytes l1 = x[0].payload;
    // Layer 1 keeps the source matrix, but button 3's value 6 is sent as 0.
    QCOMPARE(Bytes(l1.begin(), l1.begin() + 4), bytes({1, 0, 0xF0, 0}));
    QCOMPARE(Bytes(l1.begin() + 12, l1.begin() + 16), bytes({8, 0, 0, 0}));
    QCOMPARE(Bytes(l1.begin() + 20, l1.begin() + 24), bytes({8, 0, 0, 2}));
    // Each gun's layer points button 3 at the following layer, and the last one wraps back to
    // layer 1.
    const int next[3] = {2, 3, 1};
    for (int n = 0; n < 3; ++n) {
        const Bytes &l = x[size_t(n) + 1].payload;
        // Layers 2–4 begin with 0x0B, the gun number and then that gun's fourth and third saved
        // fields. For gun 0, saved as {0,1,11,21}, that gives 0x0B,0,21,11.
        QCOMPARE(Bytes(l.begin(), l.begin() + 4), bytes({0x0B, n, 21 + n, 11 + n}));
        QCOMPARE(Bytes(l.begin() + 12, l.begin() + 16), bytes({8, 0, 0, next[n]}));
        QCOMPARE(Bytes(l.begin() + 20, l.begin() + 24), bytes({8, 0, 0, 2}));
    }
    // The device keeps the four layers; the profile keeps the scene's records.
    const auto fw = bench.mouse().firmware();
    QCOMPARE(Bytes(fw.layers[3].begin(), fw.layers[3].end()), x[3].payload);
    // The profile keeps button 3 as given, with value 6, not the rewritten layer bytes.
    QCOMPARE(intsOf(bench.controller->getKeydefine(3)), ints({8, 0, 0, 6}));
    QCOMPARE(intsOf(bench.controller->getKeydefine(0)), ints({1, 0, 0xF0, 0}));
}

void TestController::keyMatrixWithoutGunSwitchIsOneCommand()
{
    ControllerBench bench;
    // Loads the 64 default key values for profile 0; they contain no gun switch.
    const QVariantList defaults = bench.controller->loadDefaultProfile(0);
    QCOMPARE(defaults.size(), 64);
    bench.controller->ui_12H_SetKeyMatrix(defaults);
    QVERIFY(bench.idle());
    const auto x = bench.exchanges();
    QCOMPARE(x.size(), size_t(1));
    // Same checksum rule as the layered case: layer 1 gives 0xA4 again.
    QCOMPARE(x[0].block, block({0x12, 1, 0x40, 0x08, 0, 0, 0, 0xA4}));
    Bytes expected;
    for (const QVariant &v : defaults)
        expected.push_back(uint8_t(v.toInt()));
    QCOMPARE(x[0].payload, expected);
}

void TestController::byteListsKeepTheLowEightBits()
{
    ControllerBench bench;
    // Only four values for the eight-value list. 256, −1 and 300 exercise the narrowing to a byte.
    QVariantList src{256, -1, 300, 7};
    bench.controller->ui_11H_SetDPISet(4, src, ints({1000, 2000, 0, 0, 0, 0, 0, 0}));
    QVERIFY(bench.idle());
    const auto x = bench.exchanges();
    QCOMPARE(x.size(), size_t(1));
    // Missing elements are 0; the values given are stored as they are.
    QCOMPARE(Bytes(x[0].payload.begin(), x[0].payload.begin() + 8), bytes({0, 255, 44, 7, 0, 0, 0, 0}));
    QCOMPARE(intsOf(bench.controller->ui_91H_GetDPISet()), ints({1000, 2000, 0, 0, 0, 0, 0, 0}));
    // Passing a length of 2 keeps the first two values narrowed to bytes and drops the third.
    QCOMPARE(Controller::toBytes({256, -1, 300}, 2), QByteArray("\x00\xff", 2));
}

void TestController::dpiIndicatorIndexesArePackedByPairs()
{
    ControllerBench bench;
    // Eight indexes for index 2 are sent as four bytes.
    bench.controller->ui_10H_SetLED8StageColor(2, ints({1, 2, 3, 4, 5, 6, 7, 0}));
    QVERIFY(bench.idle());
    const auto x = bench.exchanges();
    // Byte 2 of the header is the payload's length, 4. The checksum is 0xFF − (0x10 + 2 + 4) =
    // 0xE9.
    QCOMPARE(x[0].block, block({0x10, 2, 4, 0, 0, 0, 0, 0xE9}));
    // Two indexes share each byte, the first in the low nibble: (1,2) becomes 0x21 and (7,0)
    // becomes 0x07.
    QCOMPARE(Bytes(x[0].payload.begin(), x[0].payload.begin() + 4), bytes({0x21, 0x43, 0x65, 0x07}));
    QCOMPARE(intsOf(bench.controller->ui_90H_GetLED8StageColor(2)), ints({1, 2, 3, 4, 5, 6, 7, 0}));
    // Another index that was never written reads back as an empty list.
    QVERIFY(bench.controller->ui_90H_GetLED8StageColor(1).isEmpty());
}

void TestController::pressGunRewritesOnlyTheEnableBit_data()
{
    QTest::addColumn<int>("byte3");
    QTest::addColumn<int>("byte4");
    QTest::addColumn<int>("enable");
    QTest::addColumn<int>("sentByte4");
    QTest::addColumn<int>("sentY");
    // Only bit 3 of the fourth option byte changes: 0xF1 | 0x08 = 0xF9, and 0xFF with bit 3
    // cleared = 0xF7.
    QTest::newRow("enable sets bit 3") << 0 << 0xF1 << 1 << 0xF9 << 40;
    QTest::newRow("disable clears bit 3") << 0 << 0xFF << 0 << 0xF7 << 40;
    // When the third option byte is nonzero, Y = 40 is sent as 256 − 40 = 216.
    QTest::newRow("byte 3 set negates Y") << 1 << 0x00 << 1 << 0x08 << 216;
}

void TestController::pressGunRewritesOnlyTheEnableBit()
{
    QFETCH(int, byte3);
    QFETCH(int, byte4);
    QFETCH(int, enable);
    QFETCH(int, sentByte4);
    QFETCH(int, sentY);
    ControllerBench bench;
    bench.mouse().setFirmware([&](emu::Firmware &f) {
        f.reportRate = 0x22;
        // The option bytes that the controller's read will return; these are what gets modified
        // and written back.
        f.options = {3, 0x22, uint8_t(byte3), uint8_t(byte4)};
    });
    bench.controller->r5_0CH_SetPressGun(5, 40, 12, uchar(enable), 1, 2);
    QVERIFY(bench.idle());
    const auto x = bench.exchanges();
    // A 0x83 read comes first, then the 0x03 option write and then the 0x04 command.
    QCOMPARE(x.size(), size_t(3));
    QCOMPARE(x[0].block[0], uint8_t(0x83));
    QCOMPARE(Bytes(x[1].block.begin(), x[1].block.begin() + 5), bytes({0x03, 3, 0x22, byte3, sentByte4}));
    // The 0x04 block reorders the call's arguments: the fifth (1), then the third (12), the first
    // (5), Y and the last (2).
    QCOMPARE(Bytes(x[2].block.begin(), x[2].block.begin() + 6), bytes({0x04, 1, 12, 5, sentY, 2}));
}

void TestController::scrollSwapTouchesOnlyBitSix_data()
{
    QTest::addColumn<bool>("swap");
    QTest::addColumn<int>("option1");
    QTest::addColumn<int>("sent");
    // Only bit 6 of the third option byte changes: 0xFF becomes 0xBF and 0x01 becomes 0x41. The
    // 0x5A after it is passed through unchanged.
    QTest::newRow("off clears bit 6") << false << 0xFF << 0xBF;
    QTest::newRow("on sets bit 6") << true << 0x01 << 0x41;
}

void TestController::scrollSwapTouchesOnlyBitSix()
{
    QFETCH(bool, swap);
    QFETCH(int, option1);
    QFETCH(int, sent);
    ControllerBench bench;
    bench.mouse().setFirmware([&](emu::Firmware &f) {
        f.reportRate = 2;
        f.options = {3, 2, uint8_t(option1), 0x5A};
    });
    bench.controller->setScrollPinSwap(swap);
    QVERIFY(bench.idle());
    const auto x = bench.exchanges();
    // Two reads come before the write. The third exchange is the 0x03 write that carries the
    // modified byte.
    QCOMPARE(x.size(), size_t(3));
    QCOMPARE(Bytes(x[2].block.begin(), x[2].block.begin() + 5), bytes({0x03, 3, 2, sent, 0x5A}));
    // The swap state reads back as it was just set.
    QCOMPARE(bench.controller->getScrollPinSwap(), swap);
}

using Operation = std::function<void(Controller &)>;
using Fault = std::function<void(emu::DeviceConfig &)>;
// Lets lambdas that pick a failure and an operation be QTest column types.
Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(Fault)

// A read-modify-write whose read fails its check sends nothing and tells
// the caller which write was not sent. Reply 1 is the handshake's.
void TestController::readModifyWriteIsNotSentOnAFailedRead_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QList<int>>("notSent");
    const Operation scrollSwap = [](Controller &c) { c.setScrollPinSwap(true); };
    const Operation pressGun = [](Controller &c) { c.r5_0CH_SetPressGun(1, 2, 3, 1, 0, 1); };
    // The fault fields name which reply goes wrong, counting the handshake's reply as 1.
    QTest::newRow("garbage option reply") << Fault([](emu::DeviceConfig &c) { c.garbageReply = 2; }) << scrollSwap
                                          << QList<int>{0x03};
    QTest::newRow("wrong checksum on the rate reply") << Fault([](emu::DeviceConfig &c) { c.wrongChecksum = 3; })
                                                      << scrollSwap << QList<int>{0x03};
    // The press gun needs the option read before both of its writes, so both 0x03 and 0x04 are
    // reported as not sent.
    QTest::newRow("short option reply") << Fault([](emu::DeviceConfig &c) { c.shortReply = 2; }) << pressGun
                                        << QList<int>{0x03, 0x04};
}

void TestController::readModifyWriteIsNotSentOnAFailedRead()
{
    QFETCH(Fault, fault);
    QFETCH(Operation, operation);
    QFETCH(QList<int>, notSent);
    emu::DeviceConfig config = emu::mouseConfig();
    // The fault is applied to the configuration before the bench adds the device, so it is in
    // force from the first reply.
    fault(config);
    ControllerBench bench(false, config);
    QSignalSpy outcomes(bench.controller.get(), &Controller::commandFinished);
    operation(*bench.controller);
    QVERIFY(bench.idle());
    for (const auto &x : bench.exchanges())
        QVERIFY2(x.block[0] >= 0x80, qPrintable(QString::number(x.block[0], 16)));
    QList<int> reported;
    for (const QList<QVariant> &signal : std::as_const(outcomes)) {
        const CommandOutcome outcome = signal[0].value<CommandOutcome>();
        // Every outcome must be a failure. Outcomes for codes below 0x80 are collected in order
        // and must equal the writes listed as not sent.
        QVERIFY(!outcome.ok);
        if (outcome.code < 0x80)
            reported << outcome.code;
    }
    QCOMPARE(reported, notSent);
}

void TestController::syncDpiFallsBackToEight()
{
    ControllerBench bench;
    bench.mouse().setFirmware([](emu::Firmware &f) { f.dpiStageCount = 4; });
    // While the device is plugged in, the stage count comes from the firmware.
    QCOMPARE(int(bench.controller->ui_91H_SyncDPI()), 4);
    bench.mouse().setPlugged(false);
    // Once the device is unplugged the read fails and the count falls back to 8.
    QCOMPARE(int(bench.controller->ui_91H_SyncDPI()), 8);
}

void TestController::mouseMacroUpload()
{
    ControllerBench bench;
    const QString name = bench.controller->createMacroIni().toString();
    QStringList steps;
    for (int i = 0; i < 70; ++i)
        steps << "B" + press;
    QVERIFY(bench.controller->saveMacroIni(name, steps).toBool());
    // Index −1 leaves the macro unbound, and 300 is its repeat count.
    bench.controller->setMacroIniConfig(name, ints({-1, 300}));
    // Clearing the trace leaves only the upload in exchanges().
    bench.trace->clear();
    bench.controller->ui_13H_SetMacroKey(7, name);
    QVERIFY(bench.idle());
    // 63 presses fill the 128 bytes; the warning names the seven that do not fit.
    QCOMPARE(bench.prompts.warnings.size(), 1);
    QCOMPARE(bench.prompts.warnings[0][0], QStringLiteral("MACRO"));
    QVERIFY2(bench.prompts.warnings[0][1].contains("step 64 (") && bench.prompts.warnings[0][1].contains("step 70 (") &&
                 !bench.prompts.warnings[0][1].contains("step 63 ("),
             qPrintable(bench.prompts.warnings[0][1]));
    const auto x = bench.exchanges();
    QCOMPARE(x.size(), size_t(1));
    // 0x80 is the 128-byte payload length, and the checksum is 0xFF − (0x13 + 7 + 0x80) = 0x65.
    QCOMPARE(x[0].block, block({0x13, 7, 0x80, 0, 0, 0, 0, 0x65}));
    Bytes expected{0x01, 0x2C}; // repeat 300
    for (int i = 0; i < 63; ++i)
        expected.insert(expected.end(), {0x01, 0x05});
    QCOMPARE(x[0].payload, expected); // 128 bytes, no end mark

    // A repeat count the two bytes cannot hold is refused, not wrapped.
    bench.controller->setMacroIniConfig(name, ints({-1, 70000}));
    bench.trace->clear();
    QSignalSpy outcomes(bench.controller.get(), &Controller::commandFinished);
    bench.controller->ui_13H_SetMacroKey(7, name);
    QVERIFY(bench.idle());
    // For 70000, which is above 65535, no exchange is sent and the one outcome reports BadValue.
    QVERIFY(bench.exchanges().empty());
    QCOMPARE(outcomes.size(), 1);
    QCOMPARE(outcomes[0][0].value<CommandOutcome>().reason, CommandOutcome::Reason::BadValue);
}

// Three macros with their mouse slots (0 unbound), the slots the button
// records play, one operation on macro 0; the slots afterwards and the slot
// the macro went to on the wire.
void TestController::macroSlotBookkeeping_data()
{
    QTest::addColumn<QList<int>>("bindings");
    QTest::addColumn<QList<int>>("played");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("result");
    QTest::addColumn<QList<int>>("bindingsAfter");
    QTest::addColumn<int>("sentTo");
    QTest::newRow("a placed macro keeps its slot") << QList<int>{5, 0, 0} << QList<int>{1} << "place" << 5
                                                   << QList<int>{5, 0, 0} << 5;
    QTest::newRow("an unplaced macro takes the lowest slot no button plays")
        << QList<int>{0, 1, 2} << QList<int>{1, 2} << "place" << 3 << QList<int>{3, 1, 2} << 3;
    // With nothing played, slot 1 is the lowest. Macro 1 holds it but no button plays it, so it
    // loses slot 1 to macro 0.
    QTest::newRow("a macro left on that slot gives it up") << QList<int>{0, 1, 0} << QList<int>{} << "place" << 1
                                                           << QList<int>{1, 0, 0} << 1;
    // All twelve slots are played, so no slot is left: the result is 0 and nothing is sent.
    QTest::newRow("all twelve slots played") << QList<int>{0, 0, 0} << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}
                                             << "place" << 0 << QList<int>{0, 0, 0} << 0;
    // Slots 4 and 9 are not played, so two macros are freed; freeing sends nothing.
    QTest::newRow("slots no button plays are freed") << QList<int>{4, 7, 9} << QList<int>{7} << "free" << 2
                                                     << QList<int>{0, 7, 0} << 0;
    // Macro 1 holds slot 6. Placing macro 0 there frees one macro and uploads to 6.
    QTest::newRow("a given slot is taken from its holder") << QList<int>{0, 6, 2} << QList<int>{6} << "place in 6" << 1
                                                           << QList<int>{6, 0, 2} << 6;
}

void TestController::macroSlotBookkeeping()
{
    QFETCH(QList<int>, bindings);
    QFETCH(QList<int>, played);
    QFETCH(QString, operation);
    QFETCH(int, result);
    QFETCH(QList<int>, bindingsAfter);
    QFETCH(int, sentTo);
    ControllerBench bench;
    Controller &ctl = *bench.controller;
    QStringList names;
    for (int slot : bindings) {
        names << ctl.createMacroIni().toString();
        QVERIFY(ctl.saveMacroIni(names.last(), {"A" + press, "A" + release}).toBool());
        // The stored index is the slot minus one, so a binding of 0 is stored as −1 (unbound). The
        // trailing 1 is the repeat count.
        ctl.setMacroIniConfig(names.last(), ints({slot - 1, 1}));
    }
    QList<int> records(64, 0);
    for (int i = 0; i < played.size(); ++i)
        records.replace(4 * i, 9), records.replace(4 * i + 2, played[i]);
    // Clearing here keeps the macro setup out of the exchanges checked below.
    bench.trace->clear();

    if (operation == "place") {
        QCOMPARE(ctl.placeMacroForButtons(names[0], 2, records), result);
    } else if (operation == "free") {
        QCOMPARE(ctl.freeUnplayedMacroSlots(records).size(), result);
    } else {
        QStringList freed;
        QString error;
        QVERIFY2(ctl.placeMacroInSlot(names[0], 6, &freed, &error), qPrintable(error));
        QCOMPARE(freed.size(), result);
    }
    QVERIFY(bench.idle());
    QList<int> after;
    for (const QString &name : std::as_const(names))
        after << ctl.mouseSlotOf(name);
    QCOMPARE(after, bindingsAfter);
    // The reverse lookup must agree for every slot: a slot held by a macro returns its name, and
    // any other slot returns an empty string.
    for (int slot = 1; slot <= Controller::kMouseMacroSlots; ++slot)
        QCOMPARE(ctl.macroInMouseSlot(slot), after.contains(slot) ? names[int(after.indexOf(slot))] : QString());
    const auto x = bench.exchanges();
    QCOMPARE(x.size(), size_t(sentTo ? 1 : 0));
    if (sentTo)
        QCOMPARE(x[0].block, block({0x13, sentTo, 0x80, 0, 0, 0, 0, int(Scramble::checksum(block({0x13, sentTo, 0x80}).data()))}));
}

void TestController::savedBoundMacroIsSentAgain_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("deviceMacro");
    // Stored index n is sent as device macro n + 1. Index −1 and index 12 are beyond the twelve
    // slots and send nothing.
    QTest::newRow("slot 0") << 0 << 1;
    QTest::newRow("slot 11") << 11 << 12;
    QTest::newRow("unbound") << -1 << -1;
    QTest::newRow("beyond the twelve slots") << 12 << -1;
}

void TestController::savedBoundMacroIsSentAgain()
{
    QFETCH(int, index);
    QFETCH(int, deviceMacro);
    ControllerBench bench;
    const QString name = bench.controller->createMacroIni().toString();
    bench.controller->setMacroIniConfig(name, ints({index, 1}));
    bench.trace->clear();
    // The trace is cleared before saving, so any upload seen here is caused by saveMacroIni
    // itself.
    QVERIFY(bench.controller->saveMacroIni(name, {"A" + press, "A" + release}).toBool());
    QVERIFY(bench.idle());
    const auto x = bench.exchanges();
    if (deviceMacro < 0) {
        QVERIFY(x.empty());
        return;
    }
    QCOMPARE(x.size(), size_t(1));
    QCOMPARE(int(x[0].block[1]), deviceMacro);
    // The device gets the version just saved.
    QCOMPARE(Bytes(x[0].payload.begin(), x[0].payload.begin() + 8), bytes({0, 1, 1, 4, 0x81, 4, 0, 0}));
    // Saving under a name that was never created returns false.
    QVERIFY(!bench.controller->saveMacroIni("no such macro", {}).toBool());
}

void TestController::keyboardOperations()
{
    ControllerBench bench(true);
    QCOMPARE(bench.controller->deviceKind(), 1); // the keyboard sits in the table's row 1 here
    // The store happens first and keeps only what the key table names.
    QVariantList matrix;
    for (int i = 0; i < 512; ++i)
        matrix << (i % 251);
    bench.controller->ui_0DH_SetKeyMatrix(matrix);
    QVERIFY(bench.idle());
    // Record 125 holds entries 500–503: 500 % 251 = 249, then 250, 0, 1.
    QCOMPARE(bench.profile().value("keydefine/125").toStringList(), (QStringList{"249", "250", "0", "1"}));
    QVERIFY(!bench.profile().contains("keydefine/126"));
    const auto fw = bench.mouse().firmware();
    // The device still receives all 512 entries: entry 511 is 511 % 251 = 9.
    QCOMPARE(int(fw.keyMatrix[511]), 511 % 251);

    bench.trace->clear();
    // The picture is stored and reads back at once, but with option 255 it is never sent.
    bench.controller->ui_12H_SetUserPicture(2, 255, ints({1, 2, 3}));
    QCOMPARE(intsOf(bench.controller->ui_92H_GetUserPicture(2)), ints({1, 2, 3}));
    bench.controller->ui_08H_SetLEDType(1, 2, 3, 4, 5, 6);
    QVERIFY(bench.idle());
    // The read-back holds the last five arguments, without the first.
    QCOMPARE(intsOf(bench.controller->ui_88H_GetLEDType()), ints({2, 3, 4, 5, 6}));
    const auto x = bench.exchanges();
    QCOMPARE(x.size(), size_t(1)); // the picture with option 255 is not sent
    // Checksum: 0xFF − (8 + 1 + 2 + 3 + 4 + 5 + 6 = 0x1D) = 0xE2.
    QCOMPARE(x[0].block, block({0x08, 1, 2, 3, 4, 5, 6, 0xE2}));
    QCOMPARE(bench.controller->ui_80H_GetFWVersion(), QString("1.0A"));
    // A color index that was never set reads as empty.
    QVERIFY(bench.controller->ui_94H_GetColor(9).isEmpty());
}

void TestController::keyboardMacroIsCutTo192BytesWithOneWarning()
{
    ControllerBench bench(true);
    const QString name = bench.controller->createMacroIni().toString();
    QStringList steps;
    for (int i = 0; i < 98; ++i) // 2 + 98 × 2 + 2 = 200 bytes
        steps << "C" + press;
    QVERIFY(bench.controller->saveMacroIni(name, steps).toBool());
    bench.trace->clear();
    bench.controller->ui_11H_SetMacroKey(4, name);
    QVERIFY(bench.idle());
    QCOMPARE(bench.prompts.warnings.size(), 1);
    // The title and text are controller messages 0 and 1, shown once however many bytes are cut.
    QCOMPARE(bench.prompts.warnings[0], (QStringList{bench.controller->messages().value(0), bench.controller->messages().value(1)}));
    QVERIFY(!bench.prompts.warnings[0][0].isEmpty());
    const auto fw = bench.mouse().firmware();
    const auto &sent = fw.keyboardMacros.at(4);
    QCOMPARE(int(sent[0]), 0);
    QCOMPARE(int(sent[1]), 1);
    // 192 bytes = 2 + 95 × 2, so the last kept bytes are the 95th press of C (0x01,0x06), with no
    // end mark after it.
    QCOMPARE(int(sent[190]), 0x01);
    QCOMPARE(int(sent[191]), 0x06);
}

void TestController::syncFwCopiesKeyboardPicturesOnly()
{
    {
        ControllerBench mouse;
        mouse.controller->syncFW();
        // For the mouse, syncFW stores no pictures and does not touch the link at all.
        QVERIFY(mouse.profile().allKeys().filter("userPicture").isEmpty());
        QVERIFY(mouse.trace->entries().empty());
    }
    ControllerBench keyboard(true);
    // The keyboard's row type must be 0 for pictures to be read.
    keyboard.mouse().setFirmware([](emu::Firmware &f) { f.pictures[3].fill(0x33); });
    keyboard.controller->syncFW();
    // Picture 3 comes back whole: 512 entries, the last one 0x33. Picture 4 still reads zeros.
    QCOMPARE(keyboard.controller->ui_92H_GetUserPicture(3).size(), 512);
    QCOMPARE(keyboard.controller->ui_92H_GetUserPicture(3).value(511).toInt(), 0x33);
    QCOMPARE(keyboard.controller->ui_92H_GetUserPicture(4).value(0).toInt(), 0);
}

void TestController::profileSwitch()
{
    ControllerBench bench(true);
    // Selecting the profile that is already current sends nothing.
    bench.controller->ui_02H_SetCurrentProfile(0);
    QVERIFY(bench.idle());
    QVERIFY(bench.exchanges().empty());
    bench.controller->ui_0BH_SetCurrentDPIStage(3);
    bench.controller->ui_02H_SetCurrentProfile(4);
    QVERIFY(bench.idle());
    QCOMPARE(bench.controller->profiles().currentIndex(), 4);
    // The keyboard sits in row 1 here, which the link reads as the mouse: no 02 command.
    const auto x = bench.exchanges();
    QCOMPARE(x.size(), size_t(1));
    // The stage is kept per profile: profile 4 has 0, and switching back to 0 restores the 3 set
    // there.
    QCOMPARE(bench.controller->ui_8BH_GetCurrentDPIStage().toInt(), 0);
    bench.controller->ui_02H_SetCurrentProfile(0);
    QCOMPARE(bench.controller->ui_8BH_GetCurrentDPIStage().toInt(), 3);
}

void TestController::reportRateComesFromTheProfileForTheMouse()
{
    ControllerBench bench;
    bench.controller->ui_01H_SetReportRate(2);
    QVERIFY(bench.idle());
    bench.trace->clear();
    bench.mouse().setFirmware([](emu::Firmware &f) { f.reportRate = 8; });
    // The value comes from the profile, not the firmware: it is still 2 after the firmware changed
    // to 8, and the trace stays empty.
    QCOMPARE(bench.controller->ui_81H_GetReportRate().toInt(), 2);
    QVERIFY(bench.trace->entries().empty());
}

void TestController::pointerSettingsStoreTheIndexFirst()
{
    ControllerBench bench;
    // No desktop here keeps the wheel setting: the system call fails and says so.
    QTest::ignoreMessage(QtDebugMsg, "setVerticalScrollLines Failed");
    bench.controller->setVerticalScrollLines(0);
    QCOMPARE(bench.controller->getVerticalScrollLines(), 0u);
    // The value is stored in the current profile even though applying it failed.
    QVERIFY(bench.profile().contains("sensor/verticalScrollLines_R5"));
    bench.controller->ui_02H_SetCurrentProfile(1);
    // Profile 1 never had the key stored.
    QVERIFY(!bench.profile().contains("sensor/verticalScrollLines_R5"));
    QCOMPARE(bench.controller->getCursorSpeed(), 0u);
}

void TestController::dialogsAndBoxes()
{
    ControllerBench bench;
    // Cancelled: no message, empty result.
    QCOMPARE(bench.controller->getCustomFilePath(), QString());
    QVERIFY(bench.prompts.warnings.isEmpty());
    QCOMPARE(bench.prompts.dialogs.last(), (QStringList{"Open File", "pictures", "Image Files(*.png)"}));
    // Unreadable picture: message 2 as title, message 3 before the path.
    const QString missing = bench.dir.filePath("gone.png");
    bench.prompts.fileNames << missing;
    QCOMPARE(bench.controller->getCustomFilePath(), QString());
    QCOMPARE(bench.prompts.warnings.size(), 1);
    QCOMPARE(bench.prompts.warnings[0][0], bench.controller->messages().value(2));
    // The title is message 2, and the text is message 3 followed by the path.
    QCOMPARE(bench.prompts.warnings[0][1], bench.controller->messages().value(3) + missing);

    bench.prompts.confirmAnswer = true;
    QVERIFY(bench.controller->getMsgAns_FoolProofing());
    // The confirmation uses messages 4 and 5 and returns the scripted answer.
    QCOMPARE(bench.prompts.confirmations[0], (QStringList{bench.controller->messages().value(4), bench.controller->messages().value(5)}));

    // Export then import a profile through the dialogs.
    bench.controller->ui_0BH_SetCurrentDPIStage(6);
    // The profile is synced so that stage 6 is on disk before saveProfile writes the export.
    bench.controller->profiles().sync();
    const QString exported = bench.dir.filePath("mine.pf");
    bench.prompts.fileNames << exported;
    bench.controller->saveProfile(0);
    QCOMPARE(bench.prompts.dialogs.last(), (QStringList{"Save File", "desktop", "Profile(*.pf)"}));
    QVERIFY(QFile::exists(exported));
    bench.prompts.fileNames << exported;
    // Imports the exported file into slot 3; switching to slot 3 then shows its stage.
    bench.controller->loadProfile(3);
    bench.controller->ui_02H_SetCurrentProfile(3);
    QCOMPARE(bench.controller->ui_8BH_GetCurrentDPIStage().toInt(), 6);
    // No file name is left queued, so the dialog is cancelled and slot 3 keeps 6.
    bench.controller->loadProfile(3); // cancelled
    QCOMPARE(bench.controller->ui_8BH_GetCurrentDPIStage().toInt(), 6);
}

// r5ctl or a second window writes the profile while it is shown; ALL SAVE
// then writes the pages' values without dropping what the other program
// added. The other program is a separate process: settings objects of this
// process would see each other's writes anyway.
void TestController::allSaveKeepsAnotherProgramsKeys()
{
    ControllerBench bench;
    QSignalSpy reloads(bench.controller.get(), &Controller::profileReloaded);
    const QString path = bench.controller->profiles().slotPath(0);
    // Reading a value marks the profile as shown before the other process writes to it.
    bench.controller->ui_8BH_GetCurrentDPIStage(); // shown

    // The shell appends a section to the slot file in a separate process. Passing the path as $1
    // keeps it out of the script text; exit code 0 means the append ran.
    QCOMPARE(QProcess::execute("/bin/sh", {"-c", "printf '[elsewhere]\\nnote=kept\\n' >> \"$1\"", "sh", path}), 0);
    bench.controller->ui_0BH_SetCurrentDPIStage(3); // the page's value
    // applyProfile reports the stage it wrote from the page's value.
    QCOMPARE(bench.controller->applyProfile().stage, 3);
    QVERIFY(bench.controller->profiles().sync());
    // Waits until the reload signal arrives once, for slot 0, after the save.
    QTRY_COMPARE(reloads.count(), 1);
    QCOMPARE(reloads.at(0).at(0).toInt(), 0);

    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    // The other program's section survives the save, and the page's stage is written alongside it.
    QVERIFY2(text.contains("[elsewhere]") && text.contains("note=kept"), text.constData());
    QVERIFY2(text.contains("stage_R5=3"), text.constData());
}

// Generates main() to run TestController. The .moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TestController)
#include "tst_controller.moc"
