/*
 * Checks the frame helpers: the checksum byte, the request layout, the answer length the receiver
 * waits for, the hex dump and the protocol log's size cap. The expected answer length depends on
 * the awaited function code, on loop mode and on the block lengths for functions 0 and 1. For
 * event answers it also depends on count and size fields read from the bytes already received.
 */
#include <gtest/gtest.h>

#include <vector>

#include "link/frame.h"
#include "link/protocol_log.h"

namespace kestron {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(Checksum, MakesTheCoveredBytesSumToZero) {
  const Bytes bytes{0x01, 0x02, 0x03};
  // 0x01 + 0x02 + 0x03 = 6, and 6 + 0xFA = 0x100, which is 0 modulo 256.
  EXPECT_EQ(Checksum(bytes), 0xFA);
  EXPECT_EQ(Checksum(Bytes{}), 0x00);
  EXPECT_EQ(Checksum(Bytes{0x80, 0x80}), 0x00);  // wraps modulo 256
}

TEST(RequestFrame, DeviceCodeComesBeforeStationCode) {
  struct Case {
    uint8_t station, device, function;
    std::array<uint8_t, 4> bytes;
  };
  // Each request is four bytes: device, station, function, checksum. For station 1, device 2 and
  // function 0: 0x02 + 0x01 + 0x00 + 0xFD = 0x100.
  const Case cases[] = {
      {0x01, 0x02, 0, {0x02, 0x01, 0x00, 0xFD}},
      {0xFF, 0xFF, 20, {0xFF, 0xFF, 0x14, 0xEE}},  // broadcast time
      {0x00, 0x00, 4, {0x00, 0x00, 0x04, 0xFC}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BuildRequest(c.station, c.device, c.function), c.bytes)
        << int(c.station) << "/" << int(c.device) << "/" << int(c.function);
  }
}

TEST(ExpectedAnswerLength, ByAwaitedFunction) {
  const BlockLengths lengths{30, 200};
  struct Case {
    uint8_t function;
    bool loop;
    std::optional<uint32_t> expected;
  };
  // Loop mode adds four bytes (37 becomes 41 for function 0). Functions 0 and 1 grow with the
  // block lengths 30 and 200 (37 = 7 + 30, 207 = 7 + 200). Functions 4, 20 and 99 have no known
  // length and give nullopt.
  const Case cases[] = {
      {0, false, 37},   {0, true, 41},    {1, false, 207},  {1, true, 211}, {2, false, 12},
      {14, false, 7},   {28, false, 11},  {28, true, 15},   {3, false, 4},  {13, true, 8},
      {83, false, 4},   {4, false, {}},   {20, false, {}},  {99, false, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExpectedAnswerLength(c.function, {}, c.loop, lengths), c.expected)
        << "function " << int(c.function) << (c.loop ? " loop" : "");
  }
}

TEST(ExpectedAnswerLength, EventAnswersReadCountAndSizeOnceTheyArrived) {
  const BlockLengths lengths;
  // header, count 3, size 16
  const Bytes head{0x01, 0x01, 0x08, 0xF6, 0x03, 0x00, 0x10, 0x00};
  // With seven of the eight header bytes the size field is incomplete, so no length can be given
  // yet.
  EXPECT_EQ(ExpectedAnswerLength(8, Bytes(head.begin(), head.begin() + 7), false, lengths),
            std::nullopt);
  // The count sits at offset 4 and the size at offset 6, low byte first: 3 events of 16 bytes plus
  // 13 bytes of frame.
  EXPECT_EQ(ExpectedAnswerLength(8, head, false, lengths), 13u + 3 * 16);
  // In loop mode the echo comes first and the fields move by four.
  Bytes looped{0x01, 0x01, 0x0A, 0xF4};
  looped.insert(looped.end(), head.begin(), head.end());
  EXPECT_EQ(ExpectedAnswerLength(10, looped, true, lengths), 13u + 3 * 16 + 4);
  // Count and size at their maximum do not overflow.
  const Bytes huge{0, 0, 9, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  // 65535 * 65535 = 4294836225, and adding 13 still fits in uint32_t.
  EXPECT_EQ(ExpectedAnswerLength(9, huge, false, lengths), 13u + 65535u * 65535u);
}

TEST(HexDump, TwelveBytesALineAndNoEmptyLastLine) {
  Bytes bytes(25);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(0xA0 + i);
  // 25 bytes at twelve per line split as 12, 12 and 1. The last line holds 0xA0 + 24 = 0xB8.
  const auto lines = HexDumpLines("<", bytes);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "< #A0 #A1 #A2 #A3 #A4 #A5 #A6 #A7 #A8 #A9 #AA #AB");
  EXPECT_EQ(lines[2], "< #B8");
  // Exactly twelve bytes give one line, with no empty line after it.
  EXPECT_TRUE(HexDumpLines("<", Bytes(12, 0)).size() == 1);
  EXPECT_TRUE(HexDumpLines(">", {}).empty());
}

TEST(ProtocolLog, KeepsLinesOnlyWhileOnAndClearsPastAThousand) {
  ProtocolLog log;
  // A disabled log drops what is added.
  log.Add("> off");
  EXPECT_TRUE(log.Lines().empty());
  log.SetEnabled(true);
  for (int i = 0; i < 1000; ++i) log.Add("line " + std::to_string(i));
  EXPECT_EQ(log.Lines().size(), 1000u);
  // The thousand-and-first line clears the log before it is added, so only it remains.
  log.Add("newest");
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0], "newest");
}

}  // namespace
}  // namespace kestron
