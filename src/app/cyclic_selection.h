#pragma once
// The ticked items of the cyclic request menu, and what the time dialog
// makes of them while it is open: the device clock is read as often as the
// line allows, so the on-line query stops and the device time query runs.

#include <functional>

namespace kestron {

struct CyclicSelection {
  bool device_time = false;  // "&Device time"
  bool online = false;       // "&On-line data"
  bool param_set = false;    // the parameter set query
  bool Any() const { return device_time || online || param_set; }
};

// Reads and writes the items where they live (the main window's menu).
struct CyclicSelectionAccess {
  std::function<CyclicSelection()> get;
  std::function<void(CyclicSelection)> set;
};

// The selection while the time dialog is open; the parameter set query
// keeps its state.
constexpr CyclicSelection TimeDialogSelection(CyclicSelection current) {
  return {true, false, current.param_set};
}

}  // namespace kestron
