/*
 * Turns the folder dialog's mode number into a FolderMode and gives, for each mode, the dialog's
 * texts, the folder it opens on and the setting that "Ok" writes. A caller converts the number
 * with FolderModeFromNumber first, then passes the mode to the other three functions.
 */
#include "app/folder_modes.h"

namespace kestron {

std::optional<FolderMode> FolderModeFromNumber(int mode) {
  // Only 0 to 3 name a mode, since the cast relies on the enum values being those numbers; 4 or -1
  // give no mode.
  if (mode < 0 || mode > 3) return std::nullopt;
  return static_cast<FolderMode>(mode);
}

FolderModeTexts FolderModeTextsOf(FolderMode mode) {
  switch (mode) {
    case FolderMode::DeviceDirectory:
      return {"Device directory", "  Current device directory:", "Device Directory"};
    case FolderMode::Documentation:
      // The empty setting tells the dialog that this folder goes back to the caller instead of
      // into the settings.
      return {"Documentation directory", "  Current documentation directory:", ""};
    case FolderMode::EventFiles:
      return {"Event files directory", "Current event files directory:", "Event Directory"};
    case FolderMode::ParameterFiles:
      return {"Parameter files directory", "Current parameter files directory:",
              "Param Directory"};
  }
  // Reached only by a value outside the four enumerators; such a value gets empty texts.
  return {};
}

std::string FolderOfMode(const Settings& settings, FolderMode mode) {
  switch (mode) {
    case FolderMode::DeviceDirectory:
      return settings.device_directory;
    case FolderMode::EventFiles:
      return settings.event_directory;
    case FolderMode::ParameterFiles:
      return settings.param_directory;
    case FolderMode::Documentation:
      break;
  }
  // Documentation keeps no folder of its own, so the dialog opens on the parameter files
  // directory.
  return settings.param_directory;
}

bool ApplyFolderChoice(Settings& settings, FolderMode mode, const std::string& folder) {
  switch (mode) {
    case FolderMode::DeviceDirectory:
      settings.device_directory = folder;
      return true;
    case FolderMode::EventFiles:
      settings.event_directory = folder;
      return true;
    case FolderMode::ParameterFiles:
      settings.param_directory = folder;
      return true;
    case FolderMode::Documentation:
      // Nothing is stored here; the caller takes the chosen folder itself.
      return false;
  }
  return false;
}

}  // namespace kestron
