/*
 * Formats single items as fixed-column lines, and turns one raw reading into such lines after
 * checking its length and byte sum.
 */
#include "monitor/debugger_lines.h"

#include "link/frame.h"

namespace kestron {
namespace {

std::string Hex(uint32_t value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // Digits are filled from the right, so only the lowest digits of the value remain.
  std::string out(static_cast<size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i) {
    out[static_cast<size_t>(i)] = kDigits[value & 0xF];
    value >>= 4;
  }
  return out;
}

void PadTo(std::string& line, size_t column) {
  if (line.size() < column) line.resize(column, ' ');
}

}  // namespace

std::string DebugWordLine(uint16_t value) {
  // For 0xFFFF: "#FFFF   65535" is 13 characters, padded to 16, then "-1".
  std::string line = "#" + Hex(value, 4) + "   " + std::to_string(value);
  PadTo(line, 16);
  return line + std::to_string(static_cast<int16_t>(value));
}

std::string DebugByteLine(uint8_t value) {
  std::string line = "#" + Hex(value, 2) + "   " + std::to_string(value);
  PadTo(line, 12);
  line += std::to_string(static_cast<int8_t>(value));
  PadTo(line, 18);
  // Values of 20 and below show as "."; for 0x41 the line is "#41   65", padded to 12, "65",
  // padded to 18, then "A".
  line += value > 20 ? static_cast<char>(value) : '.';
  return line;
}

DebugReading DecodeDebugReading(std::span<const uint8_t> received, const DebugRequest& request,
                                bool loop_mode) {
  DebugReading reading;
  if (received.size() != DebugReadingLength(request, loop_mode)) {
    reading.fault = ReadingFault::kLength;
    return reading;
  }
  // The length is checked with the echo included; the echo is then left out of both the sum and
  // the items.
  if (loop_mode) received = received.subspan(1);
  if (ByteSum(received) != 0) {
    reading.fault = ReadingFault::kChecksum;
    return reading;
  }
  for (size_t i = 0; i < request.count; ++i) {
    if (request.words) {
      const auto value = static_cast<uint16_t>(received[2 * i] | (received[2 * i + 1] << 8));
      reading.lines.push_back(DebugWordLine(value));
    } else {
      reading.lines.push_back(DebugByteLine(received[i]));
    }
  }
  return reading;
}

}  // namespace kestron
