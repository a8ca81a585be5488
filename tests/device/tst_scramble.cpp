/*
 * Exercises the eight-byte block codec: checksum rows compare against fixed bytes, known vectors
 * pin the exact scrambled output, and two randomized loops check that decrypt undoes encrypt and
 * that code bytes 0 and 7 never change the result. Each test scrambles a copy of its input in
 * place, so the untouched plain block stays available for the final comparison.
 */
#include "scramble.h"

#include <QRandomGenerator>
#include <QtTest>

#include <array>

using Block = std::array<uint8_t, 8>;
// Needed so Block can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Block)

class TestScramble : public QObject {
    Q_OBJECT
private slots:
    void checksum_data();
    void checksum();
    void knownVectors_data();
    void knownVectors();
    void roundTripOverRandomBlocksAndCodes();
    void unusedCodeBytesChangeNothing();
};

void TestScramble::checksum_data()
{
    QTest::addColumn<Block>("block");
    QTest::addColumn<int>("expected");
    // Every expected value here equals 0xFF minus the low byte of the sum of the first seven
    // bytes, e.g. 0x13 + 0xFF = 0x112, low byte 0x12, 0xFF - 0x12 = 0xED; byte 7 is zero in all
    // rows, so these rows do not show whether it counts.
    QTest::newRow("recovery data") << Block{0x13, 0xFF} << 0xED;
    QTest::newRow("report rate 1") << Block{0x01, 0x01} << 0xFD;
    QTest::newRow("get report rate") << Block{0x81} << 0x7E;
    QTest::newRow("set colour") << Block{0x14, 0x00, 0x03, 0xFF, 0x00, 0x10} << 0xD9;
    QTest::newRow("key matrix layer 1") << Block{0x12, 0x01, 0x40, 0x08} << 0xA4;
    // 7 * 0xFF = 0x6F9, low byte 0xF9, 0xFF - 0xF9 = 0x06.
    QTest::newRow("sum wraps") << Block{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF} << 0x06;
}

void TestScramble::checksum()
{
    QFETCH(Block, block);
    QFETCH(int, expected);
    QCOMPARE(int(Scramble::checksum(block.data())), expected);
}

// Worked out by hand from the mixing steps: swap pairs, XOR bytes 1..6 with
// the code, rotate the big-endian 64-bit value left by 3, add the nibble-
// swapped mixing table "DaLvoSir" (44 16 C4 67 F6 35 96 27).
void TestScramble::knownVectors_data()
{
    QTest::addColumn<Block>("plain");
    QTest::addColumn<Block>("code");
    QTest::addColumn<Block>("scrambled");
    QTest::newRow("zero block, zero code") << Block{} << Block{} << Block{0x44, 0x16, 0xC4, 0x67, 0xF6, 0x35, 0x96, 0x27};
    // Byte 5 grows by 0x08 (0x35 to 0x3D), which is 0x01 shifted left by 3, so the swap must have
    // placed byte 0 in byte 5 before the rotation.
    QTest::newRow("byte 0 moves to byte 5") << Block{0x01} << Block{} << Block{0x44, 0x16, 0xC4, 0x67, 0xF6, 0x3D, 0x96, 0x27};
    // 0xFF in byte 1 rotates to 0x07 in byte 0 and 0xF8 in byte 1; 0x44 + 0x07 = 0x4B and 0x16 +
    // 0xF8 wraps to 0x0E with no carry into byte 0, so the table is added byte by byte.
    QTest::newRow("code byte 1 rotates into byte 0")
        << Block{} << Block{0, 0xFF} << Block{0x4B, 0x0E, 0xC4, 0x67, 0xF6, 0x35, 0x96, 0x27};
}

void TestScramble::knownVectors()
{
    QFETCH(Block, plain);
    QFETCH(Block, code);
    QFETCH(Block, scrambled);
    Block p = plain;
    Scramble::encrypt(p.data(), code.data());
    QCOMPARE(p, scrambled);
    // Decrypting the scrambled result must give back the plain block, so each vector checks both
    // directions.
    Scramble::decrypt(p.data(), code.data());
    QCOMPARE(p, plain);
}

void TestScramble::roundTripOverRandomBlocksAndCodes()
{
    // A fixed seed makes any failing block and code repeat on the next run.
    QRandomGenerator random(20261212);
    for (int i = 0; i < 20000; ++i) {
        Block plain, code;
        for (auto &b : plain)
            b = uint8_t(random.bounded(256));
        for (auto &b : code)
            b = uint8_t(random.bounded(256));
        Block p = plain;
        Scramble::encrypt(p.data(), code.data());
        Scramble::decrypt(p.data(), code.data());
        QCOMPARE(p, plain);
    }
}

void TestScramble::unusedCodeBytesChangeNothing()
{
    QRandomGenerator random(7);
    for (int i = 0; i < 1000; ++i) {
        Block plain, code;
        for (auto &b : plain)
            b = uint8_t(random.bounded(256));
        for (auto &b : code)
            b = uint8_t(random.bounded(256));
        Block other = code;
        // 1 + bounded(255) lies in 1..255, so the XOR always changes bytes 0 and 7 of the code.
        other[0] ^= uint8_t(1 + random.bounded(255));
        other[7] ^= uint8_t(1 + random.bounded(255));
        Block a = plain, b = plain;
        Scramble::encrypt(a.data(), code.data());
        Scramble::encrypt(b.data(), other.data());
        QCOMPARE(a, b);
    }
}

QTEST_APPLESS_MAIN(TestScramble)
#include "tst_scramble.moc"
