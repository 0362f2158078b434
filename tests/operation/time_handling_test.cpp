/*
 * Tests the handling of device time: building the ten-byte time frame from a broken-down time,
 * choosing the time to send from a typed value or from the computer's clock, checking and
 * formatting the device's seven-byte time answer, validating dates and formatting the computer's
 * time. The clock is injected through TimeSettings::wall_clock, and waits go through a ScriptedUi,
 * optionally tied to a ManualClock, so waiting for a second boundary is deterministic. Log lines
 * and frame-error counters from ProtocolLog are checked where a call reports something.
 */
#include "operation/time_handling.h"

#include <gtest/gtest.h>

#include <vector>

#include "link/protocol_log.h"
#include "support/scripted_ui.h"

namespace kestron {
namespace {

using Bytes = std::vector<uint8_t>;

// A date and time as typed, with a day of week that is deliberately wrong:
// nothing may trust it.
std::tm Typed(int year, int month, int day, int hour, int minute, int second) {
  // Year and month follow std::tm's bases: years since 1900 and months from 0.
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_wday = 3;
  return t;
}

// The computer's clock reading at a local date and time.
int64_t LocalMicros(int year, int month, int day, int hour, int minute, int second,
                    int micros = 0) {
  std::tm t = Typed(year, month, day, hour, minute, second);
  // Lets mktime decide daylight saving for the local date, so the reading matches the computer's
  // own rules.
  t.tm_isdst = -1;
  return int64_t{std::mktime(&t)} * 1'000'000 + micros;
}

// Copies the frame so gtest can compare and print it as a byte vector.
Bytes FrameOf(const std::tm& t) {
  const TimeFrame frame = BuildTimeFrame(t);
  return Bytes(frame.begin(), frame.end());
}

// Frame layout from the rows: 0x07, 0x00, then BCD second, minute, hour, day of week (Sunday 0,
// Saturday 6, worked out from the date since Typed's is wrong), day, month and two-digit year. The
// last byte makes all ten sum to a multiple of 256: 0x22 + 0xDE = 0x100.
TEST(TimeFrame, BcdFieldsDayOfWeekAndCheckByte) {
  struct Case {
    std::tm time;
    Bytes frame;
  };
  const Case cases[] = {
      // A Saturday.
      {Typed(2001, 2, 3, 4, 5, 6), {0x07, 0x00, 0x06, 0x05, 0x04, 0x06, 0x03, 0x02, 0x01, 0xDE}},
      // A Friday, every digit at its largest.
      {Typed(1999, 12, 31, 23, 59, 59),
       {0x07, 0x00, 0x59, 0x59, 0x23, 0x05, 0x31, 0x12, 0x99, 0x43}},
      // Leap day, a Thursday, midnight.
      {Typed(2024, 2, 29, 0, 0, 0), {0x07, 0x00, 0x00, 0x00, 0x00, 0x04, 0x29, 0x02, 0x24, 0xA6}},
      // A Sunday in the next century's first year.
      {Typed(2000, 1, 2, 12, 30, 45), {0x07, 0x00, 0x45, 0x30, 0x12, 0x00, 0x02, 0x01, 0x00, 0x6F}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FrameOf(c.time), c.frame) << c.time.tm_year + 1900 << "-" << c.time.tm_mon + 1;
  }
}

// A typed time is sent two seconds ahead, carrying into every larger field. For example 23:59:59
// on the last day of 1999 becomes 00:00:01 on a Saturday. The clock is never read and nothing is
// logged.
TEST(TimeToSend, CustomTimeLeadsByTwoSecondsAcrossEveryBoundary) {
  struct Case {
    std::tm typed;
    Bytes frame;
  };
  // In the first row second 06 becomes 08, so the check byte drops by two, from 0xDE to 0xDC.
  const Case cases[] = {
      {Typed(2001, 2, 3, 4, 5, 6), {0x07, 0x00, 0x08, 0x05, 0x04, 0x06, 0x03, 0x02, 0x01, 0xDC}},
      // New year: 2000-01-01 00:00:01 is a Saturday.
      {Typed(1999, 12, 31, 23, 59, 59),
       {0x07, 0x00, 0x01, 0x00, 0x00, 0x06, 0x01, 0x01, 0x00, 0xF0}},
      // Into a leap day.
      {Typed(2024, 2, 28, 23, 59, 58),
       {0x07, 0x00, 0x00, 0x00, 0x00, 0x04, 0x29, 0x02, 0x24, 0xA6}},
  };
  for (const auto& c : cases) {
    TimeSettings settings;
    settings.mode = TimeMode::CustomTime;
    settings.custom = c.typed;
    settings.wall_clock = [] {
      ADD_FAILURE() << "custom time reads no clock";
      return int64_t{0};
    };
    testing::ScriptedUi ui;
    ProtocolLog log;
    log.SetEnabled(true);
    EXPECT_EQ(FrameOf(TimeToSend(settings, ui, log)), c.frame)
        << c.typed.tm_year + 1900 << "-" << c.typed.tm_mon + 1;
    EXPECT_TRUE(log.Lines().empty());
  }
}

// With the computer's clock, the send waits in 1 ms rounds until the second changes, then sends
// the new second and logs how many rounds it took.
TEST(TimeToSend, PcTimeWaitsForTheNextSecondAndSendsIt) {
  struct Case {
    int micros_into_second;  // where the computer's clock stands at the start
    int rounds;              // 1 ms waits until its second changes
  };
  // From 0.3 s into the second, 700 rounds reach the boundary. Exactly on a boundary it waits a
  // full 1000, because it needs a change.
  const Case cases[] = {{300'000, 700}, {999'500, 1}, {0, 1000}};
  for (const auto& c : cases) {
    ManualClock clock;
    testing::ScriptedUi ui(&clock);
    const int64_t start = LocalMicros(2024, 5, 6, 10, 15, 42, c.micros_into_second);
    TimeSettings settings;
    // The clock moves only as the scripted UI's waits advance the manual clock.
    settings.wall_clock = [&] { return start + clock.NowMicros(); };
    ProtocolLog log;
    log.SetEnabled(true);
    const std::tm sent = TimeToSend(settings, ui, log);
    // 43.0 plus the 0.7 s lead is still 43.
    EXPECT_EQ(FrameOf(sent), FrameOf(Typed(2024, 5, 6, 10, 15, 43))) << c.micros_into_second;
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"! Delayed " + std::to_string(c.rounds) +
                                                    " correction loop"})
        << c.micros_into_second;
  }
}

