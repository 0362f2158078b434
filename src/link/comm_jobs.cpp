// The engine's job table: what each job number does on a tick, the waits
// for answers and acknowledgements, and the error report after a failure.

#include <algorithm>

#include "app/user_interface.h"
#include "link/comm_thread.h"
#include "link/frame.h"

namespace kestron {
namespace {

// Jobs that send one request frame and then wait for a framed answer.
struct SendJobDef {
  // The comm_state value that RunJob matches.
  uint8_t job;
  // The function code sent in the request. The answer handler and the ErrorReport case are chosen
  // by the same code.
  uint8_t function;
  const char* line;
  bool with_address;  // the line continues with the station and device codes
  // When set, the busy cursor is shown from the send until ValidateAndDispatch clears it.
  bool busy_cursor;
};

// FindSendJob scans this table linearly for the first matching job. Job numbers missing from it
// fall through to the switch in RunJob. Job 8 sends function 13, whose answer runs
// OnDownloadAnnounced.
constexpr SendJobDef kSendJobs[] = {
    {1, 0, "> Getting On-Line data:  Station: ", true, false},
    {2, 1, "> Getting parameters:  Station: ", true, true},
    {3, 2, "> Getting device time:   Station: ", true, false},
    {4, 3, "> Setting device time:  Station: ", true, true},
    {8, 13, "> Setting parameters:  Station: ", true, false},
    {11, 39, "> Preparing command:  Station: ", true, false},
    {13, 16, "> Deleting analog events:  Station: ", true, false},
    {14, 17, "> Deleting digital events:  Station: ", true, false},
    {15, 11, "> Getting new dig. event:  Station: ", true, true},
    {16, 10, "> Getting all dig. events:  Station: ", true, true},
    {17, 8, "> Getting all events:  Station: ", true, true},
    {18, 9, "> Getting new events:  Station: ", true, true},
    {21, 26, "> Sending rename command:  Station: ", true, false},
    {23, 35, "> Getting one dig. event:  Station: ", true, true},
    {24, 36, "> ACK for one dig. event:  Station: ", true, false},
    {26, 14, "> Getting device password...", false, false},
    {27, 15, "> Preparing to set password...", false, false},
    {28, 24, "> Clear device password...", false, false},
    {29, 25, "> Clear counters...", false, false},
    {33, 18, "> Resetting device: Station: ", true, true},
    {37, 28, "> Getting parameter set information...", false, false},
    {38, 29, "> Setting parameter set...", false, true},
    {39, 21, "> Getting comm. param.:  Station: ", true, true},
    {40, 22, "> Setting comm. param.:  Station: ", true, true},
    {42, 81, "> Restart device:  Station: ", true, true},
    {43, 82, "> SW upload mode:  Station: ", true, true},
    {44, 83, "> Getting data from dev. Station: ", true, true},
};

// The number of leading bytes dropped from a reset answer received round a loop.
constexpr size_t kResetFrameBytes = 5;

const SendJobDef* FindSendJob(uint8_t job_number) {
  for (const auto& def : kSendJobs) {
    if (def.job == job_number) return &def;
  }
  return nullptr;
}

}  // namespace

std::string TCommThread::AddressText() const { return AddressText(state_.link.device_code); }

std::string TCommThread::AddressText(uint8_t device) const {
  return HexByte(state_.link.station_code) + "  Device: " + HexByte(device);
}

// The wait allows baud_ticks plus extra_delay idle ticks, clamped to 16 bits, and then GenericWait
// takes over on the following ticks.
void TCommThread::SendJob(uint8_t function, const std::string& line) {
  StartRequest(state_.link.station_code, state_.link.device_code, function);
  state_.log.Add(line);
  ResetReceive(static_cast<uint16_t>(
      std::min<uint64_t>(uint64_t{state_.engine.baud_ticks} + state_.link.extra_delay, 0xFFFF)));
  state_.engine.comm_state = job::kGenericWait;
}

// Returns false for job numbers not in kSendJobs, so RunJob falls back to its switch. The log and
// state side effects happen before the request goes out.
bool TCommThread::RunSendJob(uint8_t job_number) {
  const SendJobDef* def = FindSendJob(job_number);
  if (!def) return false;
  if (def->busy_cursor) ui_.SetBusy(true);
  if (job_number == 13) state_.access_log.Write(state_.messages.Text(Msg::EvaluatedEventsCleared));
  if (job_number == 14) state_.access_log.Write(state_.messages.Text(Msg::DigitalEventsCleared));
  // Until its answer passed every check, the device password is not known.
  if (job_number == 26) state_.maintenance.password_read = PasswordRead::NotYet;
  std::string line = def->line;
  if (def->with_address) line += AddressText();
  SendJob(def->function, line);
  return true;
}

// One tick of the engine: the current comm_state selects what this tick does.
void TCommThread::RunJob() {
  auto& e = state_.engine;
  const uint8_t current = e.comm_state;
  if (RunSendJob(current)) return;
  switch (current) {
    case job::kIdle:
      // A pending job starts only from idle. Its failure text is cleared so the previous job's
      // failure does not carry over.
      if (e.pending_job != 0) {
        e.comm_state = e.pending_job;
        e.pending_job = 0;
        e.failure.clear();
      }
      break;
    case job::kScanStart:
      ScanStart();
      break;
    case job::kScanStep:
      ScanStep();
      break;
    case job::kGenericWait:
      GenericWait(false);
      break;
    case job::kResetWait:
      GenericWait(true);
      break;
    case job::kTimeAck:
    case job::kCommandAck:
    case job::kRenameAck:
    case job::kPasswordAck:
    case job::kCommParamsAck:
      AckWait(current, AckExpected(current));
      break;
    case job::kParameterEcho:
      ParameterEchoWait();
      break;
    case job::kEvaluationAck:
      EvaluationAckWait();
      break;
    case job::kCheckDevice:
      ui_.SetBusy(true);
      // Function 4 is sent with the identification tick limit rather than the generic one.
      StartRequest(state_.link.station_code, state_.link.device_code, 4);
      ResetReceive(IdentificationTickLimit());
      e.comm_state = job::kCheckDeviceWait;
      break;
    case job::kCheckDeviceWait:
      CheckDeviceWait();
      break;
    case job::kBroadcastTime:
      ui_.SetBusy(true);
      // The request goes to the broadcast station and device codes. idle_ticks is reset so the
      // following job can count ticks before the time frame.
      StartRequest(kBroadcastCode, kBroadcastCode, 20);
      state_.log.Add("> Setting all devices time.");
      e.idle_ticks = 0;
      e.comm_state = job::kBroadcastFrame;
      break;
    case job::kBroadcastFrame:
      ui_.SetBusy(true);
      ++e.idle_ticks;
      // Slow links get a few more ticks before the time frame follows.
      if (state_.link.extra_delay >= 4 && e.idle_ticks < 5) break;
      CallJobHandler(job::kBroadcastFrame);
      ui_.SetBusy(false);
      break;
    default:
      break;  // jobs 7 and 45: nothing
  }
}

// The number of bytes an acknowledgement wait expects. Loop mode adds the echo of our own frame;
// for the comm parameters this depends on comm_text_length.
uint16_t TCommThread::AckExpected(uint8_t job_number) const {
  const bool loop = state_.link.loop_mode;
  switch (job_number) {
    case job::kTimeAck:
      return loop ? 11 : 1;
    case job::kCommandAck:
      return loop ? 14 : 7;
    case job::kRenameAck:
      return loop ? 44 : 1;
    case job::kPasswordAck:
      return loop ? 6 : 1;
    case job::kCommParamsAck:
      return loop ? static_cast<uint16_t>(state_.comm_text_length + 3) : 1;
    default:
      return 1;
  }
}

// Counts ticks since the port's queue count last changed; the bytes stay in the port queue. The
// count saturates at 0xFFFF.
void TCommThread::CountIdle(uint16_t in_count) {
  auto& e = state_.engine;
  if (in_count != e.last_in_count) {
    e.idle_ticks = 0;
  } else if (e.idle_ticks < 0xFFFF) {
    ++e.idle_ticks;
  }
  e.last_in_count = in_count;
}

// Unlike CountIdle, this drains the port queue into rx_buffer on every tick. Any byte received
// resets the idle count.
void TCommThread::MoveNewBytes() {
  auto& e = state_.engine;
  const int waiting = port_.InQueCount();
  if (waiting > 0) {
    e.idle_ticks = 0;
    SerComRxChar(waiting);
  } else if (e.idle_ticks < 0xFFFF) {
    ++e.idle_ticks;
  }
  // Everything waiting was moved: the next tick compares against an empty queue.
  e.last_in_count = 0;
}

// Once the bytes received so far fix the answer's length and that many have arrived, a zero tick
// limit ends the wait on this tick. The marker stops the length from being worked out again.
void TCommThread::ApplyExpectedLength() {
  auto& e = state_.engine;
  if (e.awaited_code == kAnswerCompleteMarker) return;
  const auto expected =
      ExpectedAnswerLength(e.awaited_code, std::span<const uint8_t>(e.rx_buffer.data(), e.rx_count),
                           state_.link.loop_mode, state_.block_lengths);
  if (expected && e.rx_count >= *expected) {
    e.tick_limit = 0;
    e.awaited_code = kAnswerCompleteMarker;
  }
}

void TCommThread::GenericWait(bool reset_ack) {
  auto& e = state_.engine;
  ApplyExpectedLength();
  // Until the link has been quiet for tick_limit ticks, bytes keep moving; after that the rest is
  // drained and the answer checked.
  if (e.idle_ticks < e.tick_limit) {
    MoveNewBytes();
    return;
  }
  SerComRxChar(port_.InQueCount());
  ValidateAndDispatch(reset_ack);
}

// The state becomes cool-down before validation, so a handler that sets its own comm_state
// overrides it.
void TCommThread::ValidateAndDispatch(bool reset_ack) {
  auto& e = state_.engine;
  ui_.SetBusy(false);
  e.comm_state = job::kCoolDown;
  e.cool_down = 0;
  // The reset frame is a data frame: round a loop its own five bytes come
  // back in front of the answer, which itself carries no request echo.
  bool loop = state_.link.loop_mode;
  size_t skip = 0;
  if (reset_ack && loop) {
    skip = std::min<size_t>(kResetFrameBytes, e.rx_count);
    loop = false;
  }
  // Moves the remaining bytes to the front of the buffer; when skip is 0 this changes nothing.
  std::copy(e.rx_buffer.begin() + skip, e.rx_buffer.begin() + e.rx_count, e.rx_buffer.begin());
  e.rx_count = static_cast<uint16_t>(e.rx_count - skip);
  const auto answer = ValidateFramedAnswer(std::span<const uint8_t>(e.rx_buffer.data(), e.rx_count),
                                           addressed_station_, addressed_device_, loop, state_.log);
  if (!answer.ok) {
    e.comm_state = job::kIdle;
    e.failure = answer.reason;
    ErrorReport(requested_function_);
    return;
  }
  // Handlers see the data block at the start of RxBuffer, its checksum right after it.
  const size_t kept = answer.data_offset + answer.data_count < e.rx_count ? answer.data_count + 1
                                                                          : answer.data_count;
  std::copy_n(e.rx_buffer.begin() + answer.data_offset, kept, e.rx_buffer.begin());
  // rx_count now counts the data bytes only, excluding the kept checksum.
  e.rx_count = static_cast<uint16_t>(answer.data_count);
  // Reset answers go to the kResetWait job handler; all others go by the function code in the
  // answer.
  const AnswerHandler* handler = reset_ack ? handlers_.JobHandlerFor(job::kResetWait)
                                           : handlers_.AnswerHandlerFor(answer.function);
  if (!handler) return;  // no handler: the job simply ends
  AnswerContext context{*this, answer.function,
                        std::span<const uint8_t>(e.rx_buffer.data(), e.rx_count)};
  (*handler)(context);
}

// With no handler for the job, the engine goes idle and the busy cursor is cleared.
void TCommThread::CallJobHandler(uint8_t job_number) {
  auto& e = state_.engine;
  const AnswerHandler* handler = handlers_.JobHandlerFor(job_number);
  if (!handler) {
    ui_.SetBusy(false);
    e.comm_state = job::kIdle;
    return;
  }
  AnswerContext context{*this, 0, std::span<const uint8_t>(e.rx_buffer.data(), e.rx_count)};
  (*handler)(context);
}

void TCommThread::AckWait(uint8_t job_number, uint16_t expected) {
  auto& e = state_.engine;
  const int waiting = port_.InQueCount();
  // Exactly the expected count ends the wait at once. Fewer or more bytes wait for the timeout,
  // and the handler then judges the size.
  if (waiting == expected) e.tick_limit = 0;
  if (e.idle_ticks >= e.tick_limit) {
    SerComRxChar(waiting);
    CallJobHandler(job_number);
    return;
  }
  CountIdle(static_cast<uint16_t>(waiting));
}

void TCommThread::ParameterEchoWait() {
  auto& e = state_.engine;
  ui_.ProcessMessages();
  const uint32_t block = state_.block_lengths.parameters;
  // For example, a 100-byte block means 206 bytes in loop mode and 103 otherwise. Reaching exactly
  // that count hands over without waiting for the timeout.
  const uint32_t full = state_.link.loop_mode ? 2 * block + 6 : block + 3;
  if (e.rx_count != full) {
    if (e.idle_ticks < e.tick_limit) {
      MoveNewBytes();
      if (e.rx_count != full) return;
    } else {
      SerComRxChar(port_.InQueCount());
    }
  }
  CallJobHandler(job::kParameterEcho);
}

void TCommThread::EvaluationAckWait() {
  auto& e = state_.engine;
  const int enough = state_.link.loop_mode ? 2 : 1;
  const int waiting = port_.InQueCount();
  // Here tick_limit is a countdown, not compared with idle ticks. Loop mode needs 2 bytes: our
  // 0xF0 echo and the verdict.
  if (waiting < enough && e.tick_limit > 0) {
    --e.tick_limit;
    return;
  }
  SerComRxChar(waiting);
  CallJobHandler(job::kEvaluationAck);
}

// The reaction is chosen by function code. Some cases only change state without a message, such as
// the password read failing or the cyclic set query stopping.
void TCommThread::ErrorReport(uint8_t function) {
  auto& menus = state_.menus;
  const auto& m = state_.messages;
  auto show = [this, &m](Msg id) { ShowMessage(m.Text(id), MsgKind::Error); };
  switch (function) {
    case 1:
      show(Msg::UnableToGetParameters);
      menus.download_enabled = false;
      ui_.Refresh(WindowId::Main);
      break;
    case 8:
    case 9:
    case 10:
    case 11:
      show(Msg::GettingEventsFailed);
      break;
    case 13:
      show(Msg::ParamSetCommandNoAnswer);
      break;
    case 14:
      // Function 14 is the password read that job 26 marked NotYet. A failure marks it Failed
      // without a message.
      state_.maintenance.password_read = PasswordRead::Failed;
      break;
    case 15:
      show(Msg::PasswordSetError);
      break;
    case 21:
      show(Msg::GettingCommParamsFailed);
      menus.comm_params_dialog_open = false;
      ui_.Refresh(WindowId::Main);
      break;
    case 22:
      show(Msg::SendingCommParamsFailed);
      break;
    case 24:
      show(Msg::PasswordClearError);
      break;
    case 25:
      show(Msg::CountersClearError);
      break;
    case 28: {
      // A failed parameter set query stops the cyclic one and disables its item.
      auto& sets = state_.session.parameter_sets;
      // The cyclic query and its menu item are switched off only if the query was on, so the main
      // window refreshes only then.
      if (sets.query_checked) {
        sets.query_checked = false;
        sets.query_item_enabled = false;
        ui_.Refresh(WindowId::Main);
      }
      break;
    }
    case 81:
      show(Msg::RestartFailed);
      break;
    case 82:
      show(Msg::UploadModeFailed);
      break;
    case 83:
      show(Msg::UnableToGetFileList);
      state_.engine.comm_state = job::kIdle;
      break;
    default:
      break;
  }
}

}  // namespace kestron
