/*
 * Builds the recorder's second frames and block requests, takes the loop's echo out of answers and
 * checks them. The second frames end with Checksum of the bytes before them. A block request ends
 * with the negated sum of its two bytes.
 */
#include "recorder/recorder_protocol.h"

#include <algorithm>

#include "link/frame.h"

namespace kestron {
namespace {

std::vector<uint8_t> WithChecksum(std::vector<uint8_t> bytes) {
  bytes.push_back(Checksum(bytes));
  return bytes;
}

std::vector<uint8_t> StampFrame(uint8_t first, uint8_t second, const TimeStamp& stamp) {
  std::vector<uint8_t> frame{first, second};
  frame.insert(frame.end(), stamp.begin(), stamp.end());
  return WithChecksum(std::move(frame));
}

// A start past the end removes nothing, and the count is cut to what is there.
void EraseRange(std::vector<uint8_t>& bytes, size_t from, size_t count) {
  if (bytes.size() <= from) return;
  count = std::min(count, bytes.size() - from);
  bytes.erase(bytes.begin() + static_cast<long>(from),
              bytes.begin() + static_cast<long>(from + count));
}

}  // namespace

std::string_view RecorderCommandLogLine(uint8_t command) {
  switch (command) {
    case recorder_cmd::kCheck:
      return "> Checking disturbance recorder...";
    case recorder_cmd::kConfig:
      return "> Disturbance recorder configuration...";
    case recorder_cmd::kList:
      return "> Asking all disturbance samples...";
    case recorder_cmd::kSelect:
      return "> Asking selected samples...";
    case recorder_cmd::kAcknowledge:
      return "> Felvétel nyugtazas...";
    case recorder_cmd::kDeleteAll:
      return "> Delete all disturbance samles...";
    default:
      return {};
  }
}

std::vector<uint8_t> SelectFrame(const TimeStamp& stamp) { return StampFrame(0xFF, 0xFF, stamp); }

std::vector<uint8_t> AcknowledgeFrame(const TimeStamp& stamp) {
  return StampFrame(0x08, 0x00, stamp);
}

std::vector<uint8_t> DeleteFrame(std::array<uint8_t, 2> password) {
  return WithChecksum({0x02, 0x00, password[0], password[1]});
}

std::array<uint8_t, 3> BlockRequest(uint16_t block) {
  const auto low = static_cast<uint8_t>(block & 0xFF);
  const auto high = static_cast<uint8_t>(block >> 8);
  // The three bytes sum to 0 modulo 256: 0xFFFE gives FE FF 03.
  return {low, high, static_cast<uint8_t>(-(low + high))};
}

bool RemoveLoopEcho(std::vector<uint8_t>& bytes, EchoKind kind) {
  switch (kind) {
    case EchoKind::OneFrame:
      EraseRange(bytes, 0, 4);
      return true;
    case EchoKind::Block:
      EraseRange(bytes, 0, 3);
      return true;
    case EchoKind::SelectOrAcknowledge:
      // Keeps the first four bytes and removes the next 15, but only when at least 19 arrived;
      // fewer bytes are left as they are.
      if (bytes.size() >= 19) EraseRange(bytes, 4, 15);
      return true;
    case EchoKind::Delete:
      // Fewer than 13 bytes fail; otherwise the 9 bytes after the first four go.
      if (bytes.size() < 13) return false;
      EraseRange(bytes, 4, 9);
      return true;
  }
  return true;
}

bool RecorderFrameCheck(std::span<const uint8_t> b) {
  // An empty answer fails.
  return !b.empty() && Checksum(b.first(b.size() - 1)) == b.back();
}

std::optional<std::span<const uint8_t>> RecorderLengthCheck(std::span<const uint8_t> b) {
  // Header, the two length bytes and the checksum: 7 bytes at least, so the
  // length is never read from the checksum or beyond the answer.
  if (b.size() < 7 || !RecorderFrameCheck(b)) return std::nullopt;
  // The length is little-endian; 10 data bytes make a 17-byte answer.
  const size_t length = b[4] + 256u * b[5];
  if (length != b.size() - 7) return std::nullopt;
  return b.subspan(6, length);
}

bool RecorderBlockCheck(std::span<const uint8_t> b) {
  // A whole 261-byte block carries 258 in b[0..1], data b[4..259] and the checksum in b[260].
  return b.size() >= 3 && b[0] + 256u * b[1] == b.size() - 3 && RecorderFrameCheck(b);
}

std::optional<std::span<const uint8_t>> BlockData(std::span<const uint8_t> b) {
  if (b.size() != kBlockAnswerSize || !RecorderBlockCheck(b)) return std::nullopt;
  return b.subspan(4, kBlockDataSize);
}

std::optional<uint8_t> RecorderShortCheck(std::span<const uint8_t> b) {
  if (b.size() < 6) return std::nullopt;
  // The checksum sits second to last, so the last byte is not covered; at least 6 bytes are
  // needed.
  if (Checksum(b.first(b.size() - 2)) != b[b.size() - 2]) return std::nullopt;
  return b[4];
}

}  // namespace kestron
