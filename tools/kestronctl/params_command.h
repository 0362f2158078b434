#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/program_state.h"
#include "app/user_interface.h"
#include "kestronctl/scan_command.h"

namespace kestron::ctl {

struct ParamsOptions {
  std::string verb;  // get, show or set
  std::string file;  // -o for get, -i for set
  std::string info;  // the parameter file's description text
  std::string devices;  // the device library
};

// kestronctl params get|show|set: exit 0 when the exchange succeeded, 1 when
// the device did not answer or refused, 3 when the port did not open, 4 when
// the description or the file could not be used, 5 when the port went away.
int RunParams(const LinkOptions& link, const ParamsOptions& params);

}  // namespace kestron::ctl
