#pragma once
// Where the controls window puts each control's button and caption, and how
// big the window is: 8 pixels per character of the longest caption plus
// 130 wide, 35 pixels per control plus 40 high.

#include <cstddef>

#include "device/device_model.h"

namespace kestron {

struct ControlRow {
  int button_left;
  int button_top;
  int label_left;
  int label_top;
};

// Control `index`, counted from 0 (the table holds at most 100).
ControlRow ControlRowAt(size_t index);

struct ControlWindowSize {
  int width;
  int height;  // also the most the window may grow to
};

ControlWindowSize ControlWindowSizeFor(const FixedTable<TCommand, 100>& commands);

}  // namespace kestron
