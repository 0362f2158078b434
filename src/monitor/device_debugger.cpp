/*
 * Start takes the line from the engine by setting its state to the documentation reader job. It
 * then waits for the device's acknowledgement and the set-up answer, and only then sends the first
 * poll. After that, each Poll decodes what arrived since the previous poll and sends the next one.
 * Every failure goes through Fail, which stops the debugger, returns the line, clears the busy
 * state and shows the message.
 */
#include "monitor/device_debugger.h"

#include <array>

#include "link/comm_thread.h"
#include "link/raw_exchange.h"
#include "monitor/debugger_lines.h"

namespace kestron {
namespace {

constexpr uint8_t kDebuggerFunction = 80;
constexpr uint8_t kPollByte = 0x50;  // "P"

}  // namespace

DeviceDebugger::DeviceDebugger(TCommThread& engine) : engine_(engine), state_(engine.State()) {}

void DeviceDebugger::Fail(std::string_view message) {
  Stop();
  engine_.Ui().SetBusy(false);
  engine_.Ui().Message(message, MsgKind::Error, MsgButtons::Ok);
}

void DeviceDebugger::SendPoll() {
  const std::array<uint8_t, 1> poll{kPollByte};
  WriteRaw(engine_, poll);
  engine_.State().log.Add("> #50");
}

bool DeviceDebugger::Start(const DebugRequest& request) {
  ProgramState& state = engine_.State();
  auto& e = state.engine;
  // Refuses when already running, when the port is closed, or while the engine has a job running
  // or pending.
  if (running_ || !engine_.PortOpen() || e.comm_state != 0 || e.pending_job != 0) return false;
  request_ = request;
  running_ = true;
  e.comm_state = job::kDocumentationReader;  // the engine leaves the port alone
  const bool loop = state.link.loop_mode;
  const std::string_view failed = state.messages.Text(Msg::DebuggerSetupFailed);
  UserInterface& ui = engine_.Ui();

  ui.SetBusy(true);
  e.rx_count = 0;
  engine_.Port().PurgeIn();
  SendRawRequest(engine_, kDebuggerFunction);
  state.log.Add("> Preparing debugger...");
  const size_t ack_length = loop ? 8 : 4;
  if (WaitRawAnswer(engine_, ack_length).size() != ack_length) {
    Fail(failed);
    return false;
  }

  const auto setup = DebugSetupMessage(request_);
  WriteRaw(engine_, setup);
  state.log.Add("> Setting up debugger...");
  std::string bytes = ">";
  for (uint8_t b : setup) bytes += " " + HexByte(b);
  state.log.Add(bytes);
  const size_t echo = loop ? setup.size() : 0;
  const auto answer = WaitRawAnswer(engine_, echo + 1);
  // In loop mode the five set-up bytes come back first, so the device's answer is the byte after
  // them, and it must be 0.
  if (answer.size() != echo + 1 || answer[echo] != 0x00) {
    Fail(failed);
    return false;
  }
  SendPoll();
  ui.SetBusy(false);
  return true;
}

std::optional<std::vector<std::string>> DeviceDebugger::Poll() {
  if (!running_) return std::nullopt;
  ProgramState& state = engine_.State();
  const auto received = TakeReceived(engine_);
  const DebugReading reading = DecodeDebugReading(received, request_, state.link.loop_mode);
  switch (reading.fault) {
    // A wrong length counts as a frame error and a wrong sum as a checksum error; either one ends
    // the debugger.
    case ReadingFault::kLength:
      ++state.log.counters.frame_errors;
      Fail(state.messages.Text(Msg::DebuggerCharError));
      return std::nullopt;
    case ReadingFault::kChecksum:
      ++state.log.counters.checksum_errors;
      Fail(state.messages.Text(Msg::DebuggerChecksumError));
      return std::nullopt;
    case ReadingFault::kNone:
      break;
  }
  SendPoll();
  return reading.lines;
}

void DeviceDebugger::Stop() {
  if (!running_) return;
  running_ = false;
  auto& e = state_.engine;
  // The state is reset only while it still holds the debugger's job, so a job set in the meantime
  // is kept.
  if (e.comm_state == job::kDocumentationReader) e.comm_state = 0;
}

}  // namespace kestron
