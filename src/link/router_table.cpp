/*
 * Reads the router list and builds the router's switching frame and the texts that report a
 * switch. ParseRouterTable walks the text line by line into entries and stops at the first bad
 * hexadecimal field, reporting the message and line number. The frame, the log line and the notice
 * all split the same 16-bit value into a channel (high byte) and a key (low byte).
 */
#include "link/router_table.h"

#include <fstream>

#include "app/messages.h"
#include "link/protocol_log.h"

namespace kestron {
namespace {

// Only four digits reach this, so the value stays within 0xFFFF: "0a1F" gives 0x0A1F.
std::optional<uint16_t> HexValue(std::string_view digits) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  uint16_t value = 0;
  for (char c : digits) {
    const char upper = (c >= 'a' && c <= 'f') ? static_cast<char>(c - 'a' + 'A') : c;
    const size_t at = kDigits.find(upper);
    if (at == std::string_view::npos) return std::nullopt;
    value = static_cast<uint16_t>(value * 16 + at);
  }
  return value;
}

}  // namespace

RouterTable ParseRouterTable(std::string_view text) {
  RouterTable table;
  // Every line is counted, skipped ones included, so the error names the line as it stands in the
  // file.
  size_t line_number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++line_number;
    // Drops the carriage return of CR LF line ends so it cannot become part of the field.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t first = line.find_first_not_of(' ');
    line = first == std::string_view::npos ? std::string_view() : line.substr(first);
    if (line.empty() || line.front() == ';') continue;
    const std::string_view hex =
        line.size() > kRouterNameWidth ? line.substr(kRouterNameWidth, 4) : std::string_view();
    // A field that is short or holds other characters than hexadecimal
    // digits stops the reading: a guessed value could switch the wrong line.
    const auto value = hex.size() == 4 ? HexValue(hex) : std::nullopt;
    if (!value) {
      table.error = std::string(kRouterIncorrectHex) + std::string(hex) + std::string(kRouterInLine) +
                    std::to_string(line_number);
      break;
    }
    // The name keeps its spaces exactly as written in its 40 columns.
    table.entries.push_back({std::string(line.substr(0, kRouterNameWidth)), *value});
  }
  return table;
}

std::optional<std::string> ReadRouterFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  // One read into a 1 MiB buffer, cut back to the bytes actually read; the rest of a longer file
  // is not read.
  std::string text(size_t{1} << 20, '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(file.gcount()));
  return text;
}

// For value 0x0312 the last two bytes are 0x03 (channel) and 0x12 (key).
std::array<uint8_t, 11> RouterSwitchFrame(uint16_t value) {
  return {0x55, 0xAA, 0xAA, 0x55, 'r', 'o', 'u', 't', 'e', static_cast<uint8_t>(value >> 8),
          static_cast<uint8_t>(value & 0xFF)};
}

std::string RouterSwitchLogLine(uint16_t value) {
  return "> Switching router to chanel: " + HexByte(static_cast<uint8_t>(value >> 8)) +
         "   MAB key: " + HexByte(static_cast<uint8_t>(value & 0xFF));
}

std::string RouterSwitchNotice(uint16_t value) {
  return std::string(kRouterSwitched) + "\n" + std::string(kRouterChannel) +
         HexByte(static_cast<uint8_t>(value >> 8)) + std::string(kRouterKey) +
         HexByte(static_cast<uint8_t>(value & 0xFF));
}

}  // namespace kestron
