#pragma once
// File names as the Windows program saw them: letter case does not count
// when files are matched or listed, and a folder and a name join with one
// separator whatever the folder setting ends in.

#include <string>
#include <string_view>

namespace kestron {

inline char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b);

// The order of a sorted list: letter case ignored, then byte order, so that
// the order is the same on every file system.
bool ListOrderLess(std::string_view a, std::string_view b);

// directory + "/" + name; trailing separators of the directory are removed
// first, a directory of separators only is the root, an empty one gives name.
std::string PathInDirectory(std::string_view directory, std::string_view name);

// The path itself when it exists; otherwise the entry of its folder whose
// name differs only in letter case ("relay1.grf" for "RELAY1.GRF"), or the
// path unchanged when there is none.
std::string ExistingPathIgnoringCase(const std::string& path);

}  // namespace kestron
