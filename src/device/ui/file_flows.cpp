/*
 * Runs the save and open commands for parameter and event files. Each command first checks that
 * data file commands are enabled and that the kind is ready, then shows the matching dialog
 * modally. Only an accepted dialog leads on: its path, plus the description for a save, goes to
 * the writer or the loader.
 */
#include "device/ui/file_flows.h"

#include "app/ui/desktop_context.h"
#include "device/data_file_commands.h"
#include "device/ui/file_open_dialog.h"
#include "device/ui/file_save_dialog.h"

namespace kestron::ui {

bool SaveDataFile(DesktopContext& context, DataFileKind kind, QWidget* parent) {
  ProgramState& state = context.state;
  if (!DataFileCommandsEnabled(state) || !ReadyToSave(state, context.ui, kind)) return false;
  TfileSaveW dialog(context, kind, parent);
  if (kind == DataFileKind::Parameters) {
    // Only parameter saves pre-fill the name, with the last parameter file name held in the
    // desktop state; event saves start with an empty name.
    dialog.SetName(QString::fromStdString(state.desktop.last_parameter_file));
  }
  if (dialog.exec() != QDialog::Accepted) return false;
  return SaveDataFileTo(state, context.ui, kind, dialog.FilePath(), dialog.Description());
}

bool OpenDataFile(DesktopContext& context, DataFileKind kind, QWidget* parent) {
  ProgramState& state = context.state;
  if (!DataFileCommandsEnabled(state) || !ReadyToOpen(state, context.ui, kind)) return false;
  TfileLoadw dialog(context, kind, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  return LoadDataFileFrom(state, context.ui, kind, dialog.FilePath());
}

}  // namespace kestron::ui
