/*
 * Builds the sample event lists a simulated relay starts with, and appends new evaluated records
 * and digital snapshots to them. Each list is capped at kEventLogCapacity. Both appends go through
 * one template that drops the oldest records and lowers that list's acknowledged count by as many,
 * so the count still covers the same surviving records.
 */
#include "sim/sim_event_log.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace kestron::sim {
namespace {

std::array<uint8_t, 16> Snapshot(uint8_t second, uint16_t millis, uint8_t channels_low,
                                 bool restart) {
  // 2024.05.17 10:42:ss.mmm, channel bits 1-8 from channels_low.
  std::array<uint8_t, 16> r{};
  // Milliseconds go low byte first into the first two bytes; the restart flag sets the top bit of
  // the last byte.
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

// Makes room for one more record; the acknowledged count follows the drop.
template <typename Record>
void MakeRoom(std::vector<Record>& records, size_t& acknowledged) {
  if (records.size() < kEventLogCapacity) return;
  // Drops enough to leave room for one more record. At 512 records, one is dropped. An
  // acknowledged count of 5 becomes 4; the min keeps a count of 0 from wrapping below zero.
  const size_t drop = records.size() - kEventLogCapacity + 1;
  records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(drop));
  acknowledged -= std::min(acknowledged, drop);
}

}  // namespace

SimEventLog SampleEventLog() {
  SimEventLog log;
  log.evaluated = {
      {0x01, 0x10, 0x27, 0x00, 0x80, 0x05, 0x00, 0x00},
      {0x02, 0x20, 0x4E, 0x00, 0x80, 0x06, 0x00, 0x00},
      {0x03, 0x30, 0x75, 0x00, 0x80, 0x07, 0x00, 0x00},
  };
  // Set to 3 to match the three sample records.
  log.last_record_number = 3;
  // The first snapshot serves as the reference, since digital_acknowledged starts at 1.
  log.digital = {
      Snapshot(0x00, 0, 0x00, false),
      Snapshot(0x01, 7, 0x01, false),
      Snapshot(0x02, 45, 0x03, true),
      Snapshot(0x03, 123, 0x02, false),
  };
  return log;
}

void AppendEvaluated(SimEventLog& log, std::vector<uint8_t> record) {
  MakeRoom(log.evaluated, log.evaluated_acknowledged);
  log.evaluated.push_back(std::move(record));
}

void AppendDigital(SimEventLog& log, const std::array<uint8_t, 16>& snapshot) {
  MakeRoom(log.digital, log.digital_acknowledged);
  log.digital.push_back(snapshot);
}

}  // namespace kestron::sim
