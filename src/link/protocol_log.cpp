/*
 * Keeps the monitor's text lines and raw byte captures, both only while enabled. Add caps the line
 * vector by clearing it at kMaxLines and passes each kept line to the listener. AddHexDump splits
 * bytes into lines through HexDumpLines and feeds each one to Add. Capture time-stamps each read
 * or write and drops the oldest captures to stay within kMaxCapturedBytes.
 */
#include "link/protocol_log.h"

#include <chrono>

namespace kestron {

void ProtocolLog::Capture(bool sent, std::span<const uint8_t> bytes) {
  if (!enabled_ || bytes.empty()) return;
  const int64_t now = wall_clock ? wall_clock()
                                 : std::chrono::duration_cast<std::chrono::microseconds>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count();
  captured_.push_back({now, sent, std::vector<uint8_t>(bytes.begin(), bytes.end())});
  captured_bytes_ += bytes.size();
  // A single capture larger than the limit is itself dropped, because the loop runs until the
  // total fits or the deque is empty.
  while (captured_bytes_ > kMaxCapturedBytes && !captured_.empty()) {
    captured_bytes_ -= captured_.front().bytes.size();
    captured_.pop_front();
  }
}

void ProtocolLog::Add(std::string line) {
  if (!enabled_) return;
  if (lines_.size() >= kMaxLines) lines_.clear();
  lines_.push_back(std::move(line));
  ++added_;
  if (listener) listener(lines_.back());
}

void ProtocolLog::AddHexDump(std::string_view prefix, std::span<const uint8_t> bytes,
                             size_t max_length) {
  if (!enabled_) return;
  for (auto& line : HexDumpLines(prefix, bytes, max_length)) Add(std::move(line));
}

std::string HexByte(uint8_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return std::string{'#', kDigits[value >> 4], kDigits[value & 0x0F]};
}

std::vector<std::string> HexDumpLines(std::string_view prefix, std::span<const uint8_t> bytes,
                                      size_t max_length) {
  std::vector<std::string> lines;
  std::string line(prefix);
  for (uint8_t b : bytes) {
    line += ' ';
    line += HexByte(b);
    // The length is checked after a byte is appended, so a line can run past max_length by one
    // group: with prefix "<" and 47, a line is 1 + 4n long and closes at 12 bytes, 49 characters.
    if (line.size() > max_length) {
      lines.push_back(line);
      line.assign(prefix);
    }
  }
  if (line.size() > prefix.size()) lines.push_back(line);
  return lines;
}

}  // namespace kestron
