#pragma once
// What every window of the desktop program works with: the process-wide
// state, the settings and their store, the user interface and the redraw
// hub. One object, created at start, passed by reference.

#include "app/program_state.h"
#include "app/reg_store.h"
#include "app/settings.h"
#include "app/ui/refresh_hub.h"
#include "app/user_interface.h"

namespace kestron::ui {

struct DesktopContext {
  ProgramState& state;
  Settings& settings;
  RegStore& store;
  UserInterface& ui;
  RefreshHub& refresh;

  unsigned Language() const { return state.messages.Language(); }
  std::string_view Text(Msg id) const { return state.messages.Text(id); }
};

}  // namespace kestron::ui
