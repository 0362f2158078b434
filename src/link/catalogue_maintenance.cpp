// Device upkeep: reading, setting and clearing the device password, clearing
// the counters, reset, rename, the communication parameter text, restart and
// software upload mode.

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "link/answer_validation.h"
#include "link/catalogue.h"
#include "link/comm_thread.h"
#include "link/frame.h"

namespace kestron {
namespace {

// The reset command never changes: length 2, F0 0F, checksum.
constexpr std::array<uint8_t, 5> kResetFrame{0x02, 0x00, 0xF0, 0x0F, 0xFF};

uint16_t AckTickLimit(const ProgramState& state, uint32_t extra) {
  return static_cast<uint16_t>(std::min<uint64_t>(
      uint64_t{state.engine.baud_ticks} + state.link.extra_delay + extra, 0xFFFF));
}

void WriteFrame(TCommThread& engine, std::span<const uint8_t> frame) { engine.WriteCounted(frame); }

// Ends an acknowledgement wait: the engine is free again.
void AckDone(TCommThread& engine) {
  engine.State().engine.comm_state = job::kIdle;
  engine.Ui().SetBusy(false);
}

void Show(TCommThread& engine, Msg message, MsgKind kind) {
  engine.ShowMessage(engine.State().messages.Text(message), kind);
}

// The one acknowledgement byte after the echo of our own frame, if any came.
std::optional<uint8_t> AckByte(std::span<const uint8_t> data, size_t echo) {
  if (data.size() <= echo) return std::nullopt;
  return data[echo];
}

// Answer to 14: the device password, two bytes that sum to 0 with the
// checksum byte after them (the data block's own checksum: a whole answer
// can sum to 0 with a header and a data block that are both wrong).
void OnPassword(AnswerContext& c) {
  auto& state = c.engine.State();
  auto& m = state.maintenance;
  const bool sums =
      c.data.size() == 2 && static_cast<uint8_t>(ByteSum(c.data) + state.engine.rx_buffer[2]) == 0;
  if (!sums) {
    m.password_read = PasswordRead::Failed;
    c.engine.RejectAnswer("< Incorrect password length");
    return;
  }
  m.device_password = {c.data[0], c.data[1]};
  m.password_read = PasswordRead::Read;
}

// Answer to 15: the device waits for the new password.
void OnPasswordPrepared(AnswerContext& c) {
  TCommThread& engine = c.engine;
  auto& state = engine.State();
  const auto& pw = state.maintenance.new_password;
  std::array<uint8_t, 5> frame{0x02, 0x00, pw[0], pw[1], 0};
  frame[4] = Checksum(std::span<const uint8_t>(frame.data(), 4));
  engine.Port().PurgeIn();
  WriteFrame(engine, frame);
  state.log.AddHexDump(">", frame);
  state.log.Add("  Sending new password.");
  state.log.Add("  Waiting for acknowledgement.");
  engine.ResetReceive(AckTickLimit(state, 1));
  state.engine.comm_state = job::kPasswordAck;
}

// Job 30: one byte 0 (after the 5-byte echo in loop mode).
void OnPasswordAck(AnswerContext& c) {
  TCommThread& engine = c.engine;
  auto& state = engine.State();
  AckDone(engine);
  const size_t echo = state.link.loop_mode ? 5 : 0;
  const auto ack = AckByte(c.data, echo);
  if (!ack) {
    state.log.Add("  Device timeout error.");
    Show(engine, Msg::PasswordSetError, MsgKind::Error);
    return;
  }
  if (c.data.size() != echo + 1 || *ack != 0x00) {
    state.log.Add("  Incorrect ACK.");
    Show(engine, Msg::PasswordSetError, MsgKind::Error);
    return;
  }
  state.log.Add("  Password ACK Ok.");
  // The device now holds the new password: the gate compares with it.
  state.maintenance.device_password = state.maintenance.new_password;
  state.maintenance.password_read = PasswordRead::Read;
  Show(engine, Msg::PasswordSet, MsgKind::Information);
}

// Answer to 24: the device password is gone.
void OnPasswordCleared(AnswerContext& c) {
  auto& state = c.engine.State();
  state.access_log.Write(state.messages.Text(Msg::DevicePasswordCleared));
  Show(c.engine, Msg::PasswordDeleted, MsgKind::Information);
  state.maintenance.device_password = {0, 0};
  state.maintenance.password_read = PasswordRead::Read;
}

// Answer to 25.
void OnCountersCleared(AnswerContext& c) {
  auto& state = c.engine.State();
  state.access_log.Write(state.messages.Text(Msg::CountersCleared));
  Show(c.engine, Msg::CountersDeleted, MsgKind::Information);
}

// Answer to 18: the device is ready for the reset command.
void OnResetAnnounced(AnswerContext& c) {
  TCommThread& engine = c.engine;
  auto& state = engine.State();
  engine.Port().PurgeIn();
  WriteFrame(engine, kResetFrame);
  engine.ResetReceive(AckTickLimit(state, 0));
  state.engine.comm_state = job::kResetWait;
}

// Job 34: the framed answer to the reset command; its first data byte 0 is success.
void OnResetAck(AnswerContext& c) {
  TCommThread& engine = c.engine;
  auto& state = engine.State();
  AckDone(engine);
  const bool ok = state.link.loop_mode || (!c.data.empty() && c.data[0] == 0x00);
  if (ok) {
    state.log.Add("< Reset ACK OK.");
    Show(engine, Msg::DeviceResetSuccessful, MsgKind::Information);
  } else {
    state.log.Add("< Reset unsuccessful.");
    Show(engine, Msg::DeviceResetFailed, MsgKind::Error);
  }
  state.access_log.Write(state.messages.Text(Msg::DeviceReset));
}

std::string PaddedName(const std::string& name) {
  std::string padded = name.substr(0, kDeviceNameLength);
  padded.resize(kDeviceNameLength, ' ');
  return padded;
}

// Answer to 26: send the new name.
void OnRenameAnnounced(AnswerContext& c) {
  TCommThread& engine = c.engine;
  auto& state = engine.State();
  const std::string name = PaddedName(state.maintenance.new_name);
  std::array<uint8_t, kDeviceNameLength + 3> frame{};
  frame[0] = 0x28;
  frame[1] = 0x00;
  std::copy(name.begin(), name.end(), frame.begin() + 2);
  frame.back() = Checksum(std::span<const uint8_t>(frame.data(), frame.size() - 1));
  WriteFrame(engine, frame);
  state.log.Add("> Renaming device:");
  state.log.AddHexDump(">", frame);
  engine.ResetReceive(AckTickLimit(state, 1));
  state.engine.comm_state = job::kRenameAck;
}

// Job 22: one byte 0 (after the 43-byte echo in loop mode); the program
// takes the new name.
void OnRenameAck(AnswerContext& c) {
  TCommThread& engine = c.engine;
  auto& state = engine.State();
  AckDone(engine);
  const size_t echo = state.link.loop_mode ? kDeviceNameLength + 3 : 0;
  const auto ack = AckByte(c.data, echo);
  if (!ack || c.data.size() != echo + 1 || *ack != 0x00) {
    // No text of its own: the device kept its old name.
    state.log.Add(ack ? "  Incorrect ACK." : "  Device timeout error.");
    Show(engine, Msg::OperationError, MsgKind::Error);
    return;
  }
  const std::string padded = PaddedName(state.maintenance.new_name);
  const auto* bytes = reinterpret_cast<const uint8_t*>(padded.data());
  state.identified.name = IdentificationName(std::span<const uint8_t>(bytes, padded.size()));
  state.maintenance.device_panel = std::string(state.messages.Text(Msg::DevicePrefix)) + padded;
  engine.Ui().Refresh(WindowId::StatusBar);
  std::string trimmed = padded;
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
  state.access_log.Write(std::string(state.messages.Text(Msg::DeviceRenamed)) + trimmed);
  Show(engine, Msg::DeviceRenamedSuccessfully, MsgKind::Information);
}

// Answer to 21: length n (1-50), then the n bytes of the text.
void OnCommParameters(AnswerContext& c) {
  TCommThread& engine = c.engine;
  auto& state = engine.State();
  const auto data = c.data;
  const size_t n = data.empty() ? 0 : data[0];
  if (n < 1 || n > kCommTextMaxLength || data.size() < n + 1) {
    state.log.Add("< Incorrect block length.");
    state.menus.comm_params_dialog_open = false;
    engine.Ui().Refresh(WindowId::Main);
    return;
  }
  auto& m = state.maintenance;
  m.comm_text.assign(data.begin() + 1, data.begin() + 1 + static_cast<std::ptrdiff_t>(n));
  ++m.comm_text_updates;
  state.log.Add("< Incoming comm. parameters");
  engine.Ui().Refresh(WindowId::Main);
}

void CommParametersNotSent(TCommThread& engine) {
  AckDone(engine);
  Show(engine, Msg::SendingCommParamsFailed, MsgKind::Error);
}

// Answer to 22: send the dialog's text as length, 0, text, checksum.
void OnCommParametersAnnounced(AnswerContext& c) {
  TCommThread& engine = c.engine;
  auto& state = engine.State();
  state.log.Add("< Ready to set up parameters.");
  const auto& text = state.maintenance.comm_text_to_send;
  if (text.empty() || text.size() > kCommTextMaxLength) {
    CommParametersNotSent(engine);  // nothing valid to send
    return;
  }
  std::vector<uint8_t> frame;
  frame.reserve(text.size() + 3);
  frame.push_back(static_cast<uint8_t>(text.size()));
  frame.push_back(0x00);
  frame.insert(frame.end(), text.begin(), text.end());
  frame.push_back(Checksum(frame));
  // The echo of the frame is the length byte, the text and two bytes more;
  // the acknowledgement byte follows it.
  state.comm_text_length = static_cast<uint16_t>(text.size() + 1);
  WriteFrame(engine, frame);
  engine.ResetReceive(AckTickLimit(state, 2));
  state.engine.comm_state = job::kCommParamsAck;
}

// Job 41: one byte, 0 when the device took the text.
void OnCommParametersAck(AnswerContext& c) {
  TCommThread& engine = c.engine;
  auto& state = engine.State();
  const size_t echo = state.link.loop_mode ? state.comm_text_length + 2u : 0u;
  const auto ack = AckByte(c.data, echo);
  if (ack) state.log.Add("< " + HexByte(*ack));
  if (!ack || *ack != 0x00) {
    CommParametersNotSent(engine);
    return;
  }
  AckDone(engine);
}

void OnRestart(AnswerContext& c) {
  Show(c.engine, Msg::RestartSuccessful, MsgKind::Information);
}

// The device now waits for its uploader: the port is closed for it when
// the protocol monitor asks so.
void OnUploadMode(AnswerContext& c) {
  Show(c.engine, Msg::UploadModeEntered, MsgKind::Information);
  auto& state = c.engine.State();
  if (state.maintenance.close_port_after_upload) {
    state.menus.pause_communication_requested = true;
    c.engine.Ui().Refresh(WindowId::Main);
  }
}

}  // namespace

void RegisterMaintenanceHandlers(HandlerTable& table) {
  table.SetAnswerHandler(14, OnPassword);
  table.SetAnswerHandler(15, OnPasswordPrepared);
  table.SetJobHandler(job::kPasswordAck, OnPasswordAck);
  table.SetAnswerHandler(24, OnPasswordCleared);
  table.SetAnswerHandler(25, OnCountersCleared);
  table.SetAnswerHandler(18, OnResetAnnounced);
  table.SetJobHandler(job::kResetWait, OnResetAck);
  table.SetAnswerHandler(26, OnRenameAnnounced);
  table.SetJobHandler(job::kRenameAck, OnRenameAck);
  table.SetAnswerHandler(21, OnCommParameters);
  table.SetAnswerHandler(22, OnCommParametersAnnounced);
  table.SetJobHandler(job::kCommParamsAck, OnCommParametersAck);
  table.SetAnswerHandler(81, OnRestart);
  table.SetAnswerHandler(82, OnUploadMode);
}

}  // namespace kestron
