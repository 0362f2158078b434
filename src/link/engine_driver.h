#pragma once
// Runs the engine's timer outside a window system: calls Tick() after each
// interval the engine asks for, until a condition holds or time runs out.
// The command-line tool waits on the real clock, tests on a manual one.

#include <cstdint>
#include <functional>

namespace kestron {

class TCommThread;

// wait_ms lets the given milliseconds pass. Returns true when done() became
// true; false when max_ms passed first or the engine's timer stopped.
bool DriveEngine(TCommThread& engine, const std::function<void(int)>& wait_ms,
                 const std::function<bool()>& done, int64_t max_ms);

}  // namespace kestron
