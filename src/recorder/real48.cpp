/*
 * Converts between double and the 6-byte Real48 layout. EncodeReal48 splits the value with frexp
 * into a biased exponent and the 39 fraction bits below the hidden one, and Pack lays them out.
 * DecodeReal48 reads them back.
 */
#include "recorder/real48.h"

#include <cmath>

namespace kestron {
namespace {

constexpr int kBias = 129;
// 2^39, the weight of the hidden leading one; bit 39 of the five fraction bytes is the sign.
constexpr uint64_t kFractionOne = uint64_t{1} << 39;

Real48 Pack(int exponent, uint64_t fraction, bool negative) {
  Real48 out{};
  out[0] = static_cast<uint8_t>(exponent);
  for (int i = 0; i < 5; ++i) out[1 + i] = static_cast<uint8_t>(fraction >> (8 * i));
  if (negative) out[5] |= 0x80;
  return out;
}

}  // namespace

Real48 EncodeReal48(double value) {
  if (std::isnan(value) || value == 0.0) return Real48{};
  const bool negative = std::signbit(value);
  if (std::isinf(value)) return Pack(255, kFractionOne - 1, negative);
  int e = 0;
  const double mantissa = std::frexp(std::fabs(value), &e);  // [0.5, 1)
  // 1.0 gives mantissa 0.5 and e = 1, so exponent 129 and fraction 0.
  int exponent = e - 1 + kBias;                               // value = 2m * 2^(e-1)
  auto fraction = static_cast<uint64_t>(std::llround((2.0 * mantissa - 1.0) * kFractionOne));
  // A mantissa just below 1 can round up to 2^39, which is 1.0 of the next exponent.
  if (fraction == kFractionOne) {
    fraction = 0;
    ++exponent;
  }
  if (exponent < 1) return Real48{};
  if (exponent > 255) return Pack(255, kFractionOne - 1, negative);
  return Pack(exponent, fraction, negative);
}

double DecodeReal48(std::span<const uint8_t, 6> bytes) {
  if (bytes[0] == 0) return 0.0;
  uint64_t fraction = 0;
  for (int i = 4; i >= 0; --i) fraction = (fraction << 8) | bytes[1 + i];
  const bool negative = (fraction & kFractionOne) != 0;
  fraction &= kFractionOne - 1;
  const double magnitude =
      std::ldexp(1.0 + static_cast<double>(fraction) / kFractionOne, bytes[0] - kBias);
  return negative ? -magnitude : magnitude;
}

}  // namespace kestron
