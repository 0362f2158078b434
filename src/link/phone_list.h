#pragma once
// The dialer's phone list: 20 rows of place, description and number, each
// column kept in its own text file, one line per row: "PLACES.PHO",
// "DESCRIP.PHO", "NUMBERS.PHO" in the working folder. Row 0 is the heading.

#include <array>
#include <string>

namespace kestron {

inline constexpr size_t kPhoneRows = 20;
inline constexpr size_t kPhoneColumns = 3;
inline constexpr std::array<const char*, kPhoneColumns> kPhoneFiles = {"PLACES.PHO", "DESCRIP.PHO",
                                                                        "NUMBERS.PHO"};

using PhoneList = std::array<std::array<std::string, kPhoneColumns>, kPhoneRows>;

// Reads the three files from the folder; a missing file leaves its column
// empty but for the heading. Lines beyond the 20th, and bytes beyond 255 in a
// line, are not read.
PhoneList LoadPhoneList(const std::string& folder);

// Writes the three files, each to a temporary name first; false when one
// could not be written (the previous file then stays as it was).
bool SavePhoneList(const std::string& folder, const PhoneList& list);

}  // namespace kestron
