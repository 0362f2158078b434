#pragma once
// The description scrambler: coded description files are the plain text
// xor-ed with a five-byte key and rotated by a count that runs from 2 to 13;
// both restart every 10000 bytes.

#include <array>
#include <cstdint>
#include <span>

namespace kestron {

using ScramblerKey = std::array<uint8_t, 5>;

// The key this program's coded descriptions are made with.
inline constexpr ScramblerKey kDescriptionKey = {0x5B, 0xC3, 0x17, 0xA9, 0x6E};

// Coded bytes back to text, in place.
void Descramble(std::span<uint8_t> bytes, const ScramblerKey& key = kDescriptionKey);
// Text to coded bytes, in place: the exact inverse of Descramble.
void Scramble(std::span<uint8_t> bytes, const ScramblerKey& key = kDescriptionKey);

}  // namespace kestron
