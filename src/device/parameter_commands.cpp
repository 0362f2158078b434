/*
 * Runs the two overwrite commands. Each asks a yes/no question whose default is No, changes the
 * values only on Yes, marks the parameters modified and refreshes the windows that show them.
 */
#include "device/parameter_commands.h"

#include "device/parameter_block.h"

namespace kestron {
namespace {

// The questions before values are overwritten: Enter keeps them (No).
bool Agreed(ProgramState& state, UserInterface& ui, Msg question) {
  return ui.Message(state.messages.Text(question), MsgKind::Confirmation, MsgButtons::YesNo,
                    MsgAnswer::No) == MsgAnswer::Yes;
}

}  // namespace

bool ResetParametersAsked(ProgramState& state, UserInterface& ui) {
  if (!Agreed(state, ui, Msg::ResetAllParametersConfirm)) return false;
  ResetParameters(state.device);
  state.param_state = ParamState::Modified;
  ui.Refresh(WindowId::Parameters);
  // The equations window needs refreshing too, because ResetParameters also clears the "T" texts.
  if (state.device.equations) ui.Refresh(WindowId::Equations);
  return true;
}

bool ClearEquationsAsked(ProgramState& state, UserInterface& ui) {
  if (!state.device.equations || !Agreed(state, ui, Msg::ResetEquationsConfirm)) return false;
  ClearEquations(state.device);
  state.param_state = ParamState::Modified;
  ui.Refresh(WindowId::Equations);
  return true;
}

}  // namespace kestron
