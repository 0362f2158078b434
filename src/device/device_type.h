#pragma once
// Loading a device type as the program does it: hourglass while it works,
// the error in a message box, the block lengths computed afterwards.

#include <string>

#include "app/program_state.h"
#include "app/user_interface.h"
#include "device/description_loader.h"

namespace kestron {

// Returns the outcome; for LoadOutcome::Fatal and ConversionError the caller
// stops the program with StopAbnormally after the message was shown.
LoadOutcome LoadDeviceType(ProgramState& state, UserInterface& ui, const std::string& base,
                           bool coded);

// The access-log line of a program that stops on a broken description.
void WriteAbnormalTermination(ProgramState& state);

}  // namespace kestron
