#pragma once
// The protocol monitor's device control page: restarting the device and
// putting it into its software upload mode, each after a warning.

#include <functional>

namespace kestron {

struct ProgramState;
class UserInterface;

// After the warning answered Yes: access log "Device restart" and job 42.
// False when the user declined.
bool RequestDeviceRestart(ProgramState& state, UserInterface& ui);

// What the upload mode needs of the main window: whether communication is
// paused, and resuming it.
struct CommunicationPause {
  std::function<bool()> paused;
  std::function<void()> resume;
};

// After the warning answered Yes: resumes paused communication when asked
// to (and lets the line settle for about two seconds), then access log
// "Entering to software upload mode" and job 43.
bool RequestUploadMode(ProgramState& state, UserInterface& ui, bool open_port_before,
                       const CommunicationPause& pause);

}  // namespace kestron
