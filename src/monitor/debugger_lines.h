#pragma once
// The debugger's result lines: one per item of a reading, as hexadecimal,
// unsigned and signed decimal (and the character of a byte).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "monitor/debugger_request.h"

namespace kestron {

// "#" + four hex digits, three blanks, the unsigned value; blanks up to
// column 16; the signed 16-bit value.
std::string DebugWordLine(uint16_t value);
// "#" + two hex digits, three blanks, the unsigned value; blanks up to
// column 12; the signed 8-bit value; blanks up to column 18; the byte as a
// character when above 20, else ".".
std::string DebugByteLine(uint8_t value);

enum class ReadingFault { kNone, kLength, kChecksum };

struct DebugReading {
  ReadingFault fault = ReadingFault::kNone;
  std::vector<std::string> lines;
};

// Checks one reading (its length, then that it sums to 0 once the loop's
// echo of the poll byte is dropped) and makes its lines; words are low
// byte first.
DebugReading DecodeDebugReading(std::span<const uint8_t> received, const DebugRequest& request,
                                bool loop_mode);

}  // namespace kestron
