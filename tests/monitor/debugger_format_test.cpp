// The debugger's set-up message, reading lengths, result lines and the
// numbers its boxes take.

#include <gtest/gtest.h>

#include <vector>

#include "monitor/debugger_lines.h"
#include "monitor/debugger_request.h"

namespace kestron {
namespace {

using Bytes = std::vector<uint8_t>;

// Each case pairs a request (address, item count, words or bytes) with its five-byte set-up
// message and with the reply length without and with loop mode.
TEST(DebuggerRequest, SetupMessageAndReadingLength) {
  struct Case {
    DebugRequest request;
    std::array<uint8_t, 5> setup;
    size_t length;
    size_t loop_length;
  };
  // Each length is the item bytes plus one: two words give 2 × 2 + 1 = 5, and sixteen words give
  // 33. Loop mode adds one more byte, the echo of the poll seen in the reading test below.
  const Case cases[] = {
      {{0x8000, 2, true}, {0x00, 0x80, 0x02, 0x10, 0x6E}, 5, 6},
      {{0x8000, 1, false}, {0x00, 0x80, 0x01, 0x08, 0x77}, 2, 3},
      {{0x12FF, 16, false}, {0xFF, 0x12, 0x10, 0x08, 0xD7}, 17, 18},
      {{0xFFFE, 16, true}, {0xFE, 0xFF, 0x10, 0x10, 0xE3}, 33, 34},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DebugSetupMessage(c.request), c.setup) << c.request.address;
    EXPECT_EQ(DebugReadingLength(c.request, false), c.length);
    EXPECT_EQ(DebugReadingLength(c.request, true), c.loop_length);
  }
}

TEST(DebuggerRequest, NumbersOfTheAddressBox) {
  // A leading $ or 0x means hex in either letter case, plain digits are decimal, and blanks around
  // the number are allowed.
  EXPECT_EQ(ParseDebuggerNumber("$8000"), 0x8000u);
  EXPECT_EQ(ParseDebuggerNumber("$ffFE"), 0xFFFEu);
  EXPECT_EQ(ParseDebuggerNumber(" 32768 "), 32768u);
  EXPECT_EQ(ParseDebuggerNumber("0x10"), 16u);
  // Rejected inputs are an empty text, a bare $, a trailing h, a blank inside the number, a sign,
  // a non-hex digit and a value too large.
  for (const char* bad : {"", "$", "8000h", "$80 00", "-1", "$G1", "99999999999"}) {
    EXPECT_FALSE(ParseDebuggerNumber(bad).has_value()) << bad;
  }
  EXPECT_TRUE(IsDebugItemCount(16));
  EXPECT_FALSE(IsDebugItemCount(3));
}

TEST(DebuggerLines, WordAndByteLinesCharacterForCharacter) {
  // A word line shows hex, unsigned and signed decimal in padded columns; a byte line adds a
  // character column.
  EXPECT_EQ(DebugWordLine(0xFFFE), "#FFFE   65534   -2");
  EXPECT_EQ(DebugWordLine(0x0001), "#0001   1       1");
  EXPECT_EQ(DebugByteLine(0x41), "#41   65    65    A");
  // 13 and 20 show as a dot, while 21 and 0xF9 show as the byte itself.
  EXPECT_EQ(DebugByteLine(0x0D), "#0D   13    13    .");
  EXPECT_EQ(DebugByteLine(0xF9), "#F9   249   -7    \xF9");
  EXPECT_EQ(DebugByteLine(20), "#14   20    20    .");
  EXPECT_EQ(DebugByteLine(21), "#15   21    21    \x15");
}

TEST(DebuggerLines, ReadingsAreCheckedBeforeTheyAreShown) {
  const DebugRequest words{0x8000, 2, true};
  const DebugRequest bytes{0x8000, 2, false};
  struct Case {
    const char* what;
    DebugRequest request;
    bool loop;
    Bytes received;
    ReadingFault fault;
    std::vector<std::string> lines;
  };
  // Words arrive low byte first. A reading of any length other than the expected one gives
  // kLength, a wrong last byte gives kChecksum, and a faulty reading yields no lines.
  const Case cases[] = {
      {"two words, low byte first", words, false, {0xFE, 0xFF, 0x01, 0x00, 0x02}, ReadingFault::kNone,
       {"#FFFE   65534   -2", "#0001   1       1"}},
      {"loop: the poll's echo first", bytes, true, {0x50, 0x41, 0x0D, 0xB2}, ReadingFault::kNone,
       {"#41   65    65    A", "#0D   13    13    ."}},
      {"one byte short", words, false, {0xFE, 0xFF, 0x01, 0x02}, ReadingFault::kLength, {}},
      {"one byte too many", bytes, false, {0x41, 0x0D, 0xB2, 0x00}, ReadingFault::kLength, {}},
      {"nothing", bytes, false, {}, ReadingFault::kLength, {}},
      {"wrong check byte", bytes, false, {0x41, 0x0D, 0xB3}, ReadingFault::kChecksum, {}},
  };
  for (const Case& c : cases) {
    const DebugReading reading = DecodeDebugReading(c.received, c.request, c.loop);
    EXPECT_EQ(reading.fault, c.fault) << c.what;
    EXPECT_EQ(reading.lines, c.lines) << c.what;
  }
}

}  // namespace
}  // namespace kestron
