#pragma once
// Events that keep coming while a simulated relay runs: every period a new
// evaluated record and a new digital snapshot join its event log, stamped
// with the relay's clock, so that "new events" requests find something.

#include <array>
#include <cstdint>
#include <vector>

#include "sim/sim_device.h"

namespace kestron::sim {

// Makes the events of every period that has passed by now_us (bus clock)
// since the relay started, each stamped with the relay's clock at its
// moment. After a long silence only the last kEventLogCapacity periods are
// made: the others would be dropped at once.
void CatchUpEvents(SimDevice& device, int64_t now_us);

// The next evaluated record, numbered after the log's newest, in the
// description's layout (the plain one without a description).
std::vector<uint8_t> NextEvaluatedRecord(SimDevice& device, int64_t relay_millis);

// The digital snapshot after previous: one named channel changes state
// (on, then off again at the next snapshot, then the next channel).
std::array<uint8_t, 16> NextSnapshot(const std::array<uint8_t, 16>& previous,
                                     const std::vector<int>& channels, uint64_t index,
                                     int64_t relay_millis);

// The channels 1..63 a description names (1..8 without one).
std::vector<int> NamedChannels(const SimDevice& device);

}  // namespace kestron::sim
