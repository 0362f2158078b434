/*
 * Parses the numbers the user types, builds the set-up message for a request, and gives the
 * reading length expected back for it.
 */
#include "monitor/debugger_request.h"

#include <algorithm>
#include <charconv>

#include "link/frame.h"

namespace kestron {

bool IsDebugItemCount(uint32_t count) {
  return std::find(kDebugItemCounts.begin(), kDebugItemCounts.end(), count) !=
         kDebugItemCounts.end();
}

std::optional<uint32_t> ParseDebuggerNumber(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  int base = 10;
  if (text.starts_with('$')) {
    base = 16;
    text.remove_prefix(1);
  } else if (text.starts_with("0x") || text.starts_with("0X")) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  uint32_t value = 0;
  const char* end = text.data() + text.size();
  // Unsigned from_chars takes no sign and fails on overflow, so "$1F" gives 31, while "-5", a lone
  // "$" and values past 32 bits give nullopt.
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::array<uint8_t, 5> DebugSetupMessage(const DebugRequest& request) {
  // Address 0x8000 goes out as 0x00 then 0x80.
  std::array<uint8_t, 5> message{static_cast<uint8_t>(request.address),
                                 static_cast<uint8_t>(request.address >> 8), request.count,
                                 static_cast<uint8_t>(request.words ? 16 : 8), 0};
  message[4] = Checksum(std::span<const uint8_t>(message.data(), 4));
  return message;
}

size_t DebugReadingLength(const DebugRequest& request, bool loop_mode) {
  // Four words in loop mode: 4 x 2 + 1 check byte + 1 echo = 10 bytes.
  return size_t{request.count} * (request.words ? 2 : 1) + 1 + (loop_mode ? 1 : 0);
}

}  // namespace kestron
