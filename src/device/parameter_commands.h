#pragma once
// The menu commands "Reset parameters" and "Clear equations": each asks
// first, then changes only the values in the program (nothing is sent).

#include "app/program_state.h"
#include "app/user_interface.h"

namespace kestron {

// True when the user agreed and the values were reset.
bool ResetParametersAsked(ProgramState& state, UserInterface& ui);

// Only for descriptions with equations; true when they were cleared.
bool ClearEquationsAsked(ProgramState& state, UserInterface& ui);

}  // namespace kestron
