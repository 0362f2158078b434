/*
 * Tests how router list text is read into named 16-bit entries, and how the switch frame and its
 * texts are built. An entry line holds a name field kRouterNameWidth columns wide and then four
 * hex digits, read with the high byte as the channel and the low byte as the key. A bad hex field
 * ends the reading, with an error that names that line.
 */
#include "link/router_table.h"

#include <gtest/gtest.h>

namespace kestron {
namespace {

// Name in columns 1-40, the value in 41-44.
std::string Entry(const std::string& name, const std::string& hex) {
  return name + std::string(kRouterNameWidth - name.size(), ' ') + hex;
}

TEST(RouterTable, SkipsCommentsAndReadsHexInEitherCase) {
  // Comment lines start with ';' after optional blanks, and blank lines and CRLF endings are
  // accepted. Blanks before an entry are skipped before the columns are counted, text after the
  // hex digits is ignored, and the last line needs no line end.
  const std::string text = "   ; comment after spaces " + std::string(30, 'x') + "\n" +
                           "\n" + "      \r\n" +
                           Entry("Feeder bay", "0a1F") + "\r\n" +
                           "  " + Entry("Incomer", "0A1f") + "   trailing\n" +
                           Entry("Last", "FFff");  // no line end
  const auto table = ParseRouterTable(text);
  ASSERT_FALSE(table.error) << *table.error;
  ASSERT_EQ(table.entries.size(), 3u);
  // The name keeps its blank padding up to the full field width.
  EXPECT_EQ(table.entries[0].name, std::string("Feeder bay") + std::string(30, ' '));
  EXPECT_EQ(table.entries[0].value, 0x0A1F);
  EXPECT_EQ(table.entries[1].value, 0x0A1F);  // mixed case reads as upper case
  EXPECT_EQ(table.entries[1].Channel(), 0x0A);
  EXPECT_EQ(table.entries[1].Key(), 0x1F);
  EXPECT_EQ(table.entries[2].value, 0xFFFF);
}

TEST(RouterTable, AFaultyHexFieldStopsTheReadingWithItsLine) {
  struct Case {
    std::string bad_line;
    std::string message;
  };
  const Case cases[] = {
      {Entry("Short", "01"), "Incorrect hex value: 01.  In line: 3"},
      {"Only a name", "Incorrect hex value: .  In line: 3"},
      {Entry("Not hex", "01G2"), "Incorrect hex value: 01G2.  In line: 3"},
      {Entry("Sign", "-123"), "Incorrect hex value: -123.  In line: 3"},
  };
  for (const auto& c : cases) {
    const std::string text = Entry("Good", "0102") + "\n;skip\n" + c.bad_line + "\n" +
                             Entry("Never read", "0304") + "\n";
    const auto table = ParseRouterTable(text);
    ASSERT_TRUE(table.error) << c.bad_line;
    EXPECT_EQ(*table.error, c.message);
    ASSERT_EQ(table.entries.size(), 1u);  // what came before stays in the list
  }
}

TEST(RouterTable, ThousandsOfEntriesAreRead) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += Entry("Bay " + std::to_string(i), "00AB") + "\n";
  EXPECT_EQ(ParseRouterTable(text).entries.size(), 5000u);
}

TEST(RouterTable, SwitchFrameAndItsTexts) {
  const auto frame = RouterSwitchFrame(0x0A1F);
  // Four fixed sync bytes, then the word "route", then the channel byte and the key byte.
  EXPECT_EQ(std::vector<uint8_t>(frame.begin(), frame.end()),
            (std::vector<uint8_t>{0x55, 0xAA, 0xAA, 0x55, 'r', 'o', 'u', 't', 'e', 0x0A, 0x1F}));
  // Both texts show the channel and the key as two upper-case hex digits after '#'.
  EXPECT_EQ(RouterSwitchLogLine(0x0A1F), "> Switching router to chanel: #0A   MAB key: #1F");
  EXPECT_EQ(RouterSwitchNotice(0x0A1F),
            "Direredi router kapcsoló parancs kiadva.\nCsatorna: #0A   MAB kulcs: #1F");
}

}  // namespace
}  // namespace kestron
