/*
 * Tests the digital event recorder code in its order of use. A block from the device is taken into
 * a DigitalEventTable whole or not at all, and each record's time is written as text.
 * ListDigitalEvents then compares each record with the one before to write change, restart and
 * page-mark lines. Further tests cover the limit on kept lines, the channel name listing, the
 * request line and the captions.
 */
#include "events/digital_events.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kestron {
namespace {

using Bytes = std::vector<uint8_t>;
using Record = std::array<uint8_t, kDigitalRecordLength>;

// Writes the low 16 bits, low byte first; higher bits are dropped.
void PutWord(Bytes& out, size_t value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// A block is the length, count and pointer words, then count records of length bytes each with
// record k filled with k + 1, then the echo word. The defaults make the echo equal the pointer.
Bytes Block(size_t length, size_t count, uint16_t pointer = 7, uint16_t echo = 7) {
  Bytes out;
  PutWord(out, length);
  PutWord(out, count);
  PutWord(out, pointer);
  for (size_t k = 0; k < count; ++k) out.insert(out.end(), length, static_cast<uint8_t>(k + 1));
  PutWord(out, echo);
  return out;
}

// The table starts with count 9 and its first record filled with 0xEE, so a rejected block is seen
// to leave both untouched. Accepted shapes have 16-byte records, at most 512 of them, in exactly 6
// + 16 × count + 2 bytes: three records make 56 bytes, so 55 is refused.
TEST(DigitalEventBlock, ShapesAreTakenOrRejectedWhole) {
  struct Case {
    const char* what;
    Bytes block;
    EventBlockStatus status;
    uint16_t count;
  };
  Bytes one_short = Block(16, 3);
  one_short.pop_back();
  const Case cases[] = {
      {"three records", Block(16, 3), EventBlockStatus::Accepted, 3},
      {"no records", Block(16, 0), EventBlockStatus::Accepted, 0},
      {"full table", Block(16, 512), EventBlockStatus::Accepted, 512},
      // A pointer that moved discards the block whole: nothing is stored.
      {"echo differs", Block(16, 3, 7, 8), EventBlockStatus::PointerChanged, 9},
      {"records of 15", Block(15, 3), EventBlockStatus::BadShape, 9},
      {"records of 17", Block(17, 3), EventBlockStatus::BadShape, 9},
      {"513 records", Block(16, 513), EventBlockStatus::BadShape, 9},
      {"a byte missing", one_short, EventBlockStatus::BadShape, 9},
      {"header only", Bytes{16, 0, 1}, EventBlockStatus::BadShape, 9},
  };
  for (const auto& c : cases) {
    auto table = std::make_unique<DigitalEventTable>();
    table->count = 9;
    table->records[0].fill(0xEE);
    const auto result = AcceptDigitalBlock(*table, c.block, false);
    EXPECT_EQ(result.status, c.status) << c.what;
    EXPECT_EQ(table->count, c.count) << c.what;
    // Only an accepted block with records writes record 0, whose bytes are then 1; an accepted
    // empty block sets the count to 0 but leaves the old bytes.
    const bool stored = c.status == EventBlockStatus::Accepted && c.count > 0;
    EXPECT_EQ(table->records[0][0], stored ? 1 : 0xEE) << c.what;
  }
}

TEST(DigitalEventBlock, TooFewMessageFollowsTheRequest) {
  EXPECT_EQ(TooFewDigitalEventsMessage(false), Msg::DigitalRecorderEmpty);
  EXPECT_EQ(TooFewDigitalEventsMessage(true), Msg::DigitalRecorderNoNewEvent);
}

// Bytes 0 and 1 hold the milliseconds, low byte first, followed by second, minute, hour, year, day
// and month. Channel c sets bit (c - 1) % 8 of byte 8 + (c - 1) / 8, so channel 10 is bit 1 of
// byte 9. The restart flag is bit 7 of byte 15, the bit channel 64 would use.
Record Snapshot(uint8_t year, uint16_t millis, std::initializer_list<int> channels_on = {},
                bool restart = false) {
  Record r{};
  r[0] = static_cast<uint8_t>(millis & 0xFF);
  r[1] = static_cast<uint8_t>(millis >> 8);
  r[2] = 0x05;  // second
  r[3] = 0x42;  // minute
  r[4] = 0x23;  // hour
  r[5] = year;
  r[6] = 0x31;  // day
  r[7] = 0x12;  // month
  for (int c : channels_on) r[8 + (c - 1) / 8] |= static_cast<uint8_t>(1 << ((c - 1) % 8));
  if (restart) r[15] |= 0x80;
  return r;
}

// The year byte prints as two hex digits, and its raw value picks the century: 0x59 and 0x5A give
// 20, so 0x5A prints 205A, while 0x60 and up give 19, so 0x90 (144) prints 1990. Language 1 puts
// the year first.
TEST(DigitalEventTime, LanguagesCenturiesAndMilliseconds) {
  struct Case {
    uint8_t year;
    uint16_t millis;
    unsigned language;
    const char* text;
  };
  const Case cases[] = {
      {0x59, 7, 2, "31.12.2059  23:42:05.007  "},   {0x60, 45, 2, "31.12.1960  23:42:05.045  "},
      {0x90, 999, 3, "31.12.1990  23:42:05.999  "},  // raw 144, not BCD 90
      {0x5A, 1, 2, "31.12.205A  23:42:05.001  "},   {0x91, 0, 2, "31.12.1991  23:42:05.000  "},
      {0x59, 7, 1, "2059.12.31  23:42:05.007  "},   {0x99, 123, 1, "1999.12.31  23:42:05.123  "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DigitalEventTimeText(Snapshot(c.year, c.millis), c.language), c.text) << c.text;
  }
}

// A model with two named channels and state texts for codes 1 and 2.
DeviceTypeModel ChannelModel() {
  // The two numbers pick the state texts for a cleared and a set bit, as the expected lines show;
  // channels[9] is channel 10.
  DeviceTypeModel model;
  model.channels[0] = {"Breaker", 1, 2};
  model.channels[9] = {"Trip L1", 1, 77};  // 77 has no text
  model.bit_texts.Add({kBitTextD, 1, "OFF"});
  model.bit_texts.Add({kBitTextD, 2, "ON"});
  return model;
}

// Fills slots from 0 and counts them.
std::unique_ptr<DigitalEventTable> TableOf(std::initializer_list<Record> records) {
  auto table = std::make_unique<DigitalEventTable>();
  for (const auto& r : records) table->records[table->count++] = r;
  return table;
}

// Record 0 is the starting state and gives no line, and record 1 equals it. Record 2 sets the
// restart flag: the restart line carries its time, and each channel change in that record follows
// with "?" and 25 blanks in place of the time. Record 3 clears channel 1 and the flag, and the
// flag clearing writes nothing. Names are padded to 45 columns before the state text, and a single
// blank line ends the list.
TEST(DigitalEventList, ChangesRestartsAndUnchangedRecords) {
  const auto model = ChannelModel();
  const MessageCatalogue messages(2);
  auto table = TableOf({Snapshot(0x24, 1), Snapshot(0x24, 2), Snapshot(0x24, 3, {1, 10}, true),
                        Snapshot(0x24, 4, {10}), Snapshot(0x24, 5, {10}, true)});
  ListDigitalEvents(*table, model, messages);
  const std::string unknown_time = "?" + std::string(25, ' ');
  const std::vector<std::string> expected = {
      // Record 1 equals record 0: no line.
      "31.12.2024  23:42:05.003  Device was restarted.",
      unknown_time + "Breaker" + std::string(38, ' ') + "ON",
      unknown_time + "Trip L1" + std::string(38, ' ') + "???",
      "31.12.2024  23:42:05.004  Breaker" + std::string(38, ' ') + "OFF",
      // Only the restart flag (channel 64's bit) differs: the restart line alone.
      "31.12.2024  23:42:05.005  Device was restarted.",
      " ",
  };
  EXPECT_EQ(table->lines, expected);
}

// A name longer than the 45 columns is kept whole, with the state text right after it.
TEST(DigitalEventList, LongChannelNamesAreNotCut) {
  auto model = ChannelModel();
  model.channels[0].name = std::string(50, 'x');
  auto table = TableOf({Snapshot(0x24, 1), Snapshot(0x24, 2, {1})});
  ListDigitalEvents(*table, model, MessageCatalogue(2));
  EXPECT_EQ(table->lines[0], "31.12.2024  23:42:05.002  " + std::string(50, 'x') + "ON");
}

TEST(DigitalEventList, PageMarkAfterEverySeventyFifthLine) {
  DeviceTypeModel model;
  // 200 records toggling channel 1: 199 lines.
  auto table = std::make_unique<DigitalEventTable>();
  // Odd records set channel 1, so each record differs from the one before; the model has no
  // channels, yet a line is still written for each change.
  for (uint16_t i = 0; i < 200; ++i) {
    table->records[i] = Snapshot(0x24, i, {});
    if (i % 2) table->records[i][8] = 1;
  }
  table->count = 200;
  ListDigitalEvents(*table, model, MessageCatalogue(2));
  const std::string mark = "---- New page at print. ----";
  std::vector<size_t> marks;
  for (size_t i = 0; i < table->lines.size(); ++i) {
    if (table->lines[i] == mark) marks.push_back(i);
  }
  // 75 lines and the mark make 76; 74 more lines make 150, then the mark.
  EXPECT_EQ(marks, (std::vector<size_t>{75, 150}));
  // 199 change lines, two page marks and the closing blank line.
  EXPECT_EQ(table->lines.size(), 199u + 2 + 1);
  EXPECT_EQ(table->lines.back(), " ");
}

// With Device as source the old line stays first; with File the list is rebuilt, leaving one
// change line and the closing blank.
TEST(DigitalEventList, FileEventsReplaceTheList) {
  auto table = TableOf({Snapshot(0x24, 1), Snapshot(0x24, 2, {1})});
  table->lines = {"old"};
  table->source = EventSource::Device;
  ListDigitalEvents(*table, ChannelModel(), MessageCatalogue(2));
  EXPECT_EQ(table->lines.front(), "old");
  table->source = EventSource::File;
  ListDigitalEvents(*table, ChannelModel(), MessageCatalogue(2));
  EXPECT_EQ(table->lines.size(), 2u);
}

// Up to 1000 lines are kept; at 1001 the list is emptied, and the flag empties it whatever its
// size.
TEST(DigitalEventList, ThousandLinesAreKept) {
  struct Case {
    size_t lines;
    bool always;
    size_t after;
  };
  const Case cases[] = {{1000, false, 1000}, {1001, false, 0}, {3, true, 0}, {3, false, 3}};
  for (const auto& c : cases) {
    DigitalEventTable table;
    table.lines.assign(c.lines, "x");
    LimitDigitalLines(table, c.always);
    EXPECT_EQ(table.lines.size(), c.after) << c.lines;
  }
}

TEST(DigitalEventList, ChannelNames) {
  auto model = ChannelModel();
  for (auto& channel : model.channels) {
    if (channel.name.empty()) channel.name = "???";
  }
  DigitalEventTable table;
  ListChannelNames(table, model, MessageCatalogue(2));
  const std::vector<std::string> expected = {
      "The names of the chanels:",
      "Breaker" + std::string(23, ' ') + "OFF/ON",
      "Trip L1" + std::string(23, ' ') + "OFF/???",
      "",
  };
  EXPECT_EQ(table.lines, expected);
  EXPECT_TRUE(table.window_exists);
  EXPECT_EQ(table.source, EventSource::None);
}

// Language 2 gives the English texts and 1 the Hungarian; the caption adds the source of the
// events in brackets.
TEST(DigitalEventList, RequestLineAndCaptions) {
  const MessageCatalogue english(2);
  const std::string line = DigitalRequestLine(0, true, english);
  EXPECT_TRUE(line.ends_with("      New events have been requested.")) << line;
  EXPECT_TRUE(DigitalRequestLine(0, false, MessageCatalogue(1))
                  .ends_with("      Az összes esemény lekérdezése megtörtént."));
  EXPECT_EQ(DigitalEventsCaption(EventSource::None, 2), "Digital events");
  EXPECT_EQ(DigitalEventsCaption(EventSource::Device, 2), "Digital events [from device]");
  EXPECT_EQ(DigitalEventsCaption(EventSource::File, 2), "Digital events [from file]");
}

}  // namespace
}  // namespace kestron
