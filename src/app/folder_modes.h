#pragma once
// The folder selection dialog serves four callers; the mode sets its caption,
// its label and which setting "Ok" changes.

#include <optional>
#include <string>
#include <string_view>

#include "app/settings.h"

namespace kestron {

enum class FolderMode { DeviceDirectory = 0, Documentation = 1, EventFiles = 2, ParameterFiles = 3 };

struct FolderModeTexts {
  std::string_view caption;  // English; other languages come from the dialog's window texts
  std::string_view label;
  std::string_view setting;  // the value "Ok" writes; empty: the folder goes to the caller
};

std::optional<FolderMode> FolderModeFromNumber(int mode);
FolderModeTexts FolderModeTextsOf(FolderMode mode);

// The folder the dialog opens on for the mode.
std::string FolderOfMode(const Settings& settings, FolderMode mode);

// "Ok": the folder shown becomes the mode's setting. Returns false when the
// mode keeps no setting (the caller takes the folder itself).
bool ApplyFolderChoice(Settings& settings, FolderMode mode, const std::string& folder);

}  // namespace kestron
