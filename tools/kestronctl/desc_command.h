#pragma once

#include <string>
#include <vector>

namespace kestron::ctl {

// kestronctl desc scramble|unscramble|check ...
int RunDesc(const std::vector<std::string>& args);

}  // namespace kestron::ctl
