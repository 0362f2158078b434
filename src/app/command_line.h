#pragma once
// The program's command line: /X:value or -X:value, the letter in either
// case. Each bad argument gives its own message; the good ones still count.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/messages.h"

namespace kestron {

struct CommandLine {
  std::optional<uint32_t> baud;  // 0 = automatic speed search
  uint16_t device_code = 256;    // 256 = not given
  uint16_t station_code = 256;
  std::optional<int> port;            // 0 = the remote server, 1-9 = COM1-COM9
  std::string off_line_type;          // empty = not given
  std::vector<std::string> messages;  // in the order the user must see them
};

// Parses the arguments after the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& args,
                             const MessageCatalogue& messages);

}  // namespace kestron
