// The relay side of event blocks: all or new evaluated events (8, 9) and all
// or new digital events (10, 11). A "new" answer is acknowledged by one byte
// 0x00, after which its records are no longer new.

#include <algorithm>
#include <optional>

#include "link/frame.h"
#include "sim/record_packing.h"
#include "sim/sim_bus.h"

namespace kestron::sim {
namespace {

// Length, count, pointer, the records, the pointer echo.
std::vector<uint8_t> Block(SimEventLog& log, size_t length, size_t count,
                           const std::vector<uint8_t>& records) {
  std::vector<uint8_t> out;
  AppendWord(out, static_cast<uint16_t>(length));
  AppendWord(out, static_cast<uint16_t>(count));
  AppendWord(out, static_cast<uint16_t>(log.pointer));
  out.insert(out.end(), records.begin(), records.end());
  uint16_t echo = log.pointer;
  if (log.pointer_moves > 0) {
    --log.pointer_moves;
    ++echo;
  }
  AppendWord(out, static_cast<uint16_t>(echo));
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
          const size_t size = digital ? log.digital.size() : log.evaluated.size();
          const size_t last = std::max(acknowledged, std::min(up_to, size));
          log.pointer = static_cast<uint16_t>(log.pointer + (last - acknowledged));
          acknowledged = last;
          return std::vector<uint8_t>{};
        }
        // Anything else may be the next request on a line without BREAKs.
        if (frame.size() < 4) return std::nullopt;
        return std::vector<uint8_t>{};
      });
}

// How many records of length bytes one answer carries at most: the whole
// answer stays within what the program's receive buffer takes (a loop's
// echo of the request included). The rest waits for the next request.
size_t RecordsPerAnswer(size_t length) {
  constexpr size_t kMaxAnswer = 7900;
  constexpr size_t kFraming = 4 + 8 + 1 + 4;  // header, block fields, checksum, echo
  return length == 0 ? kEventLogCapacity : (kMaxAnswer - kFraming) / length;
}

// Which records an answer gives: a "new" answer the oldest not yet
// acknowledged, an "all" answer the newest.
struct Span {
  size_t first = 0;
  size_t count = 0;
};

Span Pick(size_t size, size_t first_new, bool only_new, size_t length) {
  const size_t fit = RecordsPerAnswer(length);
  if (only_new) {
    const size_t first = std::min(first_new, size);
    return {first, std::min(size - first, fit)};
  }
  const size_t count = std::min(size, fit);
  return {size - count, count};
}

std::vector<uint8_t> EvaluatedAnswer(SimContext& c, uint8_t function) {
  auto& log = c.device.event_log;
  const bool only_new = function == 9;
  const Span span =
      Pick(log.evaluated.size(), log.evaluated_acknowledged, only_new, log.evaluated_length);
  std::vector<uint8_t> records;
  for (size_t i = span.first; i < span.first + span.count; ++i) {
    auto record = log.evaluated[i];
    record.resize(log.evaluated_length, 0);
    records.insert(records.end(), record.begin(), record.end());
  }
  const auto data = Block(log, log.evaluated_length, span.count, records);
  if (only_new) ExpectAcknowledgement(c, false, span.first + span.count);
  return FramedAnswer(c.device.config, function, data);
}

std::vector<uint8_t> DigitalAnswer(SimContext& c, uint8_t function) {
  auto& log = c.device.event_log;
  const bool only_new = function == 11;
  // A "new" answer starts with the last acknowledged snapshot as its reference.
  const size_t reference = log.digital_acknowledged > 0 ? log.digital_acknowledged - 1 : 0;
  const Span span = Pick(log.digital.size(), reference, only_new, 16);
  std::vector<uint8_t> records;
  for (size_t i = span.first; i < span.first + span.count; ++i) {
    records.insert(records.end(), log.digital[i].begin(), log.digital[i].end());
  }
  const auto data = Block(log, 16, span.count, records);
  if (only_new) ExpectAcknowledgement(c, true, span.first + span.count);
  return FramedAnswer(c.device.config, function, data);
}

}  // namespace

void RegisterEventBlockFunctions(SimBus& bus) {
  for (uint8_t function : {uint8_t{8}, uint8_t{9}}) {
    bus.SetFunction(function, [function](SimContext& c) { return EvaluatedAnswer(c, function); });
  }
  for (uint8_t function : {uint8_t{10}, uint8_t{11}}) {
    bus.SetFunction(function, [function](SimContext& c) { return DigitalAnswer(c, function); });
  }
}

}  // namespace kestron::sim
