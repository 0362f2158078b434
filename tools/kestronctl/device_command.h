#pragma once

#include <string>
#include <vector>

#include "kestronctl/scan_command.h"

namespace kestron::ctl {

// kestronctl password|counters|rename|reset|set-switch: words are what
// follows the command (e.g. {"set", "1234"}). Exit 0 when the device did it,
// 1 when it did not answer or refused, 2 for bad words, 3 when the port did
// not open.
int RunDeviceCommand(const std::string& command, const std::vector<std::string>& words,
                     const LinkOptions& link);

}  // namespace kestron::ctl
