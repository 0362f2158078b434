/*
 * Reverses and applies the description coding in place. Walk yields, for each byte, a key byte and
 * a rotation that restart every 10000 positions. Descramble xors and then rotates left, and
 * Scramble rotates right and then xors. Each undoes the other with the same key.
 */
#include "device/scrambler.h"

namespace kestron {
namespace {

uint8_t RotateLeft(uint8_t value, int count) {
  count &= 7;
  // The "& 7" keeps a count of 0 from shifting by 8, so the value comes back unchanged.
  return static_cast<uint8_t>((value << count) | (value >> ((8 - count) & 7)));
}

uint8_t RotateRight(uint8_t value, int count) {
  return RotateLeft(value, (8 - (count & 7)) & 7);
}

// Calls step(position, key byte, rotation) for every position.
template <typename Step>
void Walk(std::span<uint8_t> bytes, const ScramblerKey& key, Step step) {
  int rotation = 2;
  size_t index = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i % 10000 == 0) {
      rotation = 2;
      index = 0;
    }
    // A count of 8 or more rotates by the count minus 8.
    step(bytes[i], key[index], rotation >= 8 ? rotation - 8 : rotation);
    index = (index + 1) % key.size();
    // Counts 2 to 13 give effective rotations 2 to 7 and then 0 to 5. For example, the seventh
    // byte of a run has count 8 and is not rotated.
    rotation = rotation == 13 ? 2 : rotation + 1;
  }
}

}  // namespace

void Descramble(std::span<uint8_t> bytes, const ScramblerKey& key) {
  Walk(bytes, key,
       [](uint8_t& b, uint8_t k, int r) { b = RotateLeft(static_cast<uint8_t>(b ^ k), r); });
}

void Scramble(std::span<uint8_t> bytes, const ScramblerKey& key) {
  Walk(bytes, key,
       [](uint8_t& b, uint8_t k, int r) { b = static_cast<uint8_t>(RotateRight(b, r) ^ k); });
}

}  // namespace kestron
