#pragma once
// The device debugger's exchange: function 80 prepares the device, the
// 5-byte set-up message names the memory window, and every poll byte "P"
// brings one reading of it. The engine must be idle; while the debugger
// runs it holds the line (the engine's current job is the one that leaves
// the port alone), so no request of the engine can cut in.

#include <optional>
#include <string>
#include <vector>

#include "monitor/debugger_request.h"

namespace kestron {

class TCommThread;
struct ProgramState;

class DeviceDebugger {
 public:
  explicit DeviceDebugger(TCommThread& engine);
  ~DeviceDebugger() { Stop(); }
  DeviceDebugger(const DeviceDebugger&) = delete;
  DeviceDebugger& operator=(const DeviceDebugger&) = delete;

  // Prepares the device and sends the first poll. On failure the message is
  // shown, the line is given back and the result is false.
  bool Start(const DebugRequest& request);

  // One timer round: takes the reading that arrived and asks for the next.
  // nullopt after a failure (message shown, debugger stopped).
  std::optional<std::vector<std::string>> Poll();

  // Gives the line back to the engine. Safe after the engine is gone.
  void Stop();
  bool Running() const { return running_; }

 private:
  void Fail(std::string_view message);
  void SendPoll();

  TCommThread& engine_;
  ProgramState& state_;
  DebugRequest request_;
  bool running_ = false;
};

}  // namespace kestron
