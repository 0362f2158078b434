#pragma once
// The one guard for names that come from a device or a file and become part
// of a path: a type name from the identification answer, a member name in a
// device's archive directory, a name read from a data file. Such a name must
// stay one entry of the folder it is joined to.

#include <optional>
#include <string>
#include <string_view>

namespace kestron {

enum class NameRefusal {
  kNone,
  kEmpty,
  kSeparator,  // "/" or "\"
  kDotDot,     // "." or ".." (the folder itself or its parent)
  kControl,    // NUL or another byte below 0x20, or 0x7F
};

// Why a name may not name a file in a folder, or kNone when it may.
NameRefusal CheckFileName(std::string_view name);

inline bool IsSafeFileName(std::string_view name) {
  return CheckFileName(name) == NameRefusal::kNone;
}

// directory joined with name, or nullopt when the name is refused.
std::optional<std::string> SafePathInDirectory(std::string_view directory, std::string_view name);

// A short English reason for logs and command-line messages ("contains a
// path separator").
std::string_view NameRefusalReason(NameRefusal refusal);

}  // namespace kestron
