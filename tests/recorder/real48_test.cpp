#include "recorder/real48.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kestron {
namespace {

// Bytes worked out by hand: exponent = e + 129 for value = (1 + f) * 2^e;
// the 39-bit fraction f * 2^39 least significant byte first; sign in bit 7
// of the last byte.
struct Case {
  double value;
  Real48 bytes;
};
const Case kCases[] = {
    {0.0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {1.0, {0x81, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {-1.0, {0x81, 0x00, 0x00, 0x00, 0x00, 0x80}},
    {0.5, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00}},
    // 1000 = 1.953125 * 2^9: fraction 61/64 = 61 << 33.
    {1000.0, {0x8A, 0x00, 0x00, 0x00, 0x00, 0x7A}},
    // -0.375 = -1.5 * 2^-2: fraction bit 38.
    {-0.375, {0x7F, 0x00, 0x00, 0x00, 0x00, 0xC0}},
    // 32767 = (2 - 2^-14) * 2^14: fraction bits 25..38.
    {32767.0, {0x8F, 0x00, 0x00, 0x00, 0xFE, 0x7F}},
    // -32768 = -1 * 2^15.
    {-32768.0, {0x90, 0x00, 0x00, 0x00, 0x00, 0x80}},
    // The largest sample value, (32767 + 32767) * 65535 = 4294770690, lies in
    // [2^31, 2^32): exponent 31 + 129; fraction (v - 2^31) * 2^8 = 0x7FFD0002 << 8.
    {4294770690.0, {0xA0, 0x00, 0x02, 0x00, 0xFD, 0x7F}},
    // 0.1 = 1.6 * 2^-4: 0.6 * 2^39 rounds up to 0x4CCCCCCCCD.
    {0.1, {0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}},
};

TEST(RecorderReal48, EncodesHandWorkedBytes) {
  for (const auto& c : kCases) {
    EXPECT_EQ(EncodeReal48(c.value), c.bytes) << c.value;
  }
}

TEST(RecorderReal48, DecodesHandWorkedBytes) {
  for (const auto& c : kCases) {
    const double back = DecodeReal48(c.bytes);
    EXPECT_NEAR(back, c.value, std::fabs(c.value) * 1e-11) << c.value;
  }
}

TEST(RecorderReal48, OutOfRangeMagnitudesSaturateOrVanish) {
  EXPECT_EQ(EncodeReal48(1e-60), Real48{});
  EXPECT_EQ(EncodeReal48(std::nan("")), Real48{});
  const Real48 huge = EncodeReal48(1e60);
  EXPECT_EQ(huge[0], 0xFF);
  EXPECT_GT(DecodeReal48(huge), 1e37);
  EXPECT_LT(DecodeReal48(EncodeReal48(-INFINITY)), -1e37);
}

}  // namespace
}  // namespace kestron
