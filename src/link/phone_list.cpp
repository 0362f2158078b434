/*
 * Reads and writes the PhoneList grid column by column: each column's file is split into lines for
 * rows 0 to 19, and is written back atomically with CR LF line endings.
 */
#include "link/phone_list.h"

#include <string_view>

#include "app/atomic_file.h"

namespace kestron {
namespace {

constexpr std::array<const char*, kPhoneColumns> kHeadings = {"Place", "Description", "Phone Nr"};
constexpr size_t kMaxCell = 255;

std::string PathIn(const std::string& folder, const char* name) {
  return folder.empty() ? std::string(name) : folder + "/" + name;
}

}  // namespace

PhoneList LoadPhoneList(const std::string& folder) {
  PhoneList list;
  for (size_t column = 0; column < kPhoneColumns; ++column) {
    // The heading is put in first so that a missing file keeps it; a file's first line, when
    // present, replaces it.
    list[0][column] = kHeadings[column];
    std::string text;
    if (!ReadWholeFile(PathIn(folder, kPhoneFiles[column]), text, 64 * 1024)) continue;
    std::string_view rest = text;
    for (size_t row = 0; row < kPhoneRows && !rest.empty(); ++row) {
      const size_t end = rest.find('\n');
      std::string_view line = rest.substr(0, end);
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
      // Drops the CR of a CR LF line ending.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      list[row][column] = std::string(line.substr(0, kMaxCell));
    }
  }
  return list;
}

bool SavePhoneList(const std::string& folder, const PhoneList& list) {
  bool ok = true;
  for (size_t column = 0; column < kPhoneColumns; ++column) {
    std::string text;
    for (size_t row = 0; row < kPhoneRows; ++row) text += list[row][column] + "\r\n";
    // Putting the write before the && makes every column be attempted even after an earlier
    // failure.
    ok = WriteFileAtomically(PathIn(folder, kPhoneFiles[column]), text) && ok;
  }
  return ok;
}

}  // namespace kestron
