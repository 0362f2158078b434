#pragma once
// What the desktop program knows about the device type in use and how it
// runs, beside the state the link shares: the selected type, the off-line
// mode, whether the codes came from the command line.

#include <cstdint>
#include <string>

namespace kestron {

struct SelectedDevice {
  std::string base_path;     // device directory + "/" + type name, no extension
  std::string type_name;     // written into file headers
  std::string display_name;  // "Device: " + this in the status bar
  uint8_t comp_level = 0;    // of the chosen device while its type stays loaded
  bool coded = true;         // loaded from the coded pair (no hints then)
};

struct DesktopSession {
  SelectedDevice selected;
  bool off_line = false;
  bool station_codes_fixed = false;  // parameter-starting mode (command-line codes)
  bool communication_paused = false;
  // The parameter file read last, without extension: the save dialog's name.
  std::string last_parameter_file;
};

}  // namespace kestron
