#pragma once
// kestronctl peek (the device debugger) and docs (the documentation stored
// in the device).

#include <optional>
#include <string>
#include <vector>

#include "kestronctl/scan_command.h"

namespace kestron::ctl {

struct MonitorOptions {
  std::vector<std::string> words;  // peek: ADDRESS; docs: list|get and names
  std::optional<unsigned> count;   // --count N
  bool word = false;               // --word
  std::string map;                 // --map FILE
  std::optional<unsigned> every_ms;  // --every MS
  std::optional<unsigned> times;     // --times N
  std::string folder;                // -C FOLDER
};

// Takes an option of peek or docs at args[i] (advancing i past its value).
// False when it is none of theirs; problem says what was wrong with one.
bool TakeMonitorOption(const std::string& command, const std::vector<std::string>& args,
                       size_t& i, MonitorOptions& options, std::string& problem);

// Exit codes: 0 done, 1 the device failed or refused, 2 bad words, 3 the
// port did not open.
int RunPeek(const MonitorOptions& options, const LinkOptions& link);
int RunDocs(const MonitorOptions& options, const LinkOptions& link);

}  // namespace kestron::ctl
