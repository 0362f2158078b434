#pragma once
// What the link learns from and asks of the connected device beyond its
// parameters: parameter sets, the control to issue, event reloads.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kestron {

struct ParameterSetState {
  bool menu_enabled = false;   // the parameter-set menu
  bool query_item_enabled = false;
  bool query_checked = false;  // the cyclic parameter-set query runs
  int count = 0;               // sets the device has (items 1..count shown)
  int active = 0;              // 1-8, 0 while unknown
  bool first_answer_due = true;  // the first answer after a load sets up the menu
  int requested = 0;           // the set a switch asks for (job 38)
};

struct DeviceSession {
  ParameterSetState parameter_sets;
  int selected_control = -1;  // index into the control table for job 11
  int event_reloads = 0;      // event requests repeated in a row for a changed pointer
};

}  // namespace kestron
