/*
 * Picks cyclic query jobs in a fixed rotation and hands them to the engine only when it has
 * nothing else to do.
 */
#include "app/cyclic_queries.h"

#include "link/job_slots.h"

namespace kestron {

uint8_t NextCyclicJob(uint8_t& cycle_index, CyclicSelection items) {
  if (!items.Any()) return 0;
  for (;;) {
    // Wraps from 6 to 0. From 6 with only on-line ticked, position 0 is skipped and 1 returns job
    // 1. Any() guarantees the loop finds a job.
    cycle_index = cycle_index >= 6 ? 0 : static_cast<uint8_t>(cycle_index + 1);
    if (cycle_index == 6) {
      if (items.param_set) return 37;
    } else if (cycle_index % 2 == 0) {
      if (items.device_time) return 3;
    } else if (items.online) {
      return 1;
    }
  }
}

void ScheduleStep(EngineVars& engine, uint8_t& cycle_index, CyclicSelection items) {
  HandOverJobRequest(engine);
  // A waiting job or request takes precedence, so no cyclic query is queued beside it.
  if (!engine.port_open || engine.pending_job != 0 || engine.job_request != 0) return;
  engine.pending_job = NextCyclicJob(cycle_index, items);
}

}  // namespace kestron
