/*
 * Classifies a name that is to be joined to a folder path and joins it only when accepted.
 * CheckFileName decides and SafePathInDirectory builds the path, while NameRefusalReason turns a
 * refusal into text for messages.
 */
#include "device/safe_name.h"

#include "device/file_names.h"

namespace kestron {

NameRefusal CheckFileName(std::string_view name) {
  if (name.empty()) return NameRefusal::kEmpty;
  // The first refused byte decides the result, so "a/\x01" reports kSeparator. The "." and ".."
  // test runs after the loop, so "..\x01" reports kControl.
  for (char c : name) {
    auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\') return NameRefusal::kSeparator;
    if (byte < 0x20 || byte == 0x7F) return NameRefusal::kControl;
  }
  if (name == "." || name == "..") return NameRefusal::kDotDot;
  return NameRefusal::kNone;
}

std::optional<std::string> SafePathInDirectory(std::string_view directory, std::string_view name) {
  if (!IsSafeFileName(name)) return std::nullopt;
  return PathInDirectory(directory, name);
}

std::string_view NameRefusalReason(NameRefusal refusal) {
  switch (refusal) {
    case NameRefusal::kNone: return "accepted";
    case NameRefusal::kEmpty: return "is empty";
    case NameRefusal::kSeparator: return "contains a path separator";
    case NameRefusal::kDotDot: return "names a folder (\".\" or \"..\")";
    case NameRefusal::kControl: return "contains a control character";
  }
  // Reached only for a value outside the listed enumerators.
  return "refused";
}

}  // namespace kestron
