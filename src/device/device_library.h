#pragma once
// The device library: the folder that holds one pair of description files
// per device type. Off-line the device selection lists the types found in
// it; before a type can be chosen, both of its files must be there.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/messages.h"
#include "link/device_list.h"

namespace kestron {

// The required-files line while no entry is chosen.
inline constexpr std::string_view kNoRequiredFiles = "-------";

// The description types of the library, as the off-line list shows them.
struct DescriptionListing {
  std::vector<std::string> names;  // base names, sorted, at most DeviceList::kCapacity
  bool too_many = false;           // more files than the list holds: the rest are left out
};

// The base names (file name without its four-character extension) of the
// screen files in the directory: "*.grf" when coded, else "*.gra", the
// extension in any letter case. Letter case is ignored in the order, so the
// list is the same on every file system. Nothing when the folder cannot be read.
DescriptionListing ListDescriptions(const std::string& directory, bool coded);

// Replaces the device list with the listed types: name and type name are
// the base name (cut to the list's lengths), the display line is the base
// name in full, no device code, speed or compatibility level.
void FillOffLineList(DeviceList& list, const DescriptionListing& listing);

// The library folder plus a type or file name, one "/" between them; nothing
// for a name that would leave the folder (empty, a separator, "." or "..",
// a control byte): type names come from devices and must never point the
// loader elsewhere.
std::optional<std::string> LibraryPath(const std::string& directory, std::string_view name);

// A name from a device as printable text: bytes outside the printable ASCII
// range as \xNN, so a refused name can be shown as it came.
std::string PrintableName(std::string_view name);

// The message for a type name the guard refuses.
std::string RefusedTypeNameMessage(const MessageCatalogue& messages, std::string_view type_name);

// The two description files of a type.
struct RequiredFiles {
  std::string block_name;   // TYPE.BLK (coded) or TYPE.BLA
  std::string screen_name;  // TYPE.GRF (coded) or TYPE.GRA
  std::string block_path;   // in the library folder
  std::string screen_path;
  std::string type_name;  // as given, for the refusal message
  // False for a type name that is empty or would leave the library folder
  // (a device reports it): such a name never names files.
  bool usable_name = true;

  // As the dialog shows them: block file first.
  std::string Line() const { return block_name + ",  " + screen_name; }
};

RequiredFiles RequiredFilesOf(const std::string& directory, std::string_view type_name, bool coded);

// Both files exist (as files, not folders).
bool RequiredFilesExist(const RequiredFiles& files);

// "Unable to find ... device:" followed by both full paths, block file first;
// for a refused type name, the refusal with the name as printable text.
std::string MissingFilesMessage(const MessageCatalogue& messages, const RequiredFiles& files);

}  // namespace kestron
