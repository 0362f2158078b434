/*
 * Generates the periodic events of a running simulated relay. CatchUpEvents counts the whole event
 * periods passed since started_us and, for each one not yet served, appends an evaluated record
 * from NextEvaluatedRecord and a digital snapshot from NextSnapshot. Each period is stamped with
 * the relay-clock time of that period's moment. Snapshots chain, because each starts from the
 * log's newest one, so channel bits toggle across calls. periods_served and the log's
 * last_record_number carry the state from one call to the next.
 */
#include "sim/live_events.h"

#include "sim/fault_records.h"
#include "sim/relay_clock.h"
#include "sim/relay_description.h"

namespace kestron::sim {

std::vector<uint8_t> NextEvaluatedRecord(SimDevice& device, int64_t relay_millis) {
  auto& log = device.event_log;
  // The record number is taken by pre-increment, so each call uses up one number.
  const FaultMoment moment{++log.last_record_number, relay_millis, device.active_set,
                           ReadRatings(device)};
  std::vector<uint8_t> record;
  if (device.description) record = FaultRecord(device.description->event_variables, moment);
  // A layout no record can take falls back to the plain one.
  if (record.empty() || record.size() > kEvaluatedRecordLimit) {
    record = FaultRecord(PlainEventVariables(), moment);
  }
  // Truncated or padded with zeros to evaluated_length, so every evaluated record in the log has
  // the same length.
  record.resize(log.evaluated_length, 0);
  return record;
}

std::array<uint8_t, 16> NextSnapshot(const std::array<uint8_t, 16>& previous,
                                     const std::vector<int>& channels, uint64_t index,
                                     int64_t relay_millis) {
  std::array<uint8_t, 16> r = previous;
  const std::tm time = RelayLocalTime(relay_millis);
  // Keeps the milliseconds in 0..999 for times before the epoch. For -250, ((-250 % 1000) + 1000)
  // % 1000 = 750.
  const int64_t millis = ((relay_millis % 1000) + 1000) % 1000;
  r[0] = static_cast<uint8_t>(millis & 0xFF);
  r[1] = static_cast<uint8_t>(millis >> 8);
  r[2] = Bcd(time.tm_sec);
  r[3] = Bcd(time.tm_min);
  r[4] = Bcd(time.tm_hour);
  r[5] = Bcd(time.tm_year % 100);
  r[6] = Bcd(time.tm_mday);
  r[7] = Bcd(time.tm_mon + 1);
  r[15] &= 0x7F;  // no restart before it
  if (!channels.empty()) {
    // Snapshots 2k and 2k + 1 switch the same channel; the next pair a
    // channel seven further on.
    const int channel = channels[(index / 2 * 7) % channels.size()];
    if (channel >= 1 && channel <= 63) {
      const int bit = channel - 1;
      // Channel c is bit (c-1)%8 of byte 8+(c-1)/8, so channel 10 is bit 1 of byte 9. Channel 63
      // is bit 6 of byte 15, which leaves bit 7 of that byte to the flag cleared above.
      r[8 + bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
    }
  }
  return r;
}

std::vector<int> NamedChannels(const SimDevice& device) {
  std::vector<int> out;
  for (int c = 1; c <= 63; ++c) {
    if (!device.description) {
      if (c <= 8) out.push_back(c);
      continue;
    }
    const std::string& name = device.description->channels[static_cast<size_t>(c - 1)].name;
    if (!name.empty() && !name.starts_with("???")) out.push_back(c);
  }
  return out;
}

void CatchUpEvents(SimDevice& device, int64_t now_us) {
  const int64_t period = device.event_period_us;
  if (period <= 0 || now_us <= device.started_us) return;
  // due counts whole periods since the start, and the period running now is not yet due.
  const auto due = static_cast<uint64_t>((now_us - device.started_us) / period);
  if (due <= device.periods_served) return;
  auto& log = device.event_log;
  if (due - device.periods_served > kEventLogCapacity) {
    // The skipped records keep their numbers.
    const uint64_t skipped = due - kEventLogCapacity - device.periods_served;
    log.last_record_number = static_cast<uint32_t>(log.last_record_number + skipped);
    device.periods_served = due - kEventLogCapacity;
  }
  const int64_t relay_now = RelayClockMillis(device);
  const std::vector<int> channels = NamedChannels(device);
  for (uint64_t k = device.periods_served + 1; k <= due; ++k) {
    const int64_t at_us = device.started_us + static_cast<int64_t>(k) * period;
    // Back-dated from the relay's current time by the bus time that has passed since the period's
    // moment, so a clock set in between shifts all catch-up stamps alike.
    const int64_t relay_millis = relay_now - (now_us - at_us) / 1000;
    AppendEvaluated(log, NextEvaluatedRecord(device, relay_millis));
    const std::array<uint8_t, 16> previous =
        log.digital.empty() ? std::array<uint8_t, 16>{} : log.digital.back();
    AppendDigital(log, NextSnapshot(previous, channels, k, relay_millis));
  }
  device.periods_served = due;
}

}  // namespace kestron::sim
