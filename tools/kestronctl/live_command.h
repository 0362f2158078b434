#pragma once

#include <string>
#include <vector>

#include "kestronctl/scan_command.h"

namespace kestron::ctl {

// kestronctl online | events all|new | digital all|new: the device's live
// values and events as the windows show them, computed with the device's own
// parameters. Exit 0 when the device answered, 1 otherwise, 2 for bad words,
// 3 when the port did not open, 4 when the description could not be loaded,
// 5 when the port went away.
int RunLiveCommand(const std::string& command, const std::vector<std::string>& words,
                   const LinkOptions& link, const std::string& devices);

}  // namespace kestron::ctl
