/*
 * Turns the bytes of a settings file into the text the parser reads, chosen by the byte-order mark
 * at the start. A UTF-8 mark is dropped and the rest is passed on unchecked. A UTF-16 mark in
 * either order sends the rest through FromUtf16 and AppendUtf8. Bytes without a mark are passed on
 * as they stand.
 */
#include "app/settings_text.h"

#include <cstdint>

namespace kestron {
namespace {

// Appends 1 to 4 bytes chosen by range: below 0x80, below 0x800, below 0x10000, and the rest.
void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::optional<std::string> FromUtf16(std::string_view bytes, bool little_endian) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  auto unit = [&](size_t i) {
    const auto a = static_cast<uint8_t>(bytes[i]);
    const auto b = static_cast<uint8_t>(bytes[i + 1]);
    return static_cast<uint32_t>(little_endian ? (b << 8 | a) : (a << 8 | b));
  };
  std::string out;
  out.reserve(bytes.size() / 2);
  for (size_t i = 0; i < bytes.size(); i += 2) {
    uint32_t code = unit(i);
    // A high surrogate needs a low one right after it: D83D then DE00 gives 0x10000 + (0x3D << 10)
    // + 0x200 = 0x1F600.
    if (code >= 0xD800 && code < 0xDC00) {
      // i + 3 is the last byte of the following unit, so a high surrogate in the last unit fails.
      if (i + 3 >= bytes.size()) return std::nullopt;
      const uint32_t low = unit(i + 2);
      if (low < 0xDC00 || low >= 0xE000) return std::nullopt;
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    } else if (code >= 0xDC00 && code < 0xE000) {
      return std::nullopt;
    }
    AppendUtf8(out, code);
  }
  return out;
}

}  // namespace

std::optional<std::string> DecodeSettingsText(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return std::string(bytes.substr(3));
  if (bytes.substr(0, 2) == "\xFF\xFE") return FromUtf16(bytes.substr(2), true);
  if (bytes.substr(0, 2) == "\xFE\xFF") return FromUtf16(bytes.substr(2), false);
  return std::string(bytes);
}

}  // namespace kestron
