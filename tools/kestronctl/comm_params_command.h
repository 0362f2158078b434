#pragma once
// kestronctl comm-params get|set: the device's own communication settings.

#include <string>
#include <vector>

#include "kestronctl/scan_command.h"

namespace kestron::ctl {

// words: "get", or "set" followed by FIELD=VALUE pairs.
int RunCommParams(const std::vector<std::string>& words, const LinkOptions& options);

}  // namespace kestron::ctl
