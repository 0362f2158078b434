/*
 * Checks received answers before a handler uses them and turns them into small result records.
 * ValidateFramedAnswer checks length, checksum and sender, and in loop mode the echoed request. It
 * then reports the function code and where the data block lies. ValidateIdentification checks a
 * function-4 answer, detects the loop from the echo, sets the caller's loop_mode and splits out
 * the display name and type name. Each rejection goes through Fail, which logs the line and raises
 * the named counter in the shared ProtocolLog.
 */
#include "link/answer_validation.h"

#include <algorithm>

#include "link/frame.h"

namespace kestron {
namespace {

// Logs the line, counts one error in the given counter and returns an answer whose ok stays false
// and whose reason is that line.
FramedAnswer Fail(ProtocolLog& log, const char* line, uint32_t& counter) {
  log.Add(line);
  ++counter;
  FramedAnswer failed;
  failed.reason = line;
  return failed;
}

}  // namespace

FramedAnswer ValidateFramedAnswer(std::span<const uint8_t> answer, uint8_t station,
                                  uint8_t device, bool loop_mode, ProtocolLog& log) {
  auto& counters = log.counters;
  if (answer.empty()) return Fail(log, "< Device timeout error!", counters.frame_errors);
  if (answer.size() < 4) return Fail(log, "< Message too short!", counters.frame_errors);
  log.AddHexDump("<", answer);
  // The whole answer, checksum byte included, must sum to 0.
  if (ByteSum(answer) != 0) return Fail(log, "< Checksum error!", counters.checksum_errors);
  log.Add("< Checksum OK!");

  // The checksum closes the data block; a bare acknowledgement has none.
  const size_t header_bytes = loop_mode ? 8 : 4;
  if (answer[0] != device || answer[1] != station) {
    return Fail(log, "< Unexcepted sender.", counters.frame_errors);
  }
  size_t offset = 4;
  if (loop_mode) {
    // The first four bytes were our own request coming back round the loop.
    if (answer.size() < header_bytes) return Fail(log, "< Message too short!", counters.frame_errors);
    // In loop mode answer[2] is the function code of our returned request and answer[6] the
    // device's, so they must match.
    if (answer[6] != answer[2]) return Fail(log, "< Unexcepted command code.", counters.frame_errors);
    if (answer[4] != device || answer[5] != station) {
      return Fail(log, "< Unexcepted sender.", counters.frame_errors);
    }
    offset = 8;
  }
  FramedAnswer result;
  result.ok = true;
  // The function code sits two bytes before the data: index 2 in a plain answer, 6 in loop mode.
  result.function = answer[offset - 2];
  result.data_offset = offset;
  // Everything after the header except the last (checksum) byte: a 12-byte plain answer gives 12 -
  // 4 - 1 = 7 data bytes, and an answer no longer than the header gives 0.
  result.data_count = answer.size() > offset ? answer.size() - offset - 1 : 0;
  return result;
}

std::string IdentificationName(std::span<const uint8_t> raw_name) {
  std::string name;
  // Bytes 0x00-0x0F become '_'; trailing spaces are then trimmed, keeping at least one character.
  for (uint8_t b : raw_name) name += b <= 0x0F ? '_' : static_cast<char>(b);
  while (name.size() > 1 && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
  // Names over 35 characters keep 34 plus "...", then every name is padded to 38: a 40-character
  // name becomes 34 characters, three dots and one space.
  if (name.size() > 35) name = name.substr(0, 34) + "...";
  if (name.size() < 38) name.append(38 - name.size(), ' ');
  return name;
}

IdentificationAnswer ValidateIdentification(std::span<const uint8_t> answer, uint8_t station,
                                            uint8_t expected_device, bool& loop_mode,
                                            ProtocolLog& log) {
  auto& counters = log.counters;
  IdentificationAnswer result;
  if (answer.empty()) {
    Fail(log, "< Nothing received", counters.frame_errors);
    return result;
  }
  log.AddHexDump("<", answer);
  if (answer.size() < 8) {
    Fail(log, "< Message too short!", counters.frame_errors);
    return result;
  }
  if (answer.size() > 80) {
    Fail(log, "< Message too long!", counters.frame_errors);
    return result;
  }
  const uint8_t sum = ByteSum(answer);
  // A sum of 0 or 1 is accepted; the value is logged and kept as comp_level.
  if (sum > 1) {
    Fail(log, "< Checksum error!", counters.checksum_errors);
    return result;
  }
  log.Add("< Checksum OK (Comp.level:" + std::to_string(sum) + ")");
  if (answer[1] != station) {
    Fail(log, "< Incorrect station code!", counters.frame_errors);
    return result;
  }
  if (answer[0] != expected_device) {
    Fail(log, "< Incorrect device code!", counters.frame_errors);
    return result;
  }
  if (answer[2] != 4) {
    Fail(log, "< Incorrect function code!", counters.frame_errors);
    return result;
  }
  size_t start = 4;
  // Bytes 4-7 repeating bytes 0-3 means our request came back first, so the answer starts at 8;
  // the size check above guarantees the eight bytes exist.
  if (std::equal(answer.begin(), answer.begin() + 4, answer.begin() + 4)) {
    loop_mode = true;
    log.Add("! Loop detected!");
    start = 8;
  } else {
    loop_mode = false;
  }
  // The last byte is the checksum: neither the name nor the type name takes it.
  const size_t end = answer.size() - 1;
  // The name takes at most 40 bytes from start and never the checksum: in a 60-byte plain answer
  // it is bytes 4-43.
  const size_t name_end = std::min(end, start + 40);
  result.name = IdentificationName(answer.subspan(start, name_end > start ? name_end - start : 0));
  // The byte right after the name is skipped; the type name runs from the next one up to a 0 byte
  // or the checksum.
  for (size_t i = name_end + 1; i < end && answer[i] != 0; ++i) {
    result.type_name += static_cast<char>(answer[i]);
  }
  result.comp_level = sum;
  result.ok = true;
  return result;
}

}  // namespace kestron
