// The relay side of event blocks: all or new evaluated events (8, 9) and all
// or new digital events (10, 11). A "new" answer is acknowledged by one byte
// 0x00, after which its records are no longer new.

#include <algorithm>
#include <optional>

#include "link/frame.h"
#include "sim/sim_bus.h"

namespace kestron::sim {
namespace {

void PutWord(std::vector<uint8_t>& out, size_t value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// Length, count, pointer, the records, the pointer echo.
std::vector<uint8_t> Block(SimEventLog& log, size_t length, size_t count,
                           const std::vector<uint8_t>& records) {
  std::vector<uint8_t> out;
  PutWord(out, length);
  PutWord(out, count);
  PutWord(out, log.pointer);
  out.insert(out.end(), records.begin(), records.end());
  uint16_t echo = log.pointer;
  if (log.pointer_moves > 0) {
    --log.pointer_moves;
    ++echo;
  }
  PutWord(out, echo);
  return out;
}

// After a "new" answer: the byte 0x00 marks the records as read.
void ExpectAcknowledgement(SimContext& c, bool digital, size_t up_to) {
  c.bus.ExpectDataFrame(
      [digital, up_to](SimContext& context,
                       const std::vector<uint8_t>& frame) -> std::optional<std::vector<uint8_t>> {
        auto& log = context.device.event_log;
        if (frame.size() == 1 && frame[0] == 0x00) {
          ++log.acknowledgements;
          auto& acknowledged = digital ? log.digital_acknowledged : log.evaluated_acknowledged;
          log.pointer = static_cast<uint16_t>(log.pointer + (up_to - acknowledged));
          acknowledged = up_to;
          return std::vector<uint8_t>{};
        }
        // Anything else may be the next request on a line without BREAKs.
        if (frame.size() < 4) return std::nullopt;
        return std::vector<uint8_t>{};
      });
}

std::vector<uint8_t> EvaluatedAnswer(SimContext& c, uint8_t function) {
  auto& log = c.device.event_log;
  const bool only_new = function == 9;
  const size_t first = only_new ? std::min(log.evaluated_acknowledged, log.evaluated.size()) : 0;
  std::vector<uint8_t> records;
  for (size_t i = first; i < log.evaluated.size(); ++i) {
    auto record = log.evaluated[i];
    record.resize(log.evaluated_length, 0);
    records.insert(records.end(), record.begin(), record.end());
  }
  const auto data = Block(log, log.evaluated_length, log.evaluated.size() - first, records);
  if (only_new) ExpectAcknowledgement(c, false, log.evaluated.size());
  return FramedAnswer(c.device.config, function, data);
}

std::vector<uint8_t> DigitalAnswer(SimContext& c, uint8_t function) {
  auto& log = c.device.event_log;
  const bool only_new = function == 11;
  size_t first = 0;
  if (only_new && log.digital_acknowledged > 0) {
    first = std::min(log.digital_acknowledged - 1, log.digital.size());
  }
  std::vector<uint8_t> records;
  for (size_t i = first; i < log.digital.size(); ++i) {
    records.insert(records.end(), log.digital[i].begin(), log.digital[i].end());
  }
  const auto data = Block(log, 16, log.digital.size() - first, records);
  if (only_new) ExpectAcknowledgement(c, true, log.digital.size());
  return FramedAnswer(c.device.config, function, data);
}

std::array<uint8_t, 16> Snapshot(uint8_t second, uint16_t millis, uint8_t channels_low,
                                 bool restart) {
  // 2024.05.17 10:42:ss.mmm, channel bits 1-8 from channels_low.
  std::array<uint8_t, 16> r{};
  r[0] = static_cast<uint8_t>(millis & 0xFF);
  r[1] = static_cast<uint8_t>(millis >> 8);
  r[2] = second;
  r[3] = 0x42;
  r[4] = 0x10;
  r[5] = 0x24;
  r[6] = 0x17;
  r[7] = 0x05;
  r[8] = channels_low;
  if (restart) r[15] = 0x80;
  return r;
}

}  // namespace

SimEventLog SampleEventLog() {
  SimEventLog log;
  log.evaluated = {
      {0x01, 0x10, 0x27, 0x00, 0x80, 0x05, 0x00, 0x00},
      {0x02, 0x20, 0x4E, 0x00, 0x80, 0x06, 0x00, 0x00},
      {0x03, 0x30, 0x75, 0x00, 0x80, 0x07, 0x00, 0x00},
  };
  log.digital = {
      Snapshot(0x00, 0, 0x00, false),
      Snapshot(0x01, 7, 0x01, false),
      Snapshot(0x02, 45, 0x03, true),
      Snapshot(0x03, 123, 0x02, false),
  };
  return log;
}

void RegisterEventBlockFunctions(SimBus& bus) {
  for (uint8_t function : {uint8_t{8}, uint8_t{9}}) {
    bus.SetFunction(function, [function](SimContext& c) { return EvaluatedAnswer(c, function); });
  }
  for (uint8_t function : {uint8_t{10}, uint8_t{11}}) {
    bus.SetFunction(function, [function](SimContext& c) { return DigitalAnswer(c, function); });
  }
}

}  // namespace kestron::sim
