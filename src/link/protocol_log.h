#pragma once
// The protocol monitor's sink: text lines for every protocol step (kept only
// while the monitor is on) and the four link counters (always kept).

#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestron {

// Bytes that crossed the line in one go, for a capture file.
struct CapturedBytes {
  int64_t unix_micros = 0;  // wall-clock time of the read or write
  bool sent = false;        // written by the program (else received)
  std::vector<uint8_t> bytes;
};

struct LinkCounters {
  uint32_t bytes_received = 0;
  uint32_t bytes_sent = 0;
  uint32_t checksum_errors = 0;
  uint32_t frame_errors = 0;
};

class ProtocolLog {
 public:
  static constexpr size_t kMaxLines = 1000;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }

  // Adds a line while the monitor is on. A log that would grow past
  // kMaxLines is cleared first, so the newest line always stays visible.
  void Add(std::string line);
  // Adds a hex dump of the bytes: prefix, then " #HH" per byte.
  void AddHexDump(std::string_view prefix, std::span<const uint8_t> bytes,
                  size_t max_length = 47);
  void Clear() { lines_.clear(); }

  const std::vector<std::string>& Lines() const { return lines_; }
  // Lines kept since the start, cleared ones included: a window that shows
  // the log sees from it what is new.
  uint64_t Added() const { return added_; }

  // Keeps the bytes of one read or write while the monitor is on. The
  // oldest go once more than kMaxCapturedBytes are held.
  static constexpr size_t kMaxCapturedBytes = size_t{1} << 20;
  void Capture(bool sent, std::span<const uint8_t> bytes);
  void ClearCapture() {
    captured_.clear();
    captured_bytes_ = 0;
  }
  const std::deque<CapturedBytes>& Captured() const { return captured_; }
  // Microseconds since 1970 for the capture's time stamps (tests fix it).
  std::function<int64_t()> wall_clock;

  LinkCounters counters;

  // Called with every line that is kept (the command-line tool prints them).
  std::function<void(const std::string&)> listener;

 private:
  bool enabled_ = false;
  std::vector<std::string> lines_;
  uint64_t added_ = 0;
  std::deque<CapturedBytes> captured_;
  size_t captured_bytes_ = 0;
};

// The monitor's hex dump lines: each starts with the prefix and takes " #HH"
// per byte; a line longer than max_length characters is closed and a new one
// begins. The last line is kept when it holds at least one byte.
std::vector<std::string> HexDumpLines(std::string_view prefix, std::span<const uint8_t> bytes,
                                      size_t max_length = 47);

// "#" and two upper-case hex digits.
std::string HexByte(uint8_t value);

}  // namespace kestron
