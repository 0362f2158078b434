/*
 * Both requests ask for confirmation first. Once it is given, they write the access log and leave
 * a job number in the engine state for the engine to pick up.
 */
#include "monitor/device_control.h"

#include "app/program_state.h"
#include "app/user_interface.h"

namespace kestron {
namespace {

constexpr uint8_t kRestartJob = 42;
constexpr uint8_t kUploadModeJob = 43;
// Rounds of 50 ms the line gets after communication was resumed.
constexpr int kResumeRounds = 41;

bool Warned(ProgramState& state, UserInterface& ui) {
  return ui.Message(state.messages.Text(Msg::HaltDeviceConfirm), MsgKind::Warning,
                    MsgButtons::YesNo) == MsgAnswer::Yes;
}

}  // namespace

bool RequestDeviceRestart(ProgramState& state, UserInterface& ui) {
  if (!Warned(state, ui)) return false;
  state.access_log.Write(state.messages.Text(Msg::DeviceRestartTitle));
  state.engine.pending_job = kRestartJob;
  return true;
}

bool RequestUploadMode(ProgramState& state, UserInterface& ui, bool open_port_before,
                       const CommunicationPause& pause) {
  // The busy state is cleared on both the declined and the accepted path.
  ui.SetBusy(true);
  if (!Warned(state, ui)) {
    ui.SetBusy(false);
    return false;
  }
  // Nothing is resumed unless asked for, the paused callback is set and it reports that
  // communication is paused.
  if (open_port_before && pause.paused && pause.paused()) {
    if (pause.resume) pause.resume();
    // 41 rounds of 50 ms make 2050 ms.
    for (int round = 0; round < kResumeRounds; ++round) ui.Wait(50);
  }
  state.access_log.Write(state.messages.Text(Msg::UploadModeTitle));
  state.engine.pending_job = kUploadModeJob;
  ui.SetBusy(false);
  return true;
}

}  // namespace kestron
