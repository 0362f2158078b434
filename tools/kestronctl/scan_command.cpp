/*
 * Implements the scan and identify commands on top of Session. Each opens the port, runs one
 * engine job and prints the result, mapping failures to the exit codes of exit_codes.h. Scan
 * prints the device list followed by a timed summary; identify prints what the engine learned
 * about the addressed device.
 */
#include "kestronctl/scan_command.h"

#include <chrono>
#include <iostream>
#include <thread>

#include "kestronctl/exit_codes.h"
#include "kestronctl/session.h"

namespace kestron::ctl {
namespace {

// Drops trailing spaces only; leading ones stay.
std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

int RunScan(const LinkOptions& options) {
  Session session(options);
  if (!session.Start()) return kExitPortNotOpen;
  // Only the job is timed, not the opening of the port.
  const auto started = std::chrono::steady_clock::now();
  session.RunJob(job::kScanStart);
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started);
  const auto& list = session.State().device_list;
  for (const auto& line : list.DisplayLines()) std::cout << line << '\n';
  std::cerr << "kestronctl: " << list.Count() << " device(s) found, codes "
            << int{options.from} << " to " << int{options.to} << " at station "
            << int{options.station} << ", " << elapsed.count() << " ms\n";
  // A lost port takes precedence over the device count, so a scan cut short exits with
  // kExitPortLost even if some devices answered.
  if (session.State().engine.port_lost) return kExitPortLost;
  return list.Count() > 0 ? kExitDone : kExitFailed;
}

int RunIdentify(const LinkOptions& options) {
  Session session(options);
  auto& state = session.State();
  if (!session.Start()) return kExitPortNotOpen;
  // FailureCode tells a lost port apart from a device that did not answer.
  if (session.Identify().empty()) return session.FailureCode();
  const auto& engine = session.Engine();
  std::cout << "name: " << TrimRight(engine.IdentifiedName()) << '\n'
            << "type: " << engine.IdentifiedType() << '\n'
            << "station: " << int{options.station} << '\n'
            << "device: " << int{options.device} << '\n'
            << "baud: " << state.link.baud << '\n'
            << "cpu: " << CompLevelText(state.engine.comp_level) << '\n'
            << "loop: " << (state.link.loop_mode ? "yes" : "no") << '\n';
  return 0;
}

}  // namespace kestron::ctl
