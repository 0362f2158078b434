/*
 * Builds one kestronctl connection from LinkOptions. The constructor copies the options into the
 * program state's link settings and creates the port over a serial opener and a socket connector.
 * Start then creates the engine, opens the port and, when asked, dials a modem and switches a
 * router. RunJob drives one engine job until the engine is idle on the steady clock, and Identify
 * and IdentifyAndLoad build on it. Start must succeed before RunJob or Identify, because the
 * engine is created there.
 */
#include "kestronctl/session.h"

#include <iostream>

#include "device/device_library.h"
#include "device/device_type.h"
#include "kestronctl/exit_codes.h"
#include "link/router_switch.h"
#include "link/router_table.h"
#include "link/secret_file.h"
#include "link/catalogue.h"
#include "link/engine_driver.h"

namespace kestron::ctl {

Session::Session(const LinkOptions& options)
    : options_(options), ui_(options.yes), opener_(map_), state_(std::make_unique<ProgramState>()) {
  map_ = options.port_map;
  // A path given as the port takes COM1's place, unless the map names it.
  int number = 1;
  // Example: COM3 gives port 3, a server port name gives 0, and a path such as /dev/ttyUSB0 is
  // stored as map entry 1 and used as port 1.
  const bool server = IsServerPortName(options.port);
  if (server) {
    number = 0;
  } else if (auto com = ComPortNumber(options.port)) {
    number = *com;
  } else {
    map_.Set(1, options.port);
  }
  auto& link = state_->link;
  link.port_number = number;
  // With auto baud the link starts at 38400, whatever baud was given.
  link.baud = options.auto_baud ? 38400 : options.baud;
  link.auto_baud = options.auto_baud;
  link.station_code = options.station;
  link.device_code = options.device;
  // The server allocates the first device of the range; only a scan walks one.
  link.device_from = server && !options.scan ? options.device : options.from;
  link.dcom_computer = options.server;
  link.device_to = options.to;
  link.loop_mode = options.loop;
  link.extra_delay = options.extra_delay;
  link.extra_break_time = options.extra_break;
  state_->command_line_station = options.station;
  state_->command_line_device = options.device;
  state_->log.SetEnabled(options.verbose);
  state_->log.listener = [](const std::string& line) { std::cerr << line << '\n'; };
  RegisterCatalogue(handlers_);
  std::string secret;
  // The secret is read only for a server port; a read error is kept and reported by Start, because
  // the constructor has no way to fail.
  if (server) secret = ClientSecret(options.secret_file, &secret_error_);
  connector_ = std::make_unique<SocketServerConnector>(secret);
  port_ = std::make_unique<TMySerCom>(ui_, state_->messages, opener_, *connector_);
  port_->SetStopbits(TStopbits::sb20);
}

Session::~Session() {
  // Hangs up a dialed modem while the port still exists, then drops the engine before the port it
  // uses.
  if (dialed_) HangUpModem(*port_, ui_, options_.modem);
  engine_.reset();
  port_.reset();
}

bool Session::Start() {
  // Reports the secret error kept by the constructor, and fails as if the port did not open.
  if (!secret_error_.empty()) {
    std::cerr << "kestronctl: " << secret_error_ << '\n';
    return false;
  }
  engine_ = std::make_unique<TCommThread>(*state_, *port_, ui_, handlers_);
  if (!engine_->PortOpen()) return false;
  auto& messages = state_->messages;
  if (!options_.dial_number.empty()) {
    std::cerr << messages.Text(Msg::ConnectThroughModem) << '\n'
              << messages.Text(Msg::DialOpeningPort) << '\n';
    const auto status = [](const std::string& line) { std::cerr << line << '\n'; };
    // Dialing comes after the port opens and before any job; a failed dial shows an error and
    // makes Start fail.
    if (!DialModem(*port_, ui_, messages, options_.modem, options_.dial_number, status)) {
      ui_.Message(messages.Text(Msg::DialConnectFailed), MsgKind::Error, MsgButtons::Ok,
                  std::nullopt);
      return false;
    }
    dialed_ = true;
    std::cerr << messages.Text(Msg::DialConnected) << '\n';
  }
  // The router is switched after any dial, over the same open port.
  if (options_.router) {
    SwitchRouter(*port_, ui_, state_->log, *options_.router);
    std::cerr << RouterSwitchNotice(*options_.router) << '\n';
  }
  return true;
}

bool Session::RunJob(uint8_t job_number) {
  auto& engine = state_->engine;
  if (engine.port_lost) return false;
  const int errors = ui_.ErrorCount();
  // Setting pending_job queues the job; clearing failure first means any failure seen afterwards
  // belongs to this job.
  engine.pending_job = job_number;
  engine.failure.clear();
  const auto idle = [&engine] { return engine.comm_state == 0 && engine.pending_job == 0; };
  // Drives the engine until it has neither a communication state nor a pending job, with a limit
  // of 60 × 60 × 1000 = 3,600,000 ms; ended is false if it stopped short of idle.
  const bool ended = DriveEngine(*engine_, clock_, SleepUntilSteady, idle, 60LL * 60 * 1000);
  // A lost port has said so itself.
  if (engine.port_lost) return false;
  if (!engine.failure.empty()) {
    // The monitor line of the check that failed, without its direction mark.
    const size_t text = engine.failure.find_first_not_of("<>!? ");
    std::cerr << "kestronctl: no valid answer: "
              << (text == std::string::npos ? engine.failure : engine.failure.substr(text)) << '\n';
  }
  if (!ended) std::cerr << "kestronctl: the engine stopped before the job ended\n";
  // Success needs all three: the engine reached idle, no check failed, and the UI showed no new
  // error during the job.
  return ended && engine.failure.empty() && ui_.ErrorCount() == errors;
}

std::string Session::Identify() {
  // The job's own result is not used; the identified type decides whether the device answered.
  RunJob(job::kCheckDevice);
  const std::string& type = engine_->IdentifiedType();
  // A type of "@" from the engine counts as no answer and becomes the empty string.
  return type == "@" ? std::string() : type;
}

bool LoadLibraryDescription(ProgramState& state, UserInterface& ui, const std::string& library,
                            std::string_view type) {
  // A type the library cannot turn into a file path is refused with a message.
  const auto base = LibraryPath(library, type);
  if (!base) {
    std::cerr << "kestronctl: " << RefusedTypeNameMessage(state.messages, type) << '\n';
    return false;
  }
  // coded is true when every file of the coded form exists, and it tells LoadDeviceType which form
  // to read.
  const bool coded = RequiredFilesExist(RequiredFilesOf(library, type, true));
  return LoadDeviceType(state, ui, *base, coded) == LoadOutcome::Loaded;
}

int Session::IdentifyAndLoad(const std::string& library, std::string& type) {
  type = Identify();
  // When the device did not answer, type stays empty and the code comes from FailureCode.
  if (type.empty()) return FailureCode();
  return LoadLibraryDescription(*state_, ui_, library, type) ? 0 : kExitFile;
}

int Session::FailureCode() const {
  // kExitPortLost when the engine lost the port, otherwise kExitFailed.
  return state_->engine.port_lost ? kExitPortLost : kExitFailed;
}

}  // namespace kestron::ctl
