#pragma once
// The three places a job can be: the main window's request, the engine's
// pending job and the current job.

#include <cstdint>

#include "app/program_state.h"

namespace kestron {

// A main-window action asks for a job; ignored while another request waits.
inline bool RequestJob(EngineVars& engine, uint8_t job_number) {
  if (engine.job_request != 0) return false;
  engine.job_request = job_number;
  return true;
}

// The main timer's hand-over: the request becomes the pending job once the
// engine is idle and nothing else is pending.
inline void HandOverJobRequest(EngineVars& engine) {
  if (engine.job_request != 0 && engine.comm_state == 0 && engine.pending_job == 0) {
    engine.pending_job = engine.job_request;
    engine.job_request = 0;
  }
}

}  // namespace kestron
