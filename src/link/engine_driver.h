#pragma once
// Runs the engine's timer outside a window system, the way a periodic window
// timer does: a tick every IntervalMs(), and when a tick ran late (a pause
// inside it), the next one comes at once instead of a backlog of ticks. The
// command-line tool sleeps on the steady clock, tests move a manual one.

#include <cstdint>
#include <functional>

#include "app/clock.h"

namespace kestron {

class TCommThread;

// sleep_until lets time pass up to the given clock reading (microseconds).
// Returns true when done() became true; false when max_ms passed first or
// the engine's timer stopped.
bool DriveEngine(TCommThread& engine, const Clock& clock,
                 const std::function<void(int64_t)>& sleep_until,
                 const std::function<bool()>& done, int64_t max_ms);

// sleep_until for the steady clock.
void SleepUntilSteady(int64_t micros);

}  // namespace kestron
