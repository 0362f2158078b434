#include "device/file_names.h"

#include <algorithm>

namespace kestron {

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAscii(x) == LowerAscii(y);
         });
}

bool ListOrderLess(std::string_view a, std::string_view b) {
  if (EqualIgnoringCase(a, b)) return a < b;
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return LowerAscii(x) < LowerAscii(y); });
}

std::string PathInDirectory(std::string_view directory, std::string_view name) {
  if (directory.empty()) return std::string(name);
  if (directory.find_first_not_of("/\\") == std::string_view::npos) return "/" + std::string(name);
  while (directory.back() == '/' || directory.back() == '\\') directory.remove_suffix(1);
  return std::string(directory) + "/" + std::string(name);
}

}  // namespace kestron
