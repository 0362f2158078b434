/*
 * Wraps LoadDescription with the busy indicator and the error box, and keeps the program's block
 * lengths in step with the loaded model.
 */
#include "device/device_type.h"

#include "device/block_lengths.h"

namespace kestron {

LoadOutcome LoadDeviceType(ProgramState& state, UserInterface& ui, const std::string& base,
                           bool coded) {
  ui.SetBusy(true);
  const auto result = LoadDescription(state.device, base, coded, state.messages);
  ui.SetBusy(false);
  if (!result.Ok()) {
    ui.Message(result.message, MsgKind::Error, MsgButtons::Ok);
    // On failure the block lengths are reset, so none computed for a previous type outlive it; the
    // program is not stopped here.
    state.block_lengths = {};
    return result.outcome;
  }
  state.block_lengths.parameters = static_cast<uint16_t>(ParameterBlockLength(state.device));
  state.block_lengths.online = static_cast<uint16_t>(OnlineBlockLength(state.device));
  ui.ProcessMessages();
  return LoadOutcome::Loaded;
}

void WriteAbnormalTermination(ProgramState& state) {
  state.access_log.Write(std::string(state.messages.Text(Msg::ProgramStopped)) +
                         " (abnormal termination)");
}

}  // namespace kestron
