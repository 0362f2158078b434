/*
 * Decides a control button's click by running the off-line, password, busy, index and confirmation
 * checks in that order. Only when all pass is the control stored as selected and its job requested
 * with the busy indicator on. ControlMustWait reads the engine variables to tell whether an
 * earlier control is still in progress.
 */
#include "operation/control_issue.h"

#include "link/comm_thread.h"
#include "link/job_slots.h"
#include "link/password_gate.h"

namespace kestron {
namespace {

// Function code of the control announcement.
constexpr uint8_t kControlAnnounceFunction = 39;

bool ShowBusy(ProgramState& state, UserInterface& ui) {
  if (!ControlMustWait(state.engine)) return false;
  ui.Message(state.messages.Text(Msg::CommBusy), MsgKind::Warning, MsgButtons::Ok);
  return true;
}

}  // namespace

bool ControlMustWait(const EngineVars& engine) {
  // A control job requested but not taken, or one pending, blocks a new click.
  if (engine.job_request != 0 || engine.pending_job == kControlJob) return true;
  if (engine.comm_state == kControlJob || engine.comm_state == job::kCommandAck) return true;
  // A generic wait counts only when the awaited code is the control announcement's function code.
  return engine.comm_state == job::kGenericWait && engine.awaited_code == kControlAnnounceFunction;
}

ControlClick ClickControl(ProgramState& state, UserInterface& ui, size_t index,
                          const ControlConfirmation& confirm) {
  if (state.desktop.off_line) return ControlClick::Ignored;
  if (!PassDevicePasswordGate(state, ui)) return ControlClick::Refused;
  if (ShowBusy(state, ui)) return ControlClick::Busy;
  if (index >= state.device.commands.Count()) return ControlClick::Ignored;
  if (!confirm(state.device.commands[index].caption)) return ControlClick::Declined;
  if (ShowBusy(state, ui)) return ControlClick::Busy;
  // The selection changes only after the second busy check, so it cannot change while the engine
  // still reads it.
  state.session.selected_control = static_cast<int>(index);
  RequestJob(state.engine, kControlJob);
  ui.SetBusy(true);
  return ControlClick::Requested;
}

}  // namespace kestron
