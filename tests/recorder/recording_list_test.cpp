/*
 * Checks how the recorder's list answer becomes entries and display lines, and how the protocol's
 * frames and answer checks are built. ListData gives every entry the same stamp, so only the entry
 * count and the first data byte vary between cases. The stamps used below hold milliseconds as a
 * little-endian number in bytes 0 and 1, then seconds, minutes, hours, year, day and month, each
 * read as two decimal digits in hex.
 */
#include "recorder/recording_list.h"

#include <gtest/gtest.h>

#include "recorder/recorder_protocol.h"

namespace kestron {
namespace {

// A "B" answer's data: flags byte, reserved byte, 10 bytes per entry.
std::vector<uint8_t> ListData(size_t entries, uint8_t first = 0) {
  std::vector<uint8_t> data{first, 0};
  for (size_t k = 0; k < entries; ++k) {
    // The stamp is 300 ms at 09:02:45 on 12.12 of year byte 0x26.
    data.insert(data.end(), {0x00, 0x00, 0x2C, 0x01, 0x45, 0x02, 0x09, 0x26, 0x12, 0x12});
  }
  return data;
}

TEST(RecorderList, CountIsLimitedTo200WithTheWarningFlag) {
  struct Case {
    size_t entries;  // L = 2 + 10 * entries
    size_t listed;
    bool too_many;
  };
  for (const Case& c : {Case{201, 200, true}, Case{200, 200, false}, Case{0, 0, false},
                        Case{3, 3, false}}) {
    const auto data = ListData(c.entries);
    const RecordingList list = ParseRecordingList(data, 2);
    EXPECT_EQ(list.entries.size(), c.listed) << "L = " << data.size();
    EXPECT_EQ(list.too_many, c.too_many) << "L = " << data.size();
  }
}

TEST(RecorderList, EntryCutShortAtTheEndIsNotRead) {
  auto data = ListData(2);
  // 22 bytes less 4 leave 18: (18 - 2) / 10 = 1.6, and the partial entry is dropped rather than
  // read.
  data.resize(data.size() - 4);  // (L - 2) / 10 = 1.6 would round to 2
  EXPECT_EQ(ParseRecordingList(data, 2).entries.size(), 1u);
}

TEST(RecorderList, UpdatedBitComesFromTheFirstDataByte) {
  // Only bit 0 of the first data byte counts: 0x01 sets updated, 0x02 does not.
  EXPECT_TRUE(ParseRecordingList(ListData(1, 0x01), 2).updated);
  EXPECT_FALSE(ParseRecordingList(ListData(1, 0x02), 2).updated);
}

TEST(RecorderList, LinesByMarkCenturyAndLanguageOrder) {
  const TimeStamp stamp{0x2C, 0x01, 0x45, 0x02, 0x09, 0x26, 0x12, 0x11};  // 300 ms
  struct Case {
    uint8_t flags;
    uint8_t year;
    unsigned language;
    std::string line;
  };
  // Flags 0x01 mark acknowledged and 0x04 overwritten; languages 1, 4 and 5 put the year first, 2
  // and 3 the day.
  const Case cases[] = {
      {0x00, 0x26, 2, "  12.11.2026 09:02:45.300"},
      {0x01, 0x26, 3, "\xFB 12.11.2026 09:02:45.300"},
      {0x05, 0x26, 2, "! 12.11.2026 09:02:45.300"},  // overwritten wins over acknowledged
      {0x04, 0x26, 1, "! 2026.11.12 09:02:45.300"},
      {0x00, 0x69, 4, "  2069.11.12 09:02:45.300"},
      {0x00, 0x05, 5, "  2005.11.12 09:02:45.300"},
      {0x00, 0x70, 2, "  12.11.1970 09:02:45.300"},
  };
  for (const auto& c : cases) {
    TimeStamp s = stamp;
    s[5] = c.year;
    EXPECT_EQ(RecordingLine(c.flags, s, c.language), c.line);
  }
  // Milliseconds are a 16-bit number without leading zeros.
  EXPECT_EQ(RecordingDateText({0x07, 0x00, 0, 0, 0, 0x01, 0x01, 0x01}, 2), "01.01.2001 00:00:00.7");
}

TEST(RecorderProtocol, FramesAndChecks) {
  const TimeStamp stamp{1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(SelectFrame(stamp),
            (std::vector<uint8_t>{0xFF, 0xFF, 1, 2, 3, 4, 5, 6, 7, 8, static_cast<uint8_t>(-(0x1FE + 36))}));
  // 0x02 + 0x34 + 0x12 = 0x48, whose negation is 0xB8.
  EXPECT_EQ(DeleteFrame({0x34, 0x12}), (std::vector<uint8_t>{0x02, 0x00, 0x34, 0x12, 0xB8}));
  // The block number is little-endian; the header block is 0xFFFE, and 0xFE + 0xFF = 0x1FD negates
  // to 0x03.
  EXPECT_EQ(BlockRequest(kHeaderBlock), (std::array<uint8_t, 3>{0xFE, 0xFF, 0x03}));
  EXPECT_EQ(BlockRequest(2), (std::array<uint8_t, 3>{0x02, 0x00, 0xFE}));

  // Length check: header, length 1, one data byte, checksum.
  const std::vector<uint8_t> good{0, 1, 0x40, 0xBF, 1, 0, 1, 0xFE};
  ASSERT_TRUE(RecorderLengthCheck(good));
  EXPECT_EQ(RecorderLengthCheck(good)->size(), 1u);
  // The first bad frame has a correct checksum (1 + 2 = 3, negated 0xFD) but a length that
  // disagrees with the data.
  for (auto bad : {std::vector<uint8_t>{0, 1, 0x40, 0xBF, 2, 0, 1, 0xFD},  // length 2
                   std::vector<uint8_t>{0, 1, 0x40, 0xBF, 1, 0, 1, 0xFF},  // checksum
                   std::vector<uint8_t>{0, 1, 0x40, 0xBF, 0x3F}}) {       // too short
    EXPECT_FALSE(RecorderLengthCheck(bad));
  }
  // Short check: the status and the checksum before the last byte.
  EXPECT_EQ(RecorderShortCheck(std::vector<uint8_t>{0, 1, 0x44, 0xBB, 1, 0xFF, 0}), 1);
  EXPECT_FALSE(RecorderShortCheck(std::vector<uint8_t>{0, 1, 0x44, 0xBB, 1, 0xFE, 0}));
}

TEST(RecorderProtocol, LoopEchoRemoval) {
  std::vector<uint8_t> bytes(30);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
  auto select = bytes;
  ASSERT_TRUE(RemoveLoopEcho(select, EchoKind::SelectOrAcknowledge));
  EXPECT_EQ(select.size(), 15u);
  // The echo of the select frame is 15 bytes: index 4 now holds 19 = 15 + 4. An 18-byte answer
  // keeps all its bytes and still passes.
  EXPECT_EQ(select[4], 19);
  auto short_select = std::vector<uint8_t>(bytes.begin(), bytes.begin() + 18);
  ASSERT_TRUE(RemoveLoopEcho(short_select, EchoKind::SelectOrAcknowledge));
  EXPECT_EQ(short_select.size(), 18u);
  auto short_delete = std::vector<uint8_t>(bytes.begin(), bytes.begin() + 12);
  // A 12-byte answer is too short for the delete echo and is refused.
  EXPECT_FALSE(RemoveLoopEcho(short_delete, EchoKind::Delete));
  auto block = bytes;
  ASSERT_TRUE(RemoveLoopEcho(block, EchoKind::Block));
  // The block echo is 3 bytes, so the answer now starts at byte 3.
  EXPECT_EQ(block.front(), 3);
}

}  // namespace
}  // namespace kestron
