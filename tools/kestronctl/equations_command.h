#pragma once

#include <string>

#include "kestronctl/scan_command.h"

namespace kestron::ctl {

struct EquationsOptions {
  std::string file;     // -i: a parameter file instead of the device
  std::string devices;  // the device library
};

// kestronctl equations show: the resources line, the legend and every
// equation in its text form, from the device or from a parameter file.
// Exit 0 when shown, 1 when the device did not answer, 3 when the port did
// not open, 4 when the description or the file could not be used or the
// device type has no equations.
int RunEquations(const LinkOptions& link, const EquationsOptions& options);

}  // namespace kestron::ctl
