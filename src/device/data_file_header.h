#pragma once
// The 104-byte header that parameter files (.PSV) and event files (.ESV,
// .DSV) begin with: a description, the device type, the time of writing and
// the lengths of the data that follows. All 16-bit fields little-endian.

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kestron {

inline constexpr size_t kDataFileHeaderSize = 104;
inline constexpr size_t kHeaderDescriptionSize = 80;  // offset 0
inline constexpr size_t kHeaderTypeNameSize = 10;     // offset 80
inline constexpr size_t kHeaderTimeOffset = 90;       // year, day, month, minute, hour, 0, seconds
inline constexpr size_t kHeaderBlockLengthOffset = 98;
inline constexpr size_t kHeaderRecordLengthOffset = 100;
inline constexpr size_t kHeaderRecordCountOffset = 102;

// Written when the user gives no description, followed by the type name.
inline constexpr std::string_view kNoInfoDescription = "< No info > ";

struct DataFileHeader {
  std::string description;  // bytes up to the first 0, at most 80
  std::string type_name;    // bytes up to the first 0, at most 10
  uint16_t year = 0;
  uint8_t day = 0;
  uint8_t month = 0;
  uint8_t minute = 0;
  uint8_t hour = 0;
  uint8_t second = 0;          // byte 97; always written as 0
  uint16_t block_length = 0;   // parameter files
  uint16_t record_length = 0;  // event files
  uint16_t record_count = 0;   // event files
};

// A header for data written now: the description, or "< No info > " and the
// type name when it is empty; the type name in upper case; the date and time
// from `written`. The lengths are left 0 for the writer to fill.
DataFileHeader MakeDataFileHeader(std::string_view description, std::string_view type_name,
                                  const std::tm& written);

// The 104 bytes; texts longer than their fields are cut, shorter ones padded
// with bytes of value 0.
std::array<uint8_t, kDataFileHeaderSize> EncodeDataFileHeader(const DataFileHeader& header);

// The header at the start of `bytes`; nullopt when fewer than 104 bytes.
std::optional<DataFileHeader> ParseDataFileHeader(std::span<const uint8_t> bytes);

// Whether a file's type field names the loaded device type: the field (up to
// its first 0, all 10 bytes, trailing blanks ignored) equals the loaded name
// cut to the 10 bytes the field holds, ignoring case.
bool TypeNameMatches(std::string_view header_type_name, std::string_view loaded_type_name);

// The time of writing; nullopt when the fields do not make a real date and
// time (the file was not written by us, or was damaged).
std::optional<std::tm> HeaderTime(const DataFileHeader& header);

}  // namespace kestron
