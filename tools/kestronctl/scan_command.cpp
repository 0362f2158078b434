#include "kestronctl/scan_command.h"

#include <chrono>
#include <iostream>
#include <thread>

#include "app/program_state.h"
#include "kestronctl/console_ui.h"
#include "link/comm_thread.h"
#include "link/engine_driver.h"
#include "link/posix_serial.h"

namespace kestron::ctl {
namespace {

// Everything one run needs, wired together and torn down in order.
class Session {
 public:
  explicit Session(const LinkOptions& options)
      : ui_(options.yes), opener_(map_) {
    map_ = options.port_map;
    // A path given as the port takes COM1's place, unless the map names it.
    int number = 1;
    if (auto com = ComPortNumber(options.port)) {
      number = *com;
    } else {
      map_.Set(1, options.port);
    }
    auto& link = state_.link;
    link.port_number = number;
    link.baud = options.auto_baud ? 38400 : options.baud;
    link.auto_baud = options.auto_baud;
    link.station_code = options.station;
    link.device_code = options.device;
    link.device_from = options.from;
    link.device_to = options.to;
    link.loop_mode = options.loop;
    link.extra_delay = options.extra_delay;
    link.extra_break_time = options.extra_break;
    state_.log.SetEnabled(options.verbose);
    state_.log.listener = [](const std::string& line) { std::cerr << line << '\n'; };
    port_ = std::make_unique<TMySerCom>(ui_, state_.messages, opener_, no_server_);
    port_->SetStopbits(TStopbits::sb20);
  }

  ~Session() {
    engine_.reset();
    port_.reset();
  }

  bool Start() {
    engine_ = std::make_unique<TCommThread>(state_, *port_, ui_, handlers_);
    return engine_->PortOpen();
  }

  // Runs one job on the real clock until the engine is idle again.
  bool RunJob(uint8_t job_number) {
    state_.engine.pending_job = job_number;
    const auto idle = [this] {
      return state_.engine.comm_state == 0 && state_.engine.pending_job == 0;
    };
    return DriveEngine(*engine_, clock_, SleepUntilSteady, idle, 60LL * 60 * 1000);
  }

  ProgramState& State() { return state_; }
  TCommThread& Engine() { return *engine_; }

 private:
  ConsoleUi ui_;
  PortMap map_;
  PosixSerialOpener opener_;
  NoServerConnector no_server_;
  SteadyClock clock_;
  ProgramState state_;
  HandlerTable handlers_;
  std::unique_ptr<TMySerCom> port_;
  std::unique_ptr<TCommThread> engine_;
};

std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

int RunScan(const LinkOptions& options) {
  Session session(options);
  if (!session.Start()) return 3;
  const auto started = std::chrono::steady_clock::now();
  session.RunJob(job::kScanStart);
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started);
  const auto& list = session.State().device_list;
  for (const auto& line : list.DisplayLines()) std::cout << line << '\n';
  std::cerr << "kestronctl: " << list.Count() << " device(s) found, codes "
            << int{options.from} << " to " << int{options.to} << " at station "
            << int{options.station} << ", " << elapsed.count() << " ms\n";
  return list.Count() > 0 ? 0 : 1;
}

int RunIdentify(const LinkOptions& options) {
  Session session(options);
  auto& state = session.State();
  state.command_line_station = options.station;
  state.command_line_device = options.device;
  if (!session.Start()) return 3;
  session.RunJob(job::kCheckDevice);
  const auto& engine = session.Engine();
  if (engine.IdentifiedType() == "@" || engine.IdentifiedType().empty()) return 1;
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
