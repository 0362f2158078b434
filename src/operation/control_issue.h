#pragma once
// A control button's click: the device password gate, the busy check, the
// confirmation and the request of the control job. The window supplies the
// confirmation; everything else is decided here.

#include <cstddef>
#include <functional>
#include <string>

#include "app/program_state.h"
#include "app/user_interface.h"

namespace kestron {

// The job that announces and sends a control.
inline constexpr uint8_t kControlJob = 11;

// Whether a control must wait: a job is requested and not yet taken by the
// engine, or a control is still on its way (handed to the engine, waiting
// for the device to accept the announcement, or waiting for the verdict).
// The engine reads the selected control when the device accepts the
// announcement and again for the access log, so selecting another control
// meanwhile would issue or log the wrong one.
bool ControlMustWait(const EngineVars& engine);

enum class ControlClick {
  Ignored,    // off-line, or no such control
  Refused,    // the password prompt was cancelled or answered wrongly
  Busy,       // the busy message was shown
  Declined,   // "No" in the confirmation
  Requested,  // the control is selected and its job requested
};

// Shows the confirmation for a caption (description bytes); true for "Yes".
using ControlConfirmation = std::function<bool(const std::string& caption)>;

// Runs the click on control `index`. The busy check is repeated after the
// confirmation, which is modal while the engine goes on working.
ControlClick ClickControl(ProgramState& state, UserInterface& ui, size_t index,
                          const ControlConfirmation& confirm);

}  // namespace kestron
