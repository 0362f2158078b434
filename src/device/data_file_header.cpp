/*
 * Builds, encodes and parses the fixed 104-byte header of data files, and judges a parsed header's
 * type name and time stamp. MakeDataFileHeader fills the text and time fields for a file about to
 * be written. EncodeDataFileHeader lays them out at fixed offsets, with 16-bit fields low byte
 * first, and ParseDataFileHeader reads the same offsets back. TypeNameMatches and HeaderTime then
 * check a parsed header: whether it names the loaded device type, and whether its stored fields
 * form a real date and time.
 */
#include "device/data_file_header.h"

#include <algorithm>

namespace kestron {
namespace {

// Only ASCII a to z change; every other byte, including those above 127, passes through unchanged,
// so the result does not depend on the C locale.
char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), UpperAscii);
  return upper;
}

// Copies at most the field's size and fills the rest with 0. A 90-byte text in the 80-byte
// description keeps its first 80 bytes and gets no terminating 0, while a 3-byte type name is
// followed by 7 zero bytes.
void PutText(std::span<uint8_t> field, std::string_view text) {
  const size_t n = std::min(field.size(), text.size());
  std::copy_n(text.begin(), n, field.begin());
  std::fill(field.begin() + static_cast<ptrdiff_t>(n), field.end(), 0);
}

// Low byte first: 0x1234 is stored as 34 then 12.
void Put16(std::span<uint8_t> bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value & 0xFF);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

uint16_t Get16(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// Stops at the first 0 or at the end of the field, so an 80-byte description that fills its field
// is read whole.
std::string GetText(std::span<const uint8_t> field) {
  const auto end = std::find(field.begin(), field.end(), uint8_t{0});
  return std::string(field.begin(), end);
}

std::string_view TrimTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12 because it indexes kDays directly; HeaderTime checks this before
// calling.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

DataFileHeader MakeDataFileHeader(std::string_view description, std::string_view type_name,
                                  const std::tm& written) {
  DataFileHeader header;
  // The description is not cut here; EncodeDataFileHeader cuts it to 80 bytes.
  header.description = description.empty()
                           ? std::string(kNoInfoDescription) + std::string(type_name)
                           : std::string(description);
  header.type_name = UpperCase(type_name);
  // std::tm counts years from 1900 and months from 0; the header stores the plain year and a
  // 1-based month. The seconds field is not set and stays 0.
  header.year = static_cast<uint16_t>(written.tm_year + 1900);
  header.day = static_cast<uint8_t>(written.tm_mday);
  header.month = static_cast<uint8_t>(written.tm_mon + 1);
  header.minute = static_cast<uint8_t>(written.tm_min);
  header.hour = static_cast<uint8_t>(written.tm_hour);
  return header;
}

std::array<uint8_t, kDataFileHeaderSize> EncodeDataFileHeader(const DataFileHeader& header) {
  // Zero-initialised, so every byte not written below, and the padding of short texts, is 0.
  std::array<uint8_t, kDataFileHeaderSize> bytes{};
  const std::span<uint8_t> all(bytes);
  PutText(all.subspan(0, kHeaderDescriptionSize), header.description);
  PutText(all.subspan(kHeaderDescriptionSize, kHeaderTypeNameSize), header.type_name);
  Put16(all, kHeaderTimeOffset, header.year);
  bytes[kHeaderTimeOffset + 2] = header.day;
  bytes[kHeaderTimeOffset + 3] = header.month;
  bytes[kHeaderTimeOffset + 4] = header.minute;
  bytes[kHeaderTimeOffset + 5] = header.hour;
  // Byte 96 is always 0; ParseDataFileHeader skips it.
  bytes[kHeaderTimeOffset + 6] = 0;
  bytes[kHeaderTimeOffset + 7] = header.second;
  Put16(all, kHeaderBlockLengthOffset, header.block_length);
  Put16(all, kHeaderRecordLengthOffset, header.record_length);
  Put16(all, kHeaderRecordCountOffset, header.record_count);
  return bytes;
}

std::optional<DataFileHeader> ParseDataFileHeader(std::span<const uint8_t> bytes) {
  // Checked before any indexing, so every offset read below, up to byte 103, lies inside the span.
  if (bytes.size() < kDataFileHeaderSize) return std::nullopt;
  DataFileHeader header;
  header.description = GetText(bytes.subspan(0, kHeaderDescriptionSize));
  header.type_name = GetText(bytes.subspan(kHeaderDescriptionSize, kHeaderTypeNameSize));
  header.year = Get16(bytes, kHeaderTimeOffset);
  header.day = bytes[kHeaderTimeOffset + 2];
  header.month = bytes[kHeaderTimeOffset + 3];
  header.minute = bytes[kHeaderTimeOffset + 4];
  header.hour = bytes[kHeaderTimeOffset + 5];
  header.second = bytes[kHeaderTimeOffset + 7];
  header.block_length = Get16(bytes, kHeaderBlockLengthOffset);
  header.record_length = Get16(bytes, kHeaderRecordLengthOffset);
  header.record_count = Get16(bytes, kHeaderRecordCountOffset);
  return header;
}

bool TypeNameMatches(std::string_view header_type_name, std::string_view loaded_type_name) {
  // Both names are cut to the 10 bytes the field holds before trailing blanks are trimmed. A
  // 12-character loaded name therefore matches a field holding its first 10 characters.
  const std::string field =
      UpperCase(TrimTrailingBlanks(header_type_name.substr(0, kHeaderTypeNameSize)));
  const std::string loaded =
      UpperCase(TrimTrailingBlanks(loaded_type_name.substr(0, kHeaderTypeNameSize)));
  // An empty loaded name never matches, not even an empty field.
  return !loaded.empty() && field == loaded;
}

std::optional<std::tm> HeaderTime(const DataFileHeader& header) {
  // An all-zero header fails here, because month 0 is out of range.
  if (header.year < 1 || header.year > 9999 || header.month < 1 || header.month > 12) {
    return std::nullopt;
  }
  // The day is checked against the month, so day 29 of month 2 passes only in a leap year.
  if (header.day < 1 || header.day > DaysInMonth(header.year, header.month)) return std::nullopt;
  if (header.hour > 23 || header.minute > 59 || header.second > 59) return std::nullopt;
  // Fields not set below stay 0; the weekday and day of the year are not computed.
  std::tm time{};
  time.tm_year = header.year - 1900;
  time.tm_mon = header.month - 1;
  time.tm_mday = header.day;
  time.tm_hour = header.hour;
  time.tm_min = header.minute;
  time.tm_sec = header.second;
  return time;
}

}  // namespace kestron
