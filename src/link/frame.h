#pragma once
// Bytes on the wire: checksum, request frame, expected answer lengths.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace kestron {

inline constexpr uint8_t kBroadcastCode = 255;
// Awaited-code marker once an answer has reached its expected length.
inline constexpr uint8_t kAnswerCompleteMarker = 153;

// Sum of the bytes modulo 256.
uint8_t ByteSum(std::span<const uint8_t> bytes);
// Two's complement of the sum: the covered bytes plus it add up to 0.
uint8_t Checksum(std::span<const uint8_t> bytes);

// Device code first, then station code, function code and checksum.
std::array<uint8_t, 4> BuildRequest(uint8_t station, uint8_t device, uint8_t function);

// Block lengths that some expected answer lengths depend on.
struct BlockLengths {
  uint32_t online = 0;
  uint32_t parameters = 0;
};

// Total answer length expected for an awaited function code, given what has
// arrived so far (event answers carry their count and size). nullopt when the
// answer ends only by silence or the length cannot be known yet.
std::optional<uint32_t> ExpectedAnswerLength(uint8_t function, std::span<const uint8_t> received,
                                             bool loop_mode, const BlockLengths& lengths);

}  // namespace kestron
