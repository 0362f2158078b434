#pragma once
// One connection of kestronctl: the program state, the port, the engine and
// its handlers, driven on the real clock.

#include <memory>

#include "app/clock.h"
#include "app/program_state.h"
#include "kestronctl/console_ui.h"
#include "kestronctl/scan_command.h"
#include "link/comm_thread.h"
#include "link/handler_table.h"
#include "link/posix_serial.h"
#include "link/remote_client.h"

namespace kestron::ctl {

class Session {
 public:
  explicit Session(const LinkOptions& options);
  ~Session();

  // Creates the engine; false when the port did not open (or the server's
  // secret could not be read).
  bool Start();
  // Runs one job on the real clock until the engine is idle again.
  bool RunJob(uint8_t job_number);
  // Identifies the addressed device; its type name, or "" when it did not answer.
  std::string Identify();

  ProgramState& State() { return *state_; }
  TCommThread& Engine() { return *engine_; }
  ConsoleUi& Ui() { return ui_; }

 private:
  LinkOptions options_;
  ConsoleUi ui_;
  PortMap map_;
  PosixSerialOpener opener_;
  std::unique_ptr<SocketServerConnector> connector_;
  std::string secret_error_;
  bool dialed_ = false;
  SteadyClock clock_;
  std::unique_ptr<ProgramState> state_;
  HandlerTable handlers_;
  std::unique_ptr<TMySerCom> port_;
  std::unique_ptr<TCommThread> engine_;
};

}  // namespace kestron::ctl
