// Command-block checksum and scrambling with the device's secrecy code.
#pragma once

#include <cstdint>

namespace Scramble {
// Bitwise complement of the 8-bit sum of cmd[0..6].
uint8_t checksum(const uint8_t *cmd);
// Scrambles one 8-byte block in place with the 8-byte code (bytes 1..6 used).
void encrypt(uint8_t block[8], const uint8_t code[8]);
// The exact inverse of encrypt().
void decrypt(uint8_t block[8], const uint8_t code[8]);
} // namespace Scramble
