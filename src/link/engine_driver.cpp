/*
 * Ticks a TCommThread on a fixed clock schedule until done() holds, max_ms passes or the engine's
 * timer stops, and leaves the sleeping to the caller's function.
 */
#include "link/engine_driver.h"

#include <chrono>
#include <thread>

#include "link/comm_thread.h"

namespace kestron {

bool DriveEngine(TCommThread& engine, const Clock& clock,
                 const std::function<void(int64_t)>& sleep_until,
                 const std::function<bool()>& done, int64_t max_ms) {
  const int64_t start = clock.NowMicros();
  int64_t next = start;
  while (!done()) {
    if (!engine.TimerRunning() || clock.NowMicros() - start >= max_ms * 1000) return false;
    // Counting from the previous due time rather than from now keeps the schedule from drifting: a
    // 100 ms interval from 0 gives ticks at 100, 200 and 300 ms.
    next += int64_t{engine.IntervalMs()} * 1000;
    const int64_t now = clock.NowMicros();
    if (next > now) {
      sleep_until(next);
    } else {
      next = now;  // late: tick now, no catching up
    }
    engine.Tick();
  }
  return true;
}

void SleepUntilSteady(int64_t micros) {
  std::this_thread::sleep_until(
      std::chrono::steady_clock::time_point(std::chrono::microseconds(micros)));
}

}  // namespace kestron
