/*
 * Parses a sample file image into header fields and one section per channel. An 86-byte header
 * comes first, then each channel has a 97-byte record followed by its points, each point 12 bytes
 * made of two 6-byte reals. Anything that does not fit exactly gives nullopt, and so do bytes left
 * over at the end.
 */
#pragma once
// Reads a sample file back for the tests, field by field from the file
// layout, independently of the writer's code.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "recorder/real48.h"

namespace kestron::testing {

struct ZavPoint {
  double time_ms;
  double value;
};

struct ZavChannel {
  int kind;  // 1 analog, 0 digital
  std::vector<uint16_t> trigger;
  std::string name;
  std::string unit;
  // Read little-endian and signed; a negative count is refused.
  int32_t count;
  double min;
  double max;
  std::vector<ZavPoint> points;
};

struct ZavFile {
  std::string device;
  std::vector<uint16_t> trigger;
  uint16_t channels;
  std::vector<ZavChannel> sections;
};

inline std::optional<ZavFile> ReadZav(const std::string& bytes) {
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t at = 0;
  auto need = [&](size_t n) { return at + n <= bytes.size(); };
  auto u16 = [&](size_t pos) { return static_cast<uint16_t>(b[pos] | (b[pos + 1] << 8)); };
  auto text = [&](size_t pos, size_t width) {
    std::string s(reinterpret_cast<const char*>(b + pos), width);
    // A fixed-width field ends at its first NUL, or runs its full width if it has none.
    return s.substr(0, s.find('\0'));
  };
  auto real = [&](size_t pos) { return DecodeReal48(std::span<const uint8_t, 6>(b + pos, 6)); };
  // The image needs the whole header and the four magic bytes.
  if (!need(86) || b[0] != 'Z' || b[1] != 'M' || b[2] != 0 || b[3] != 1) return std::nullopt;
  ZavFile f;
  f.device = text(4, 33);
  for (int k = 0; k < 7; ++k) f.trigger.push_back(u16(37 + 2 * k));
  f.channels = u16(51);
  at = 86;
  for (int c = 0; c < f.channels; ++c) {
    if (!need(97)) return std::nullopt;
    ZavChannel ch;
    ch.kind = b[at];
    for (int k = 0; k < 7; ++k) ch.trigger.push_back(u16(at + 1 + 2 * k));
    ch.name = text(at + 15, 17);
    ch.unit = text(at + 32, 5);
    ch.count = static_cast<int32_t>(b[at + 37] | (b[at + 38] << 8) | (b[at + 39] << 16) |
                                    (uint32_t{b[at + 40]} << 24));
    ch.min = real(at + 41);
    ch.max = real(at + 47);
    // Bytes 53 to 64 of each channel record must all be 0xFF.
    for (int k = 53; k < 65; ++k) {
      if (b[at + k] != 0xFF) return std::nullopt;
    }
    at += 97;
    // All points must fit in what remains: a count of 3 needs 36 more bytes.
    if (ch.count < 0 || !need(size_t(ch.count) * 12)) return std::nullopt;
    for (int p = 0; p < ch.count; ++p) {
      ch.points.push_back({real(at), real(at + 6)});
      at += 12;
    }
    f.sections.push_back(std::move(ch));
  }
  // Bytes left after the last section make the image invalid.
  if (at != bytes.size()) return std::nullopt;
  return f;
}

}  // namespace kestron::testing
