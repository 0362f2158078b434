#pragma once
// A recording as a COMTRADE record (IEEE C37.111, the 1999 and 2013
// revisions): the configuration (.cfg) and data (.dat) files in ASCII or
// BINARY form, or for 2013 one combined .cff file.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "recorder/recording.h"

namespace kestron {

struct ComtradeOptions {
  int revision = 1999;       // 1999 or 2013
  bool binary = false;       // BINARY data instead of ASCII
  bool single_file = false;  // 2013 only: one .cff file
};

struct ComtradeFile {
  std::string extension;  // "cfg", "dat" or "cff"
  std::string content;
};

// Station and device codes name the recording device in the configuration.
std::vector<ComtradeFile> ComtradeExport(const Recording& recording,
                                         const ComtradeOptions& options, uint8_t station,
                                         uint8_t device);

// The chosen path without its extension ("/x/fault.cfg" -> "/x/fault").
std::string ComtradeBase(const std::string& path);

}  // namespace kestron
