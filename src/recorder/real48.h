#pragma once
// The 6-byte floating-point numbers of the sample files: byte 0 is the
// exponent biased by 129 (0 stands for the value 0), bytes 1..5 a 39-bit
// fraction, least significant byte first, with the sign in bit 7 of byte 5.

#include <array>
#include <cstdint>
#include <span>

namespace kestron {

using Real48 = std::array<uint8_t, 6>;

// Rounds to the nearest representable value. Magnitudes too small for the
// exponent become 0; too large ones (and infinities) become the largest
// value of their sign; NaN becomes 0.
Real48 EncodeReal48(double value);

double DecodeReal48(std::span<const uint8_t, 6> bytes);

}  // namespace kestron
