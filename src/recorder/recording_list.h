#pragma once
// The device's list of recordings: the entries of the "B" answer and the
// list lines the dialog shows for them.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "recorder/recorder_protocol.h"

namespace kestron {

inline constexpr size_t kMaxRecordings = 200;

struct RecordingEntry {
  uint8_t flags = 0;  // bit 0 acknowledged, bit 2 partly overwritten
  TimeStamp stamp{};
  std::string line;  // the list line, mark first
};

struct RecordingList {
  std::vector<RecordingEntry> entries;
  bool too_many = false;  // the device named more than kMaxRecordings
  bool updated = false;   // bit 0 of the first data byte
};

// "20" or "19" and the two year digits: "20" when the year's BCD digits read
// as a number below 70.
std::string RecordingYear(uint8_t year_byte);
// The same year as a number (2069 for 0x69, 1970 for 0x70).
uint16_t RecordingYearNumber(uint8_t year_byte);

// Date and time of a stamp in the order of the language (1 Hungarian, 2
// English, 3 German, 4 Serbian, 5 Italian): day.month.year for English and
// German, year.month.day otherwise; then hour:minute:second.milliseconds.
std::string RecordingDateText(const TimeStamp& stamp, unsigned language);

// The 2-character mark ("! ", 0xFB and a blank, or two blanks) and the date.
std::string RecordingLine(uint8_t flags, const TimeStamp& stamp, unsigned language);

// The data of a "B" answer: flags byte, a reserved byte, then 10 bytes per
// recording. Only whole entries are taken, at most kMaxRecordings.
RecordingList ParseRecordingList(std::span<const uint8_t> data, unsigned language);

}  // namespace kestron