// The reading never changes here, yet the call must still return and send the next second, 43.
TEST(TimeToSend, AClockThatStandsStillDoesNotHangTheProgram) {
  testing::ScriptedUi ui;  // its waits take no time at all
  const int64_t frozen = LocalMicros(2024, 5, 6, 10, 15, 42, 500'000);
  TimeSettings settings;
  settings.wall_clock = [&] { return frozen; };
  ProtocolLog log;
  const std::tm sent = TimeToSend(settings, ui, log);
  EXPECT_EQ(FrameOf(sent), FrameOf(Typed(2024, 5, 6, 10, 15, 43)));
}

// The answer is seven BCD bytes: second, minute, hour, day of week, day, month, year. The first
// row holds the largest accepted values (second 0x60, hour 0x24, day of week 7); each following
// row goes one above a limit. Any length other than seven is refused before the values are
// checked.
TEST(DeviceTime, PlausibilityLimits) {
  struct Case {
    const char* what;
    Bytes data;
    DeviceTimeCheck result;
  };
  const Case cases[] = {
      {"every field at its limit", {0x60, 0x60, 0x24, 7, 0x31, 0x12, 0x99}, DeviceTimeCheck::Ok},
      {"second", {0x61, 0, 0, 0, 1, 1, 0}, DeviceTimeCheck::ImplausibleValue},
      {"minute", {0, 0x61, 0, 0, 1, 1, 0}, DeviceTimeCheck::ImplausibleValue},
      {"hour", {0, 0, 0x25, 0, 1, 1, 0}, DeviceTimeCheck::ImplausibleValue},
      {"day of week", {0, 0, 0, 8, 1, 1, 0}, DeviceTimeCheck::ImplausibleValue},
      {"day", {0, 0, 0, 0, 0x32, 1, 0}, DeviceTimeCheck::ImplausibleValue},
      {"month", {0, 0, 0, 0, 1, 0x13, 0}, DeviceTimeCheck::ImplausibleValue},
      {"six bytes", {0, 0, 0, 0, 1, 1}, DeviceTimeCheck::WrongLength},
      {"eight bytes", {0, 0, 0, 0, 1, 1, 0, 0}, DeviceTimeCheck::WrongLength},
      {"nothing", {}, DeviceTimeCheck::WrongLength},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckDeviceTime(c.data), c.result) << c.what;
}

// Two-digit years 00 to 31 read as 20xx and 32 to 99 as 19xx. Language 1 puts the year first, the
// others the day, with two spaces before the time.
TEST(DeviceTime, TextByLanguageAndCentury) {
  struct Case {
    uint8_t year;
    unsigned language;
    const char* text;
  };
  const Case cases[] = {
      {0x31, 1, "2031.02.03  04:05:06"}, {0x32, 1, "1932.02.03  04:05:06"},
      {0x00, 1, "2000.02.03  04:05:06"}, {0x99, 1, "1999.02.03  04:05:06"},
      {0x31, 2, "03.02.2031  04:05:06"}, {0x32, 2, "03.02.1932  04:05:06"},
      {0x24, 3, "03.02.2024  04:05:06"}, {0x24, 4, "03.02.2024  04:05:06"},
      {0x24, 5, "03.02.2024  04:05:06"},
  };
  for (const auto& c : cases) {
    // The answer's byte order: 06 s, 05 min, 04 h, day of week 6, day 3, month 2, then the year
    // under test.
    const std::array<uint8_t, kDeviceTimeSize> data{0x06, 0x05, 0x04, 0x06, 0x03, 0x02, c.year};
    EXPECT_EQ(DeviceTimeText(data, c.language), c.text) << int{c.year} << " " << c.language;
  }
}

// Success means the shown text changed. A repeated good answer is logged again but returns false.
// An implausible value is logged without counting a frame error; a wrong length counts one.
// Neither touches the shown text.
TEST(DeviceTime, OnlyAGoodAnswerChangesTheShownText) {
  TimeSettings settings;
  ProtocolLog log;
  log.SetEnabled(true);
  const Bytes good{0x06, 0x05, 0x04, 0x06, 0x03, 0x02, 0x01};
  EXPECT_TRUE(AcceptDeviceTime(settings, good, 2, log));
  EXPECT_EQ(settings.device_time_text, "03.02.2001  04:05:06");
  // The same time again: nothing new to show.
  EXPECT_FALSE(AcceptDeviceTime(settings, good, 2, log));

  EXPECT_FALSE(AcceptDeviceTime(settings, Bytes{0x06, 0x05, 0x25, 0x06, 0x03, 0x02, 0x01}, 2, log));
  EXPECT_EQ(log.counters.frame_errors, 0u);
  EXPECT_FALSE(AcceptDeviceTime(settings, Bytes{0x06, 0x05, 0x04}, 2, log));
  EXPECT_EQ(log.counters.frame_errors, 1u);
  EXPECT_EQ(settings.device_time_text, "03.02.2001  04:05:06");
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                             "< Device time is: 03.02.2001  04:05:06",
                             "< Device time is: 03.02.2001  04:05:06",
                             "< Incorrect time value.",
                             "< Incorrect message length.",
                         }));
}

