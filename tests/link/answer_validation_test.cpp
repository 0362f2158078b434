/*
 * Checks the answer validators of the link layer against hand-built frames and simulator
 * identification answers. It reads the outcome from the returned result and from the exact lines
 * and error counters of a ProtocolLog. Framed answers are tested for timeout, length, checksum,
 * sender and, in loop mode, the echoed request in front. Identification answers are also tested
 * for station, device and function codes, and an echo in front of them sets or clears the loop
 * flag passed by reference. The last test covers how a device name is trimmed, cut and padded for
 * display.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/answer_validation.h"
#include "link/frame.h"
#include "sim/sim_bus.h"

namespace kestron {
namespace {

using Bytes = std::vector<uint8_t>;

// Appends the data and its Checksum only when there is data, so an empty vector gives just the
// BuildRequest header.
Bytes Framed(uint8_t station, uint8_t device, uint8_t function, const Bytes& data) {
  const auto header = BuildRequest(station, device, function);
  Bytes out(header.begin(), header.end());
  if (!data.empty()) {
    out.insert(out.end(), data.begin(), data.end());
    out.push_back(Checksum(data));
  }
  return out;
}

// Asks the simulator for a complete identification answer with the given name, type, compatibility
// level and addresses; the remaining configuration values are fixed.
Bytes Ident(const std::string& name, const std::string& type, uint8_t level = 1,
            uint8_t station = 1, uint8_t device = 2) {
  return sim::IdentificationAnswerOf({station, device, name, type, level, 9600, {}, 1});
}

// Logging is switched on so the validators write their lines. Has needs a whole-line match, not a
// substring.
struct LogFixture : ::testing::Test {
  LogFixture() { log.SetEnabled(true); }
  bool Has(const std::string& line) const {
    for (const auto& l : log.Lines()) {
      if (l == line) return true;
    }
    return false;
  }
  ProtocolLog log;
};

using FramedAnswerTest = LogFixture;

TEST_F(FramedAnswerTest, FailuresLogTheirLineAndCountTheirError) {
  struct Case {
    const char* what;
    Bytes answer;
    bool loop;
    const char* line;
    bool checksum_error;
  };
  Bytes sum_one = Framed(1, 2, 0, {0x02, 0x00, 0x10, 0x20});
  // With data present the last byte is the checksum, so raising it by one makes the sum wrong.
  sum_one.back() = static_cast<uint8_t>(sum_one.back() + 1);
  Bytes echo_then_other_code = Framed(1, 2, 1, {});
  const Bytes real = Framed(1, 2, 2, {0x05});
  // An echo with function code 1 comes before an answer with code 2, so in loop mode the codes
  // disagree.
  echo_then_other_code.insert(echo_then_other_code.end(), real.begin(), real.end());
  const Case cases[] = {
      {"nothing", {}, false, "< Device timeout error!", false},
      {"three bytes", {0x02, 0x01, 0x00}, false, "< Message too short!", false},
      {"sum of one", sum_one, false, "< Checksum error!", true},
      {"other sender", Framed(1, 3, 0, {0x01}), false, "< Unexcepted sender.", false},
      {"other station", Framed(7, 2, 0, {0x01}), false, "< Unexcepted sender.", false},
      {"loop, other code", echo_then_other_code, true, "< Unexcepted command code.", false},
      {"loop, too short", Framed(1, 2, 3, {}), true, "< Message too short!", false},
  };
  // Log and counters are reset for each case, so only that case counts. A checksum failure counts
  // as a checksum error, and every other failure counts as a frame error.
  for (const auto& c : cases) {
    log.Clear();
    log.counters = {};
    const auto result = ValidateFramedAnswer(c.answer, 1, 2, c.loop, log);
    EXPECT_FALSE(result.ok) << c.what;
    EXPECT_TRUE(Has(c.line)) << c.what;
    EXPECT_EQ(log.counters.checksum_errors, c.checksum_error ? 1u : 0u) << c.what;
    EXPECT_EQ(log.counters.frame_errors, c.checksum_error ? 0u : 1u) << c.what;
  }
}

TEST_F(FramedAnswerTest, DataBlockFollowsTheHeaderOrTheEcho) {
  // A header with no data block passes on its own, with data_count 0.
  const auto bare = ValidateFramedAnswer(Framed(1, 2, 25, {}), 1, 2, false, log);
  ASSERT_TRUE(bare.ok);
  EXPECT_EQ(bare.function, 25);
  EXPECT_EQ(bare.data_count, 0u);
  EXPECT_TRUE(Has("< Checksum OK!"));

  const auto data = ValidateFramedAnswer(Framed(1, 2, 2, {1, 2, 3, 4, 5, 6, 7}), 1, 2, false, log);
  ASSERT_TRUE(data.ok);
  // The data starts right after the 4-byte header that BuildRequest gives.
  EXPECT_EQ(data.data_offset, 4u);
  EXPECT_EQ(data.data_count, 7u);

  Bytes looped = Framed(1, 2, 2, {});
  const Bytes answer = Framed(1, 2, 2, {9, 8});
  looped.insert(looped.end(), answer.begin(), answer.end());
  // In loop mode the echoed 4-byte header is skipped as well, so the data starts at 4 + 4 = 8.
  const auto loop = ValidateFramedAnswer(looped, 1, 2, true, log);
  ASSERT_TRUE(loop.ok);
  EXPECT_EQ(loop.data_offset, 8u);
  EXPECT_EQ(loop.data_count, 2u);
}

using IdentificationTest = LogFixture;

TEST_F(IdentificationTest, CompatibilityLevelIsTheSumOfTheWholeAnswer) {
  bool loop = false;
  // loop starts false and no answer here carries an echo, so it stays false for both levels.
  for (uint8_t level : {0, 1}) {
    const auto result = ValidateIdentification(Ident("RELAY", "KFP11", level), 1, 2, loop, log);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.comp_level, level);
    EXPECT_EQ(result.type_name, "KFP11");
    EXPECT_TRUE(Has("< Checksum OK (Comp.level:" + std::to_string(level) + ")"));
  }
  Bytes two = Ident("RELAY", "KFP11");
  // The last byte is raised by one, which makes this otherwise valid answer fail as a checksum
  // error rather than a frame error.
  two.back() = static_cast<uint8_t>(two.back() + 1);
  EXPECT_FALSE(ValidateIdentification(two, 1, 2, loop, log).ok);
  EXPECT_EQ(log.counters.checksum_errors, 1u);
}

TEST_F(IdentificationTest, RejectsWrongShapesAndAddresses) {
  struct Case {
    const char* what;
    Bytes answer;
    const char* line;
  };
  Bytes wrong_function = Ident("R", "T");
  wrong_function[2] = 5;
  // Byte 3 is lowered by one alongside the changed function byte, so that the case fails on its
  // function code.
  wrong_function[3] = static_cast<uint8_t>(wrong_function[3] - 1);
  const Case cases[] = {
      {"nothing", {}, "< Nothing received"},
      {"seven bytes", Bytes(7, 0), "< Message too short!"},
      {"81 bytes", Bytes(81, 0), "< Message too long!"},
      {"other station", Ident("R", "T", 1, 9, 2), "< Incorrect station code!"},
      {"other device", Ident("R", "T", 1, 1, 3), "< Incorrect device code!"},
      {"other function", wrong_function, "< Incorrect function code!"},
  };
  // Each shape or address failure writes its own line and counts exactly one frame error.
  for (const auto& c : cases) {
    log.Clear();
    log.counters = {};
    bool loop = false;
    EXPECT_FALSE(ValidateIdentification(c.answer, 1, 2, loop, log).ok) << c.what;
    EXPECT_TRUE(Has(c.line)) << c.what;
    EXPECT_EQ(log.counters.frame_errors, 1u) << c.what;
  }
}

TEST_F(IdentificationTest, EchoInFrontSwitchesLoopModeOnAndItsAbsenceOff) {
  const auto request = BuildRequest(1, 2, 4);
  Bytes looped(request.begin(), request.end());
  const Bytes answer = Ident("LOOPED RELAY", "KTD21");
  looped.insert(looped.end(), answer.begin(), answer.end());
  // The echo is the request header of function 4 placed in front of the identification answer.
  ASSERT_EQ(looped.size(), 59u);

  // The flag is written through the reference: the echoed answer turns it on, and the following
  // plain answer turns it off again.
  bool loop = false;
  const auto on = ValidateIdentification(looped, 1, 2, loop, log);
  ASSERT_TRUE(on.ok);
  EXPECT_TRUE(loop);
  EXPECT_TRUE(Has("! Loop detected!"));
  EXPECT_EQ(on.type_name, "KTD21");
  // Only the first 12 characters are compared, the length of the given name.
  EXPECT_EQ(on.name.substr(0, 12), "LOOPED RELAY");

  const auto off = ValidateIdentification(answer, 1, 2, loop, log);
  ASSERT_TRUE(off.ok);
  EXPECT_FALSE(loop);
}

// Names are shown 38 characters wide. Trailing blanks are dropped, the bytes 0x01 and 0x0F become
// '_', and the rest is padded with spaces. A name of up to 35 characters is kept whole, while the
// 36-character name is cut to 34 characters plus "...".
TEST(IdentificationName, TrimsCutsAndPads) {
  struct Case {
    std::string raw;
    std::string shown;
  };
  const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789    ";  // 36 letters, 4 blanks
  const Case cases[] = {
      {"SHORT NAME    ", "SHORT NAME" + std::string(28, ' ')},
      {forty, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234567..." + std::string(1, ' ')},
      {std::string("A\x01" "B\x0F", 4), "A_B_" + std::string(34, ' ')},
      {std::string(40, ' '), std::string(38, ' ')},
      {"EXACTLY THIRTY-FIVE CHARACTERS LONG", "EXACTLY THIRTY-FIVE CHARACTERS LONG   "},
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> raw(c.raw.begin(), c.raw.end());
    EXPECT_EQ(IdentificationName(raw), c.shown) << c.raw;
  }
}

}  // namespace
}  // namespace kestron
