#pragma once
// The device password gate and the service mode: which actions must ask for
// the device password, how a typed answer is checked, and the weighted sum
// that stands for the service password. The desktop program and the
// command-line tool share them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/program_state.h"
#include "app/user_interface.h"

namespace kestron {

// Whether an action that changes the device (download, time setting) must
// ask for the device password first: both bytes set, no service mode, and
// not given yet in this run.
bool DevicePasswordAsked(std::array<uint8_t, 2> password, bool service_mode, bool given);

// The answer the gate accepts: second byte x 256 + first byte, in decimal.
std::string DevicePasswordText(std::array<uint8_t, 2> password);

// The bytes of a new password typed as its decimal number: one to four
// digits, each 1 to 4; nullopt for anything else.
std::optional<std::array<uint8_t, 2>> NewPasswordBytes(std::string_view text);

// Each character's code times its position (1 for the first), summed.
uint32_t ServicePasswordSum(std::string_view text);

// An empty answer never matches; otherwise the weighted sum must equal the
// stored 16-bit service password.
bool ServicePasswordMatches(std::string_view answer, uint16_t service_password);

// Runs the gate before an action that changes the device: refuses while
// the device password has not been read, asks when it must, reports a
// wrong answer, and records a right one (status panel 2). Returns whether
// the action may go on.
bool PassDevicePasswordGate(ProgramState& state, UserInterface& ui);

// The service mode item: switches the mode off when it is on; otherwise
// asks for the service password and switches it on when it matches.
void ToggleServiceMode(ProgramState& state, UserInterface& ui, uint16_t service_password);

}  // namespace kestron
