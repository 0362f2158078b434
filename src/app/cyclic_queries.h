#pragma once
// The main timer's rotation of cyclic queries: positions 0, 2 and 4 ask the
// device time, 1, 3 and 5 the on-line data, 6 the parameter set.

#include <cstdint>

#include "app/cyclic_selection.h"
#include "app/program_state.h"

namespace kestron {

// Advances the position to the next enabled one and returns its job
// (3, 1 or 37); 0 when no item is ticked (the position stays).
uint8_t NextCyclicJob(uint8_t& cycle_index, CyclicSelection items);

// One step of the main timer's scheduling: the job request goes to the
// engine once it is idle; otherwise, with the port open and nothing waiting,
// the next cyclic query becomes the pending job.
void ScheduleStep(EngineVars& engine, uint8_t& cycle_index, CyclicSelection items);

}  // namespace kestron
