#pragma once

namespace kestron::ctl {

// Prints the settings the program will use: value, type and where it came from.
int RunSettings();

}  // namespace kestron::ctl
