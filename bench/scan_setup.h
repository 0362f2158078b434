#pragma once
// The scan both benchmarks measure: codes 0 to 10 of station 1 at 9600 baud,
// three of which answer.

#include "app/program_state.h"
#include "sim/sim_bus.h"

namespace kestron::bench {

inline void AddDemoRelays(sim::SimBus& bus) {
  bus.AddRelay({1, 1, "FEEDER PROTECTION F1", "KFP11", 1, 9600, {}, 1});
  bus.AddRelay({1, 2, "TRANSFORMER DIFF T2", "KTD21", 1, 9600, {}, 1});
  bus.AddRelay({1, 4, "MOTOR PROTECTION M4", "KMP41", 0, 9600, {}, 1});
}

inline void SetScanRange(ProgramState& state) {
  state.link.station_code = 1;
  state.link.device_from = 0;
  state.link.device_to = 10;
  state.link.baud = 9600;
}

}  // namespace kestron::bench
