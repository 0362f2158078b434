#pragma once
// One connection of kestronctl: the program state, the port, the engine and
// its handlers, driven on the real clock.

#include <memory>
#include <string>
#include <string_view>

#include "app/clock.h"
#include "app/program_state.h"
#include "kestronctl/console_ui.h"
#include "kestronctl/scan_command.h"
#include "link/comm_thread.h"
#include "link/handler_table.h"
#include "link/posix_serial.h"
#include "link/remote_client.h"

namespace kestron::ctl {

// Loads the description of a device type (named by a device or a file) from
// the library folder, coded pair first; false, with the reason on standard
// error, when the name cannot name a file there or nothing loads.
bool LoadLibraryDescription(ProgramState& state, UserInterface& ui, const std::string& library,
                            std::string_view type);

class Session {
 public:
  explicit Session(const LinkOptions& options);
  ~Session();

  // Creates the engine; false when the port did not open (or the server's
  // secret could not be read).
  bool Start();
  // Runs one job on the real clock until the engine is idle again. False
  // when the job failed (an answer rejected, an error shown, the port lost);
  // the reason is then on standard error.
  bool RunJob(uint8_t job_number);
  // Identifies the addressed device; its type name, or "" when it did not answer.
  std::string Identify();
  // Identifies the device and loads the description its type names from the
  // library folder. 0 when loaded (type holds the name), else the exit code:
  // the failure's code when the device did not answer, 4 a type name the guard refuses or a description that did
  // not load; the reason is on standard error.
  int IdentifyAndLoad(const std::string& library, std::string& type);
  // The exit code of a failed job: the port lost, or the device failed.
  int FailureCode() const;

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
