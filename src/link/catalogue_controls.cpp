// Issuing a control: the prepared device gets the control's four table bytes
// and answers with its verdict.

#include "link/catalogue.h"
#include "link/comm_thread.h"
#include "link/frame.h"

namespace kestron {
namespace {

// Answer to 39: sends the selected control's 7-byte frame (length 4, 0, the three codes with the
// third as low and high byte, checksum) and waits for the verdict under kCommandAck. An index
// outside the command list returns to idle and sends nothing.
void OnCommandPrepared(AnswerContext& c) {
  TCommThread& engine = c.engine;
  auto& state = engine.State();
  const int index = state.session.selected_control;
  const auto& commands = state.device.commands;
  if (index < 0 || static_cast<size_t>(index) >= commands.Count()) {
    state.engine.comm_state = job::kIdle;  // nothing valid to issue
    return;
  }
  const TCommand& command = commands[static_cast<size_t>(index)];
  state.log.Add("< Command prepared. Executing...");
  std::array<uint8_t, 7> frame{0x04,
                               0x00,
                               command.first_code,
                               command.second_code,
                               static_cast<uint8_t>(command.third_code & 0xFF),
                               static_cast<uint8_t>(command.third_code >> 8),
                               0};
  frame[6] = Checksum(std::span<const uint8_t>(frame.data(), 6));
  // Baud ticks plus the extra delay, capped at 0xFFFF so the 16-bit limit cannot wrap.
  engine.ResetReceive(static_cast<uint16_t>(
      std::min<uint64_t>(uint64_t{state.engine.baud_ticks} + state.link.extra_delay, 0xFFFF)));
  engine.WriteCounted(frame);
  state.log.Add("  Waiting for acknowledgement.");
  state.engine.comm_state = job::kCommandAck;
}

// The engine goes idle and stops being busy before any check, so every path below leaves it free.
void OnCommandVerdict(AnswerContext& c) {
  TCommThread& engine = c.engine;
  auto& state = engine.State();
  state.engine.comm_state = job::kIdle;
  engine.Ui().SetBusy(false);
  const auto data = c.data;
  const bool loop = state.link.loop_mode;
  const auto& m = state.messages;
  // A plain verdict is 7 bytes; in loop mode the 7-byte echo of our frame comes first, giving 14
  // and moving the status byte from index 2 to 9.
  if (data.size() != (loop ? 14u : 7u)) {
    ++state.log.counters.frame_errors;
    engine.ShowMessage(m.Text(Msg::ControlNotAcknowledged), MsgKind::Error);
    state.log.Add("< Bad acknowledge.");
    return;
  }
  if (ByteSum(data) != 0) {
    ++state.log.counters.checksum_errors;
    engine.ShowMessage(m.Text(Msg::ControlBadAcknowledge), MsgKind::Error);
    state.log.Add("< Checksum error.");
    return;
  }
  const uint8_t status = data[loop ? 9 : 2];
  // Status 0xFF is an unknown command and 0x00 a forbidden one; any other value is success, and
  // only success writes the access log with the caption, empty if the selection is out of range.
  if (status == 0xFF) {
    engine.ShowMessage(m.Text(Msg::ControlUnknownCommand), MsgKind::Error);
    state.log.Add("< Unknown command.");
  } else if (status == 0x00) {
    engine.ShowMessage(m.Text(Msg::ControlForbidden), MsgKind::Error);
    state.log.Add("< Disabled command.");
  } else {
    engine.ShowMessage(m.Text(Msg::ControlSuccessful), MsgKind::Information);
    state.log.Add("< Command executed successfully.");
    const int index = state.session.selected_control;
    const std::string name =
        index >= 0 && static_cast<size_t>(index) < state.device.commands.Count()
            ? state.device.commands[static_cast<size_t>(index)].caption
            : std::string();
    state.access_log.Write(std::string(m.Text(Msg::CommandExecuted)) + " : " + name);
  }
}

}  // namespace

void RegisterControlHandlers(HandlerTable& table) {
  table.SetAnswerHandler(39, OnCommandPrepared);
  table.SetJobHandler(job::kCommandAck, OnCommandVerdict);
}

}  // namespace kestron
