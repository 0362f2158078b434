#pragma once
// The evaluated event records of a simulated relay: faults the relay
// cleared, one of a few kinds in turn, each with its time, started and
// operated stages, fault currents, duration and reactance. Values go to the
// event variables by name; the record takes the description's layout.

#include <cstdint>
#include <vector>

#include "device/device_model.h"
#include "sim/feeder_measurements.h"

namespace kestron::sim {

struct FaultMoment {
  uint32_t number = 1;       // the record's running number; it also picks the kind
  int64_t relay_millis = 0;  // the relay's clock at the fault
  size_t active_set = 0;
  RelayRatings ratings;
};

std::vector<uint8_t> FaultRecord(const FixedTable<TOnLIne_valtozok, 1000>& variables,
                                 const FaultMoment& moment);

// The record layout of a relay without a description (as its sample
// records): number, a current, a reactance and the auto-reclose shot.
const FixedTable<TOnLIne_valtozok, 1000>& PlainEventVariables();

}  // namespace kestron::sim
