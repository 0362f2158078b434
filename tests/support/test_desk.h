#pragma once
// What a window works with, for window tests: a fresh program state, the
// settings and their store, a scripted user interface whose redraw requests
// reach the refresh hub, and the context that bundles them.

#include <memory>

#include "app/program_state.h"
#include "app/reg_store.h"
#include "app/settings.h"
#include "app/ui/desktop_context.h"
#include "app/ui/refresh_hub.h"
#include "support/scripted_ui.h"

namespace kestron::testing {

struct TestDesk {
  TestDesk() {
    ui.on_refresh = [this](WindowId window) { hub.Refresh(window); };
  }
  TestDesk(const TestDesk&) = delete;
  TestDesk& operator=(const TestDesk&) = delete;

  std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
  Settings settings;
  RegStore store;
  kestron::ui::RefreshHub hub;
  ScriptedUi ui;
  kestron::ui::DesktopContext ctx{*state, settings, store, ui, hub};
};

}  // namespace kestron::testing
