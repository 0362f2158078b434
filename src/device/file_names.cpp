/*
 * Matches, orders and joins file names with ASCII letter case ignored. EqualIgnoringCase underlies
 * both ListOrderLess and the folder scan in ExistingPathIgnoringCase, which returns the first
 * directory entry whose name matches in that way.
 */
#include "device/file_names.h"

#include <algorithm>
#include <filesystem>

namespace kestron {

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAscii(x) == LowerAscii(y);
         });
}

bool ListOrderLess(std::string_view a, std::string_view b) {
  // Names equal apart from case fall back to byte order, so "A.grf" sorts before "a.grf" and the
  // order stays strict.
  if (EqualIgnoringCase(a, b)) return a < b;
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return LowerAscii(x) < LowerAscii(y); });
}

std::string PathInDirectory(std::string_view directory, std::string_view name) {
  if (directory.empty()) return std::string(name);
  // A directory made only of separators, such as "//", gives "/name" rather than being stripped to
  // nothing.
  if (directory.find_first_not_of("/\\") == std::string_view::npos) return "/" + std::string(name);
  while (directory.back() == '/' || directory.back() == '\\') directory.remove_suffix(1);
  return std::string(directory) + "/" + std::string(name);
}

std::string ExistingPathIgnoringCase(const std::string& path) {
  std::error_code error;
  if (std::filesystem::exists(path, error)) return path;
  const std::filesystem::path wanted(path);
  const std::filesystem::path folder =
      wanted.has_parent_path() ? wanted.parent_path() : std::filesystem::path(".");
  const std::string name = wanted.filename().string();
  std::filesystem::directory_iterator entries(folder, error);
  // An unreadable or missing folder leaves the path as it was given.
  if (error) return path;
  for (const auto& entry : entries) {
    if (EqualIgnoringCase(entry.path().filename().string(), name)) {
      return wanted.has_parent_path() ? entry.path().string() : entry.path().filename().string();
    }
  }
  return path;
}

}  // namespace kestron
