#pragma once
// Opens the desktop's own date and time settings, where the desktop has a
// tool for them. The tool runs on its own; nothing waits for it.

namespace kestron::ui {

// False when none of the known settings tools is installed or would start.
bool OpenSystemClockSettings();

}  // namespace kestron::ui
