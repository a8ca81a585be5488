/*
 * Implements the block checksum and a reversible scramble of one 8-byte block: encrypt swaps fixed
 * byte pairs, XORs bytes 1..6 with the code, rotates the block left by 3 bits as one big-endian
 * 64-bit number and adds a per-byte mixing value, and decrypt undoes these steps in the reverse
 * order.
 */
#include "scramble.h"

namespace {
// "DaLvoSir"
constexpr uint8_t kMixing[8] = {'D', 'a', 'L', 'v', 'o', 'S', 'i', 'r'};

constexpr uint8_t swapNibbles(uint8_t x) { return uint8_t((x << 4) | (x >> 4)); }

void swapPairs(uint8_t p[8])
{
    // Each swap is its own inverse, so decrypt reuses this unchanged.
    static constexpr int pairs[4][2] = {{0, 5}, {1, 4}, {2, 7}, {3, 6}};
    for (const auto &pair : pairs) {
        const uint8_t t = p[pair[0]];
        p[pair[0]] = p[pair[1]];
        p[pair[1]] = t;
    }
}

uint64_t load(const uint8_t p[8])
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | p[i];
    return v;
}

void store(uint8_t p[8], uint64_t v)
{
    for (int i = 7; i >= 0; --i, v >>= 8)
        p[i] = uint8_t(v);
}
} // namespace

namespace Scramble {

uint8_t checksum(const uint8_t *cmd)
{
    unsigned sum = 0;
    for (int i = 0; i < 7; ++i)
        sum += cmd[i];
    // Only the low 8 bits survive: a sum of 0x10 gives 0xEF.
    return uint8_t(~sum);
}

void encrypt(uint8_t p[8], const uint8_t code[8])
{
    swapPairs(p);
    for (int i = 1; i <= 6; ++i)
        p[i] ^= code[i];
    const uint64_t v = load(p);
    store(p, (v << 3) | (v >> 61));
    for (int i = 0; i < 8; ++i)
        p[i] = uint8_t(p[i] + swapNibbles(kMixing[i]));
}

void decrypt(uint8_t p[8], const uint8_t code[8])
{
    for (int i = 0; i < 8; ++i)
        p[i] = uint8_t(p[i] - swapNibbles(kMixing[i]));
    const uint64_t v = load(p);
    store(p, (v >> 3) | (v << 61));
    for (int i = 1; i <= 6; ++i)
        p[i] ^= code[i];
    swapPairs(p);
}

} // namespace Scramble
