#pragma once
// The disturbance recorder's commands on the wire: their codes, the second
// frames some of them need, the 3-byte block requests, the four answer
// checks and the removal of the loop's echo.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kestron {

// A recording's trigger time stamp: ms low, ms high, then second, minute,
// hour, year (two digits), day, month in BCD.
using TimeStamp = std::array<uint8_t, 8>;

namespace recorder_cmd {
inline constexpr uint8_t kCheck = 0x40;      // "@"
inline constexpr uint8_t kConfig = 0x41;     // "A"
inline constexpr uint8_t kList = 0x42;       // "B"
inline constexpr uint8_t kSelect = 0x43;     // "C"
inline constexpr uint8_t kAcknowledge = 0x44;  // "D"
inline constexpr uint8_t kDeleteAll = 0x45;  // "E"
}  // namespace recorder_cmd

// The header check is the block request of this number.
inline constexpr uint16_t kHeaderBlock = 0xFFFE;
inline constexpr size_t kBlockDataSize = 256;
inline constexpr size_t kBlockAnswerSize = kBlockDataSize + 5;

// The monitor line of a command ("> Checking disturbance recorder...").
std::string_view RecorderCommandLogLine(uint8_t command);

// Second frames: FF FF + stamp, 08 00 + stamp, 02 00 + password; each ends
// with its checksum.
std::vector<uint8_t> SelectFrame(const TimeStamp& stamp);
std::vector<uint8_t> AcknowledgeFrame(const TimeStamp& stamp);
std::vector<uint8_t> DeleteFrame(std::array<uint8_t, 2> password);

// Block number low, high, checksum of the two.
std::array<uint8_t, 3> BlockRequest(uint16_t block);

// What was sent before an answer, for the loop's echo.
enum class EchoKind { OneFrame, Block, SelectOrAcknowledge, Delete };

// Takes the loop's echo out of what arrived. False when too little arrived
// for the echo of a delete command (the answer is then given up silently).
bool RemoveLoopEcho(std::vector<uint8_t>& bytes, EchoKind kind);

// The last byte is the checksum of all before it.
bool RecorderFrameCheck(std::span<const uint8_t> b);
// Frame check, at least 7 bytes, and b[4..5] = n - 7: the data b[6..n-2].
std::optional<std::span<const uint8_t>> RecorderLengthCheck(std::span<const uint8_t> b);
// Frame check and b[0..1] = n - 3.
bool RecorderBlockCheck(std::span<const uint8_t> b);
// The 256 data bytes of a block answer, when it passes the block check and
// is a whole block.
std::optional<std::span<const uint8_t>> BlockData(std::span<const uint8_t> b);
// b[n-2] is the checksum of b[0..n-3]: the status byte b[4].
std::optional<uint8_t> RecorderShortCheck(std::span<const uint8_t> b);

}  // namespace kestron
