#pragma once
// kestronctl's exit codes, the same for every command.

namespace kestron::ctl {

inline constexpr int kExitDone = 0;
// The device did not answer, its answer was rejected, or it refused.
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
// The port could not be opened.
inline constexpr int kExitPortNotOpen = 3;
// A description or data file could not be used.
inline constexpr int kExitFile = 4;
// The port went away during the session (unplugged adapter, closed line).
inline constexpr int kExitPortLost = 5;

}  // namespace kestron::ctl
