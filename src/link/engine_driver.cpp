#include "link/engine_driver.h"

#include "link/comm_thread.h"

namespace kestron {

bool DriveEngine(TCommThread& engine, const std::function<void(int)>& wait_ms,
                 const std::function<bool()>& done, int64_t max_ms) {
  int64_t elapsed = 0;
  while (!done()) {
    if (!engine.TimerRunning() || elapsed >= max_ms) return false;
    const int interval = engine.IntervalMs();
    wait_ms(interval);
    elapsed += interval;
    engine.Tick();
  }
  return true;
}

}  // namespace kestron
