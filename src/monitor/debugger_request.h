#pragma once
// What the device debugger asks the device for: a window of its memory (start
// address, number of items, bytes or words), the 5-byte set-up message that
// tells the device, and the length of each reading that comes back.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kestron {

struct DebugRequest {
  uint16_t address = 0x8000;
  uint8_t count = 1;  // items: 1, 2, 4, 8 or 16
  bool words = false;
};

// The item counts the debugger offers.
inline constexpr std::array<uint8_t, 5> kDebugItemCounts{1, 2, 4, 8, 16};
bool IsDebugItemCount(uint32_t count);

// An integer as the address and count boxes take it: decimal, or
// hexadecimal after "$" (or "0x"); blanks around it are ignored. nullopt
// when it is no integer or does not fit 32 bits.
std::optional<uint32_t> ParseDebuggerNumber(std::string_view text);

// Address low, address high, number of items, item width in bits (8 or
// 16), and the check byte that makes the five sum to 0.
std::array<uint8_t, 5> DebugSetupMessage(const DebugRequest& request);

// One reading: the items (two bytes per word) and a check byte, plus the
// echo of the poll byte in loop mode.
size_t DebugReadingLength(const DebugRequest& request, bool loop_mode);

}  // namespace kestron
