/*
 * Turns a "B" answer's data into RecordingEntry values and builds the list line for each one.
 * ParseRecordingList cuts out the entries, RecordingLine picks the mark from the flags, and
 * RecordingDateText prints the stamp's bytes as two hex digits each, so BCD digits read as
 * decimal.
 */
#include "recorder/recording_list.h"

#include <algorithm>
#include <cstdio>

namespace kestron {
namespace {

std::string Hex2(uint8_t value) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

}  // namespace

std::string RecordingYear(uint8_t year_byte) {
  // For example, year byte 0x23 reads as 23, which is below 70, so the text is "2023".
  return (RecordingYearNumber(year_byte) >= 2000 ? "20" : "19") + Hex2(year_byte);
}

uint16_t RecordingYearNumber(uint8_t year_byte) {
  const int as_decimal = (year_byte >> 4) * 10 + (year_byte & 0x0F);
  // For example, 0x69 gives 69 and so 2069, while 0x70 gives 1970.
  return static_cast<uint16_t>((as_decimal < 70 ? 2000 : 1900) + as_decimal);
}

std::string RecordingDateText(const TimeStamp& stamp, unsigned language) {
  // The milliseconds are little-endian and printed without zero padding.
  const unsigned millis = stamp[0] + 256u * stamp[1];
  const std::string year = RecordingYear(stamp[5]);
  const std::string day = Hex2(stamp[6]);
  const std::string month = Hex2(stamp[7]);
  const bool day_first = language == 2 || language == 3;
  const std::string date =
      day_first ? day + "." + month + "." + year : year + "." + month + "." + day;
  return date + " " + Hex2(stamp[4]) + ":" + Hex2(stamp[3]) + ":" + Hex2(stamp[2]) + "." +
         std::to_string(millis);
}

std::string RecordingLine(uint8_t flags, const TimeStamp& stamp, unsigned language) {
  std::string mark = "  ";
  // Bit 2 wins over bit 0, so an overwritten, acknowledged entry shows "! ".
  if (flags & 0x04) {
    mark = "! ";
  } else if (flags & 0x01) {
    mark = "\xFB ";
  }
  return mark + RecordingDateText(stamp, language);
}

RecordingList ParseRecordingList(std::span<const uint8_t> data, unsigned language) {
  RecordingList list;
  if (data.empty()) return list;
  list.updated = (data[0] & 0x01) != 0;
  const size_t length = data.size();
  // The count is the length rounded to whole entries; an entry cut short at
  // the end of the answer is not read.
  const size_t rounded = length >= 2 ? (length - 2 + 5) / 10 : 0;
  const size_t whole = length >= 2 ? (length - 2) / 10 : 0;
  size_t count = std::min(rounded, whole);
  if (count > kMaxRecordings) {
    list.too_many = true;
    count = kMaxRecordings;
  }
  for (size_t k = 0; k < count; ++k) {
    const auto entry = data.subspan(2 + 10 * k, 10);
    RecordingEntry e;
    e.flags = entry[0];
    // The entry's second byte is skipped, and bytes 2 to 9 are the stamp.
    std::copy(entry.begin() + 2, entry.end(), e.stamp.begin());
    e.line = RecordingLine(e.flags, e.stamp, language);
    list.entries.push_back(std::move(e));
  }
  return list;
}

}  // namespace kestron
