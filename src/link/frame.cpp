/*
 * Builds 4-byte request frames whose last byte cancels the sum of the others, and works out how
 * long the answer to each function code must get.
 */
#include "link/frame.h"

namespace kestron {

uint8_t ByteSum(std::span<const uint8_t> bytes) {
  uint8_t sum = 0;
  for (uint8_t b : bytes) sum = static_cast<uint8_t>(sum + b);
  return sum;
}

uint8_t Checksum(std::span<const uint8_t> bytes) {
  // E.g. bytes 1, 2 and 3 sum to 6 and give 250, since 6 + 250 = 256 wraps to 0; a sum of 0 gives
  // 256, which the cast turns into 0.
  return static_cast<uint8_t>(0x100 - ByteSum(bytes));
}

std::array<uint8_t, 4> BuildRequest(uint8_t station, uint8_t device, uint8_t function) {
  std::array<uint8_t, 4> frame{device, station, function, 0};
  frame[3] = Checksum(std::span<const uint8_t>(frame.data(), 3));
  return frame;
}

std::optional<uint32_t> ExpectedAnswerLength(uint8_t function, std::span<const uint8_t> received,
                                             bool loop_mode, const BlockLengths& lengths) {
  const uint32_t echo = loop_mode ? 4 : 0;
  switch (function) {
    case 0:
      return lengths.online + 7 + echo;
    case 1:
      return lengths.parameters + 7 + echo;
    case 2:
      return 12 + echo;
    case 14:
      return 7 + echo;
    case 28:
      return 11 + echo;
    case 8:
    case 9:
    case 10:
    case 11:
    case 21: {
      // Loop mode adds 4 to every length and moves the count and size fields back by the same 4
      // bytes; e.g. count 3 and size 10 give 13 + 3 x 10 = 43 without loop mode.
      const size_t at = 4 + echo;
      if (received.size() < at + 4) return std::nullopt;
      const uint32_t count = received[at] | (received[at + 1] << 8);
      const uint32_t size = received[at + 2] | (received[at + 3] << 8);
      return 13 + count * size + echo;
    }
    case 3:
    case 13:
    case 15:
    case 16:
    case 17:
    case 18:
    case 22:
    case 24:
    case 25:
    case 26:
    case 29:
    case 39:
    case 81:
    case 82:
    case 83:
      return 4 + echo;
    default:
      return std::nullopt;
  }
}

}  // namespace kestron
