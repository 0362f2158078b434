/*
 * Stores each child window's placement as integer values under kWindowsKey, named by the window's
 * prefix and a word, for example "Digital Event top". GroupOf gives the prefix and whether width
 * and height are kept. ReadWindowPlacement fills only the optional fields the store holds.
 * WriteWindowPlacement always writes the state, and writes position and size depending on the
 * state and the window.
 */
#include "app/window_placement.h"

#include <string>

#include "app/settings.h"

namespace kestron {
namespace {

struct Group {
  const char* prefix;
  bool has_width;
  bool has_height;
};

Group GroupOf(PlacedWindow window) {
  switch (window) {
    case PlacedWindow::Parameters:
      return {"Para", true, true};
    case PlacedWindow::OnLine:
      return {"On-line", true, true};
    case PlacedWindow::EvaluatedEvents:
      return {"Event", true, true};
    case PlacedWindow::DigitalEvents:
      return {"Digital Event", false, true};
    case PlacedWindow::Controls:
      return {"Control", false, false};
    case PlacedWindow::Equations:
      return {"Equation", true, true};
  }
  // Reached only for a value outside the enum, which falls back to the parameters group.
  return {"Para", true, true};
}

std::string Name(const Group& group, const char* what) {
  return std::string(group.prefix) + " " + what;
}

}  // namespace

WindowPlacement ReadWindowPlacement(const RegStore& store, PlacedWindow window) {
  const Group group = GroupOf(window);
  WindowPlacement placement;
  // A stored state out of range leaves Normal: for Controls a stored 2 (Maximised) is not
  // restored, and neither is -1 or 3 for any window.
  const int32_t max_state = window == PlacedWindow::Controls ? 1 : 2;
  if (auto state = store.ReadInteger(kWindowsKey, Name(group, "state"));
      state && *state >= 0 && *state <= max_state) {
    placement.state = static_cast<WindowState>(*state);
  }
  placement.top = store.ReadInteger(kWindowsKey, Name(group, "top"));
  placement.left = store.ReadInteger(kWindowsKey, Name(group, "left"));
  if (group.has_width) placement.width = store.ReadInteger(kWindowsKey, Name(group, "width"));
  if (group.has_height) placement.height = store.ReadInteger(kWindowsKey, Name(group, "height"));
  return placement;
}

void WriteWindowPlacement(RegStore& store, PlacedWindow window, WindowState state, int32_t top,
                          int32_t left, int32_t width, int32_t height) {
  const Group group = GroupOf(window);
  store.WriteInteger(kWindowsKey, Name(group, "state"), static_cast<int32_t>(state));
  const bool normal = state == WindowState::Normal;
  // A minimised parameters window writes only "Para state" = 1, and its old position and size
  // values are not touched. The digital events window writes top and left in any state.
  if (normal || window == PlacedWindow::DigitalEvents) {
    store.WriteInteger(kWindowsKey, Name(group, "top"), top);
    store.WriteInteger(kWindowsKey, Name(group, "left"), left);
  }
  if (!normal) return;
  if (group.has_width) store.WriteInteger(kWindowsKey, Name(group, "width"), width);
  if (group.has_height) store.WriteInteger(kWindowsKey, Name(group, "height"), height);
}

}  // namespace kestron
