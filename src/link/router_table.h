#pragma once
// The router list file "router.dat" and the switching frame of the router
// in front of several device lines.
//
// One entry per line: leading spaces are dropped; empty lines and lines
// beginning with ';' are skipped; columns 1-40 are the name shown, columns
// 41-44 four hexadecimal digits (either case): channel byte, then key byte.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestron {

inline constexpr std::string_view kRouterFileName = "router.dat";
inline constexpr size_t kRouterNameWidth = 40;

struct RouterEntry {
  std::string name;  // columns 1-40 as written
  uint16_t value = 0;  // channel << 8 | key
  uint8_t Channel() const { return static_cast<uint8_t>(value >> 8); }
  uint8_t Key() const { return static_cast<uint8_t>(value & 0xFF); }
};

struct RouterTable {
  std::vector<RouterEntry> entries;  // those read before an error
  // Set when a line's hexadecimal field was not four hexadecimal digits:
  // the message to show ("Incorrect hex value: ... In line: N").
  std::optional<std::string> error;
};

RouterTable ParseRouterTable(std::string_view text);

// The file's text, read up to 1 MiB (a router list is never near that);
// nullopt when it cannot be opened.
std::optional<std::string> ReadRouterFile(const std::string& path);

// 0x55 0xAA 0xAA 0x55, "route", channel, key.
std::array<uint8_t, 11> RouterSwitchFrame(uint16_t value);

// "> Switching router to chanel: #CC   MAB key: #KK"
std::string RouterSwitchLogLine(uint16_t value);
// The main window's note after a switch, two lines.
std::string RouterSwitchNotice(uint16_t value);

}  // namespace kestron