// Only real dates pass: 1900 is not a leap year while 2000 is, and hour 24, minute 60 and second
// 60 are refused.
TEST(CivilDateTime, RefusesDatesThatDoNotExist) {
  struct Case {
    int year, month, day, hour, minute, second;
    bool exists;
  };
  const Case cases[] = {
      {2001, 2, 31, 0, 0, 0, false}, {2023, 2, 29, 0, 0, 0, false},
      {2024, 2, 29, 0, 0, 0, true},  {2000, 2, 29, 0, 0, 0, true},
      {1900, 2, 29, 0, 0, 0, false}, {2024, 4, 31, 0, 0, 0, false},
      {2024, 13, 1, 0, 0, 0, false}, {2024, 1, 0, 0, 0, 0, false},
      {2024, 1, 1, 24, 0, 0, false}, {2024, 1, 1, 0, 60, 0, false},
      {2024, 1, 1, 0, 0, 60, false}, {2024, 12, 31, 23, 59, 59, true},
  };
  for (const auto& c : cases) {
    const auto t = CivilDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second);
    EXPECT_EQ(t.has_value(), c.exists) << c.year << "-" << c.month << "-" << c.day;
  }
  // A valid result has its day of week filled in from the date.
  const auto saturday = CivilDateTime(2001, 2, 3, 4, 5, 6);
  ASSERT_TRUE(saturday);
  EXPECT_EQ(saturday->tm_wday, 6);
  EXPECT_EQ(saturday->tm_hour, 4);
}

// The clock's microseconds are dropped, not rounded: 09.999999 still shows :09.
TEST(PcTimeText, TheComputersLocalTimeInTheLanguagesFormat) {
  TimeSettings settings;
  settings.wall_clock = [] { return LocalMicros(2026, 12, 12, 13, 5, 9, 999'999); };
  EXPECT_EQ(PcTimeText(settings, 1), "2026.12.12  13:05:09");
  EXPECT_EQ(PcTimeText(settings, 2), "12.12.2026  13:05:09");
}

}  // namespace
}  // namespace kestron
