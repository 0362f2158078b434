#pragma once

#include <string>
#include <vector>

#include "kestronctl/scan_command.h"
#include "recorder/recorder_session.h"

namespace kestron::ctl {

struct RecorderOptions {
  OutputChoice output;
  bool output_given = false;
};

// Takes a recorder option at args[i] (-o, --text, --comtrade, --rev,
// --binary, --cff), moving i past its value. False when args[i] is none;
// problem is set when it is one but wrongly given.
bool TakeRecorderOption(const std::vector<std::string>& args, size_t& i, RecorderOptions& options,
                        std::string& problem);

// kestronctl recorder list | get N (-o FILE.zav | --text FILE.txt | --comtrade BASE
// [--rev 1999|2013] [--binary] [--cff]) | delete. Exit 0 when done, 1 when
// the device has no recorder or an exchange failed, 2 for bad words, 3 when
// the port did not open.
int RunRecorder(const std::vector<std::string>& words, const RecorderOptions& recorder,
                const LinkOptions& link);

}  // namespace kestron::ctl
