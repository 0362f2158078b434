#pragma once
// The command engine: owns the open port while communication is allowed and
// runs one job at a time, one step per timer tick (break, pause, write, wait,
// validate, handle, cool down). It starts no thread: whoever drives it calls
// Tick() every IntervalMs() while TimerRunning().

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "app/program_state.h"
#include "app/user_interface.h"
#include "link/answer_validation.h"
#include "link/handler_table.h"
#include "link/my_ser_com.h"

namespace kestron {

// Job numbers of the engine.
namespace job {
inline constexpr uint8_t kIdle = 0;
inline constexpr uint8_t kOnlineData = 1;
inline constexpr uint8_t kGetParameters = 2;
inline constexpr uint8_t kDeviceTime = 3;
inline constexpr uint8_t kSetTime = 4;
inline constexpr uint8_t kTimeAck = 5;
inline constexpr uint8_t kScanStart = 6;
inline constexpr uint8_t kSetParameters = 8;
inline constexpr uint8_t kParameterEcho = 9;
inline constexpr uint8_t kEvaluationAck = 10;
inline constexpr uint8_t kCommandAck = 12;
inline constexpr uint8_t kScanStep = 19;
inline constexpr uint8_t kGenericWait = 20;
inline constexpr uint8_t kRenameAck = 22;
inline constexpr uint8_t kCoolDown = 25;
inline constexpr uint8_t kPasswordAck = 30;
inline constexpr uint8_t kCheckDevice = 31;
inline constexpr uint8_t kCheckDeviceWait = 32;
inline constexpr uint8_t kResetWait = 34;
inline constexpr uint8_t kBroadcastTime = 35;
inline constexpr uint8_t kBroadcastFrame = 36;
inline constexpr uint8_t kParamSetInfo = 37;
inline constexpr uint8_t kCommParamsAck = 41;
inline constexpr uint8_t kDeviceFiles = 44;
inline constexpr uint8_t kDocumentationReader = 45;
}  // namespace job

class TCommThread {
 public:
  // Resets the job slots, opens the port and, when it opened, starts the
  // engine timer at 55 ms. PortOpen() tells whether the engine can run.
  TCommThread(ProgramState& state, TMySerCom& port, UserInterface& ui,
              const HandlerTable& handlers);
  ~TCommThread();
  TCommThread(const TCommThread&) = delete;
  TCommThread& operator=(const TCommThread&) = delete;

  bool PortOpen() const { return state_.engine.port_open; }
  // The port went away under the engine: it was closed and the engine stopped.
  bool PortWasLost() const { return state_.engine.port_lost; }
  // True while a tick runs (a handler may be letting the window system run).
  bool InTick() const { return in_tick_; }

  // One timer tick. A tick that arrives while another one runs (a handler
  // that lets the window system process messages) is ignored.
  void Tick();
  int IntervalMs() const { return interval_ms_; }
  bool TimerRunning() const { return timer_running_; }

  // Closes the port and opens it again at another speed.
  void Newbaud(uint32_t baud);

  // Ends a device scan that runs or waits to run (job 6 or 19), as its last
  // pass would end it. Anything else the engine does is left alone.
  void StopScan();

  // Reads what the port holds into RxBuffer (at most the read buffer's size).
  void SerComRxChar(int count);

  // Shows a message with the engine timer stopped.
  MsgAnswer ShowMessage(std::string_view text, MsgKind kind, MsgButtons buttons = MsgButtons::Ok);

  // A fatal outcome: the engine goes idle, the message is shown and the main
  // window is asked to close (the program then ends through its normal close).
  void CloseProgram(std::string_view message);

  // Starts sending a request frame to (station, device); the send steps run
  // on the following ticks.
  void StartRequest(uint8_t station, uint8_t device, uint8_t function);

  // An answer failed a check of its handler: logs the monitor line and keeps
  // it as the reason the job failed.
  void RejectAnswer(std::string line);

  // Writes a data frame to the port and counts the bytes sent.
  void WriteCounted(std::span<const uint8_t> bytes);

  // Clears the receive side and sets the answer time-out for a new wait.
  void ResetReceive(uint16_t tick_limit);

  uint16_t IdentificationTickLimit() const;

  ProgramState& State() { return state_; }
  TMySerCom& Port() { return port_; }
  UserInterface& Ui() { return ui_; }

  // Name and type name of the last identification ("@" after a failed one);
  // a rename changes the name.
  const std::string& IdentifiedName() const { return state_.identified.name; }
  const std::string& IdentifiedType() const { return state_.identified.type_name; }

 private:
  void TickBody();
  // Closes a port that went away, stops the engine and says so once.
  void PortLost();
  void SendStep();
  void RunJob();
  bool RunSendJob(uint8_t job_number);
  void SendJob(uint8_t function, const std::string& line);
  std::string AddressText() const;
  std::string AddressText(uint8_t device) const;

  // Waiting for answers.
  void GenericWait(bool reset_ack);
  void AckWait(uint8_t job_number, uint16_t expected);
  void ParameterEchoWait();
  void EvaluationAckWait();
  void CheckDeviceWait();
  void MoveNewBytes();
  void CountIdle(uint16_t in_count);
  void ApplyExpectedLength();
  void ValidateAndDispatch(bool reset_ack);
  void CallJobHandler(uint8_t job_number);
  void ErrorReport(uint8_t function);

  // Device scan.
  void ScanStart();
  void ScanStep();
  void ScanEnd();
  IdentificationAnswer ReadIdentification(uint8_t expected_device);
  void StepProgress();

  uint16_t AckExpected(uint8_t job_number) const;

  ProgramState& state_;
  TMySerCom& port_;
  UserInterface& ui_;
  const HandlerTable& handlers_;

  std::array<uint8_t, kRxBufferSize> read_buffer_{};
  uint8_t requested_function_ = 0;  // function of the request in flight
  uint8_t addressed_station_ = 0;
  uint8_t addressed_device_ = 0;
  bool auto_scan_continues_ = false;  // a later pass of a speed search
  int interval_ms_ = 55;
  bool timer_running_ = false;
  bool in_tick_ = false;
};

}  // namespace kestron
