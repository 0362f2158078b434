// Choosing the device type: the device selection dialog, the station and
// device codes, the device library folder.

#include <QFileDialog>

#include "app/ui/folder_dialog.h"
#include "app/ui/help.h"
#include "app/ui/main_window.h"
#include "app/ui/program.h"
#include "device/ui/device_selection_dialog.h"
#include "device/ui/station_codes_dialog.h"
#include "documentation/ui/documentation_dialog.h"
#include "link/job_slots.h"

namespace kestron::ui {

// Runs the choice of device type and the two other device dialogs of the Device properties menu.
// SelectDevice first asks before modified parameters are discarded, then unloads the current
// description. It opens the selection dialog with hooks that start and stop a scan and open the
// documentation dialog, then loads the chosen description. The scan and the documentation dialog
// each destroy the program's engine and create one of their own, so afterwards the engine is
// settled again: off line it is destroyed, on line it is brought to the link speed or created.
// StationCodes and DeviceDirectory each run one modal dialog.
void Tmainform::SelectDevice() {
  ProgramState& state = program_.State();
  if (state.device.loaded && state.param_state == ParamState::Modified &&
      program_.Ui().Message(state.messages.Text(Msg::ModifiedExitConfirm), MsgKind::Confirmation,
                            MsgButtons::YesNo) != MsgAnswer::Yes) {
    return;
  }
  UnloadDescription();
  DeviceSelectionHooks hooks;
  // Returning false tells the dialog the scan cannot start; the menus are refreshed on both paths
  // so they match whether an engine now exists.
  hooks.start_scan = [this, &state] {
    // The scan runs on a fresh engine at the speed the dialog chose.
    program_.DestroyEngine();
    if (!program_.CreateEngine()) {
      UpdateMenus();
      return false;
    }
    state.engine.pending_job = 6;
    UpdateMenus();
    return true;
  };
  hooks.stop_scan = [this] {
    if (TCommThread* engine = program_.Engine()) engine->StopScan();
  };
  hooks.on_help = [this](const QString& topic) {
    ShowHelp(topic, program_.State().messages.Language(), this);
  };
  hooks.on_documentation = [this, &state](const DeviceListEntry& entry) {
    // The dialog talks to the chosen device on an engine of its own.
    if (TCommThread* engine = program_.Engine()) engine->StopScan();
    program_.DestroyEngine();
    state.link.device_code = entry.device_code;
    // A zero baud in the list entry keeps the current link speed.
    if (entry.baud != 0) state.link.baud = entry.baud;
    DocumentationHooks doc_hooks;
    doc_hooks.open_engine = [this] {
      return program_.CreateEngine() ? program_.Engine() : nullptr;
    };
    doc_hooks.close_engine = [this] { program_.DestroyEngine(); };
    Tdokuw* dialog_ptr = nullptr;
    // dialog_ptr is captured by reference because the documentation dialog is built after its
    // hooks; once it is filled in below, the folder chooser opens with that dialog as its parent.
    doc_hooks.choose_folder = [&dialog_ptr] {
      return QFileDialog::getExistingDirectory(dialog_ptr);
    };
    Tdokuw documentation(program_.Context(), doc_hooks, this);
    dialog_ptr = &documentation;
    // The documentation dialog is shown only if it could reach the device.
    if (documentation.Connect()) documentation.exec();
    UpdateMenus();
  };
  Tdevselw dialog(program_.Context(), hooks, this);
  const bool chosen = dialog.Choose();
  program_.Ui().SetBusy(false);
  // Off line, the engine left behind by a scan is not kept.
  if (state.desktop.off_line) program_.DestroyEngine();
  ApplyTexts();
  if (!chosen) {
    UpdateMenus();
    return;
  }
  const bool loaded =
      LoadDescription(state.desktop.selected.base_path, state.desktop.selected.coded);
  if (loaded && !state.desktop.off_line) {
    // The chosen device answered at its own speed; a server link allocates
    // the chosen device when its port opens.
    if (!state.link.auto_baud) program_.TheSettings().baud = state.link.baud;
    // On a local port whose speed differs from the link speed, the running engine changes speed in
    // place; with no engine, or with a server link, an engine is created instead.
    TCommThread* engine = program_.Engine();
    if (engine != nullptr && !program_.Port().IsRemoteServer() &&
        program_.Port().BaudValue() != state.link.baud) {
      engine->Newbaud(state.link.baud);
    } else if (engine == nullptr || program_.Port().IsRemoteServer()) {
      program_.CreateEngine();
    }
    // The follow-up jobs are queued only if an engine actually runs after the steps above.
    if (program_.EngineRunning()) {
      RequestJob(state.engine, 2);
      state.engine.pending_job = 26;
    }
  }
  CheckSelectedPort();
  UpdateMenus();
  UpdateStatusBar();
}

void Tmainform::StationCodes() {
  Tkodform dialog(
      program_.Context(),
      [this](const QString& topic) { ShowHelp(topic, program_.State().messages.Language(), this); },
      this);
  dialog.Choose();
}

void Tmainform::DeviceDirectory() {
  Ttreeselectw dialog(program_.Context(), FolderMode::DeviceDirectory, this);
  dialog.exec();
}

}  // namespace kestron::ui
