/*
 * Drives one request/answer job at a time from timer ticks that share their state through
 * state_.engine. The constructor opens the port and starts the 55 ms timer. Each Tick then either
 * handles a lost port, counts a cool-down, waits for the output queue to drain, advances a send
 * phase, or runs the current job. StartRequest only arms send phase 1, so the break, pause and
 * frame write happen on later ticks. ShowMessage and PortLost stop the timer, so no tick runs
 * while a modal message is up or after the port is gone.
 */
#include "link/comm_thread.h"

#include <algorithm>

#include "app/user_interface.h"
#include "link/frame.h"

namespace kestron {
namespace {

// ": PATH does not exist" and the like, after the port name of a failed open.
std::string PortProblemText(const PortProblem& problem, const MessageCatalogue& messages) {
  // Only used by the four fault cases that break out of the switch; Unknown and NotAssigned return
  // earlier.
  Msg reason = Msg::PortMissing;
  switch (problem.fault) {
    case PortFault::Unknown:
      return std::string();
    case PortFault::NotAssigned:
      return std::string(": ") + std::string(messages.Text(Msg::PortNotAssigned));
    case PortFault::Missing:
      reason = Msg::PortMissing;
      break;
    case PortFault::NotSerial:
      reason = Msg::PortNotSerial;
      break;
    case PortFault::Busy:
      reason = Msg::PortBusy;
      break;
    case PortFault::NoAccess:
      reason = Msg::PortNoAccess;
      break;
  }
  return ": " + problem.path + " " + std::string(messages.Text(reason));
}

}  // namespace

TCommThread::TCommThread(ProgramState& state, TMySerCom& port, UserInterface& ui,
                         const HandlerTable& handlers)
    : state_(state), port_(port), ui_(ui), handlers_(handlers) {
  auto& e = state_.engine;
  e.comm_state = 0;
  e.pending_job = 0;
  e.send_phase = 0;
  e.rx_count = 0;
  e.tick_limit = 0;
  e.cool_down = 0;
  e.port_lost = false;
  e.failure.clear();
  state_.log.Add("> Initializing the communication thread...");

  const auto& link = state_.link;
  // Port number 0 means the remote server; its baud ticks and port name differ, and it is
  // addressed by station and first device instead.
  const bool server = link.port_number == 0;
  e.baud_ticks = BaudTicksFor(link.baud, server);
  std::string port_name = "COM" + std::to_string(link.port_number);
  if (server) {
    port_name = "Tarvek32";
    port_.SetServerAddress(link.station_code, link.device_from);
  }
  port_.SetDeviceName(port_name);
  port_.SetDcomComputerName(link.dcom_computer);
  // A baud value with no matching setting opens the port at 9600.
  port_.SetBaudRate(BaudFromValue(link.baud).value_or(TBaudrates::br9600));
  if (!port_.Enabled()) port_.Open();
  e.port_open = port_.Enabled();
  if (e.port_open) {
    port_.SetRTSState(true);
    port_.SetDTRState(false);
  }
  state_.log.Add(server ? "> Port : " + port_name
                        : "> Port : " + port_name + "   Speed : " + std::to_string(link.baud) +
                              " Baud");
  // The timer runs only when the open succeeded; a failed server open shows no message.
  if (e.port_open) {
    interval_ms_ = 55;
    timer_running_ = true;
  } else if (!server) {
    ui_.Message(std::string(state_.messages.Text(Msg::PortOpenFailed)) + " (" + port_name + ")" +
                    PortProblemText(port_.OpenProblem(), state_.messages),
                MsgKind::Error, MsgButtons::Ok);
  }
}

TCommThread::~TCommThread() {
  timer_running_ = false;
  if (state_.engine.port_open) {
    state_.engine.port_open = false;
    port_.Close();
  }
  state_.log.Add("> Closing the communication thread...");
}

void TCommThread::Tick() {
  if (in_tick_ || !timer_running_) return;
  in_tick_ = true;
  TickBody();
  in_tick_ = false;
}

void TCommThread::TickBody() {
  auto& e = state_.engine;
  // Once a port is closed or lost, ticks do nothing until a new engine opens it.
  if (!e.port_open) return;
  if (port_.Lost()) {
    PortLost();
    return;
  }
  if (e.comm_state == job::kCoolDown) {
    // The cool-down ends on the 21st tick after it was entered.
    if (++e.cool_down > 20) e.comm_state = job::kIdle;
    return;
  }
  // Nothing advances while bytes still wait to go out, so a send phase never starts before the
  // previous write has left.
  if (port_.OutQueCount() > 0) return;
  if (e.send_phase != 0) {
    SendStep();
    return;
  }
  // Jobs above 44 (job 45, port handed over) are not run from the tick.
  if (e.comm_state > 44) return;
  RunJob();
}

void TCommThread::PortLost() {
  auto& e = state_.engine;
  const std::string name = port_.DeviceName();
  const std::string path = port_.Path();
  e.port_lost = true;
  e.port_open = false;
  e.comm_state = job::kIdle;
  e.pending_job = 0;
  e.send_phase = 0;
  e.failure = "! Port lost: " + name;
  timer_running_ = false;
  port_.Close();
  ui_.SetBusy(false);
  state_.log.Add(e.failure);
  // The path is added only when it says more than the name, e.g. "COM3" alone when the path is
  // empty or also "COM3".
  const std::string where = path.empty() || path == name ? name : name + ": " + path;
  ui_.Message(std::string(state_.messages.Text(Msg::PortLost)) + " (" + where + ")", MsgKind::Error,
              MsgButtons::Ok);
  ui_.Refresh(WindowId::Main);
}

void TCommThread::StartRequest(uint8_t station, uint8_t device, uint8_t function) {
  auto& e = state_.engine;
  e.tx_frame = BuildRequest(station, device, function);
  e.awaited_code = function;
  requested_function_ = function;
  addressed_station_ = station;
  addressed_device_ = device;
  // Setting the phase is all that starts the send; the next tick whose output queue is empty calls
  // SendStep.
  e.send_phase = 1;
}

void TCommThread::SendStep() {
  auto& e = state_.engine;
  const bool server = port_.IsRemoteServer();
  const int pause = BreakTickMs(state_.link.baud);
  // Non-server phases: 1 raises the break, 2 drops it and adds ExtraBreakTime to the next pause, 3
  // writes the frame, 4 returns to phase 0 so the job's wait can run. The server gets only the
  // function code in phase 1, and its later phases just count on.
  switch (e.send_phase) {
    case 1:
      if (server) {
        // The server frames the request itself: it only needs the function code.
        port_.PurgeIn();
        port_.SendFunctionCode(e.tx_frame[2]);
      } else {
        port_.PurgeOut();
        port_.SetBreakState(true);
      }
      interval_ms_ = pause;
      e.send_phase = 2;
      break;
    case 2:
      if (!server) port_.SetBreakState(false);
      interval_ms_ = pause + state_.link.extra_break_time;
      e.send_phase = 3;
      break;
    case 3:
      if (!server) {
        port_.PurgeIn();
        const int written = port_.Write(e.tx_frame.data(), static_cast<int>(e.tx_frame.size()));
        // Only the bytes the port accepted are counted and captured; a failed write adds nothing.
        if (written > 0) {
          state_.log.counters.bytes_sent += static_cast<uint32_t>(written);
          state_.log.Capture(true, std::span<const uint8_t>(e.tx_frame.data(),
                                                            static_cast<size_t>(written)));
        }
      }
      e.send_phase = 4;
      break;
    default:
      e.send_phase = 0;
      break;
  }
}

void TCommThread::RejectAnswer(std::string line) {
  state_.engine.failure = line;
  state_.log.Add(std::move(line));
}

void TCommThread::WriteCounted(std::span<const uint8_t> bytes) {
  const int written = port_.Write(bytes.data(), static_cast<int>(bytes.size()));
  if (written > 0) {
    state_.log.counters.bytes_sent += static_cast<uint32_t>(written);
    state_.log.Capture(true, bytes.first(static_cast<size_t>(written)));
  }
}

void TCommThread::ResetReceive(uint16_t tick_limit) {
  auto& e = state_.engine;
  e.rx_count = 0;
  e.tick_limit = tick_limit;
  e.idle_ticks = 0;
  e.last_in_count = 0;
}

uint16_t TCommThread::IdentificationTickLimit() const {
  // ExtraDelay x 1.7, rounded to the nearest integer, plus BaudTicks.
  const uint64_t extra = (static_cast<uint64_t>(state_.link.extra_delay) * 17 + 5) / 10;
  // Clamped so a large delay cannot wrap the 16-bit limit.
  return static_cast<uint16_t>(std::min<uint64_t>(extra + state_.engine.baud_ticks, 0xFFFF));
}

void TCommThread::SerComRxChar(int count) {
  if (count <= 0) return;
  const int wanted = std::min<int>(count, static_cast<int>(read_buffer_.size()));
  const int got = port_.Read(read_buffer_.data(), wanted);
  if (got <= 0) return;
  // Bytes are counted and captured before the overflow check, so the monitor shows them even when
  // they are discarded.
  state_.log.counters.bytes_received += static_cast<uint32_t>(got);
  state_.log.Capture(false, std::span<const uint8_t>(read_buffer_.data(), static_cast<size_t>(got)));
  auto& e = state_.engine;
  // On overflow the partial answer collected so far is dropped as well as the new bytes.
  if (e.rx_count + static_cast<size_t>(got) > kRxOverflowLimit) {
    e.rx_count = 0;
    ShowMessage(state_.messages.Text(Msg::ReceiveBufferOverflow), MsgKind::Error);
    return;
  }
  std::copy_n(read_buffer_.begin(), got, e.rx_buffer.begin() + e.rx_count);
  e.rx_count = static_cast<uint16_t>(e.rx_count + got);
}

MsgAnswer TCommThread::ShowMessage(std::string_view text, MsgKind kind, MsgButtons buttons) {
  const bool was_running = timer_running_;
  timer_running_ = false;
  const MsgAnswer answer = ui_.Message(text, kind, buttons);
  // The timer is not restarted if the port was closed or lost while the message was open.
  timer_running_ = was_running && state_.engine.port_open;
  return answer;
}

void TCommThread::CloseProgram(std::string_view message) {
  // Going idle first keeps the failed job from running again when ShowMessage restarts the timer.
  state_.engine.comm_state = job::kIdle;
  ShowMessage(message, MsgKind::Error);
  state_.close_requested = true;
  ui_.Refresh(WindowId::Main);
}

void TCommThread::Newbaud(uint32_t baud) {
  auto& e = state_.engine;
  if (!e.port_open) return;
  state_.log.Add("> New baudrate: " + std::to_string(baud));
  // The port must be closed before the speed changes; port_open then records whether the reopen
  // worked, which the scan checks before another pass.
  port_.Close();
  state_.link.baud = baud;
  e.baud_ticks = BaudTicksFor(baud, port_.IsRemoteServer());
  port_.SetBaudRate(BaudFromValue(baud).value_or(TBaudrates::br9600));
  port_.Open();
  e.port_open = port_.Enabled();
}

}  // namespace kestron
