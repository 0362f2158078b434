/*
 * Tests the device time jobs against simulated relays: reading a relay's clock and showing it in
 * the program's language, rejecting implausible answers, setting one relay's clock from the
 * computer clock or a typed time, treating any acknowledgement other than one byte as a bad ack,
 * and broadcasting the time to a whole line. TimeSetup ties the program's wall clock to the
 * simulated engine clock through an offset, so a time set with SetComputerClock keeps moving as
 * ticks pass. Each case builds its own setup, and each set job is checked by reading the relay's
 * clock back with the device time job.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "link/catalogue.h"
#include "support/catalogue_fixture.h"
#include "support/temp_dir.h"

namespace kestron {
namespace {

using testing::EngineFixture;
using Bytes = std::vector<uint8_t>;
using Texts = std::vector<std::string>;

// The texts shown after a successful set and after a missing or wrong acknowledgement; the tests
// compare shown messages with them word for word.
constexpr char kSetOk[] = "The device's time and date setting was successfull!";
constexpr char kSetBadAck[] =
    "Probably the device's time and date setting was not successfull! The reason of error: the "
    "device was not (or badly) acknowledged the command.";

// Takes a full year and a one-based month; tm_isdst of -1 lets mktime decide daylight saving
// itself.
std::tm Local(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  return t;
}

// Relays on one line with the whole catalogue, the monitor on, the access
// log in a file of its own and a computer clock that moves with the engine's.
struct TimeSetup : testing::CatalogueFixture {
  // Microseconds added to the simulated clock to give the computer's clock; zero until
  // SetComputerClock runs.
  int64_t wall_offset = 0;

  // The loop flag goes to the catalogue fixture; the wall clock is read through the offset, so it
  // advances with the engine's clock.
  explicit TimeSetup(bool loop = false) : CatalogueFixture("time", "R", loop) {
    state.time.wall_clock = [this] { return wall_offset + clock.NowMicros(); };
  }

  // From now on the computer's clock reads this local time.
  void SetComputerClock(std::tm local, int micros) {
    // Chosen so the wall clock reads the given local time plus micros at this moment: with the
    // simulated clock at 5,000,000 µs and mktime giving T seconds, the offset is T × 1,000,000 +
    // micros − 5,000,000, and later ticks move it on.
    wall_offset = int64_t{std::mktime(&local)} * 1'000'000 + micros - clock.NowMicros();
  }

  // Asks the addressed relay for its time; the text the program shows.
  std::string ReadDeviceTime(uint8_t station, uint8_t device) {
    // The link stays addressed to this relay after the call returns.
    state.link.station_code = station;
    state.link.device_code = device;
    EXPECT_TRUE(RunJob(job::kDeviceTime));
    return state.time.device_time_text;
  }

  // Runs a job until the given log line appears.
  bool RunUntilLogged(uint8_t job_number, const std::string& line) {
    // Waits for the idle engine first so the job goes into a free slot, then runs until the line
    // appears rather than until the job ends; false if either wait runs out.
    if (!RunUntil([this] { return state.engine.comm_state == 0; })) return false;
    state.engine.pending_job = job_number;
    return RunUntil([&] { return LogHas(line); });
  }

  bool LogHasPrefixAndSuffix(const std::string& prefix, const std::string& suffix) const {
    for (const auto& line : state.log.Lines()) {
      // The length check keeps a line in which prefix and suffix overlap from matching.
      if (line.size() >= prefix.size() + suffix.size() && line.starts_with(prefix) &&
          line.ends_with(suffix)) {
        return true;
      }
    }
    return false;
  }
};

TEST(TimeGet, TextInTheProgramsLanguageAndTheEngineIsFreeAtOnce) {
  struct Case {
    unsigned language;
    const char* text;
  };
  // Language 1 shows the year first, language 2 the day first, from the same answer.
  const Case cases[] = {{1, "2001.02.03  04:05:06"}, {2, "03.02.2001  04:05:06"}};
  for (const auto& c : cases) {
    TimeSetup f;
    f.state.messages = MessageCatalogue(c.language);
    // The data the relay at 1/2 sends back to code 2, the time query.
    f.bus.SetScriptedAnswer(2, {0x06, 0x05, 0x04, 0x06, 0x03, 0x02, 0x01});
    f.Start();
    const std::string line = std::string("< Device time is: ") + c.text;
    ASSERT_TRUE(f.RunUntilLogged(job::kDeviceTime, line)) << c.language;
    // No cool-down after the device time: the next query may follow at once.
    EXPECT_EQ(f.state.engine.comm_state, job::kIdle) << c.language;
    EXPECT_TRUE(f.LogHas("> Getting device time:   Station: #01  Device: #02")) << c.language;
    EXPECT_EQ(f.state.time.device_time_text, c.text) << c.language;
    // The first new text redraws the status bar once.
    EXPECT_EQ(f.ui.refreshes, 1) << c.language;
    // The same time again: the status bar is not redrawn.
    ASSERT_TRUE(f.RunJob(job::kDeviceTime)) << c.language;
    EXPECT_EQ(f.ui.refreshes, 1) << c.language;
    EXPECT_TRUE(f.ui.messages.empty()) << c.language;
  }
}

TEST(TimeGet, ImplausibleAnswersAreLoggedAndIgnored) {
  struct Case {
    const char* what;
    Bytes data;
    const char* line;
    uint32_t frame_errors;
  };
  // The case names give the out-of-range field: hour, month or day of week. A bad value leaves the
  // frame counter alone, while six or eight bytes instead of seven count one frame error.
  const Case cases[] = {
      {"hour 0x25", {0x06, 0x05, 0x25, 0x06, 0x03, 0x02, 0x01}, "< Incorrect time value.", 0},
      {"month 0x13", {0x06, 0x05, 0x04, 0x06, 0x03, 0x13, 0x01}, "< Incorrect time value.", 0},
      {"day of week 8", {0x06, 0x05, 0x04, 0x08, 0x03, 0x02, 0x01}, "< Incorrect time value.", 0},
      {"six bytes", {0x06, 0x05, 0x04, 0x06, 0x03, 0x02}, "< Incorrect message length.", 1},
      {"eight bytes",
       {0x06, 0x05, 0x04, 0x06, 0x03, 0x02, 0x01, 0x00},
       "< Incorrect message length.",
       1},
  };
  for (const auto& c : cases) {
    TimeSetup f;
    // A known earlier text that every rejected answer must leave in place.
    f.state.time.device_time_text = "01.01.2020  00:00:00";
    f.bus.SetScriptedAnswer(2, c.data);
    f.Start();
    ASSERT_TRUE(f.RunUntilLogged(job::kDeviceTime, c.line)) << c.what;
    EXPECT_EQ(f.state.engine.comm_state, job::kIdle) << c.what;
    EXPECT_EQ(f.state.log.counters.frame_errors, c.frame_errors) << c.what;
    EXPECT_EQ(f.state.time.device_time_text, "01.01.2020  00:00:00") << c.what;
    EXPECT_EQ(f.ui.refreshes, 0) << c.what;
    EXPECT_TRUE(f.ui.messages.empty()) << c.what;
  }
}

TEST(TimeSet, TheRelaysClockThenReadsWhatWasSent) {
  struct Case {
    const char* what;
    bool loop;
    TimeMode mode;
    std::tm time;       // the computer's clock at the start, or the typed time
    const char* frame;  // the frame on the monitor; null: depends on the wait
    const char* reads;  // the relay's clock read back right after
  };
  // The reading comes a second or two after the start time; the third case crosses from 1999-12-31
  // into 2000-01-01, so day, month and year all change. With PC time the frame depends on the
  // wait, so only the delay line is checked.
  const Case cases[] = {
      {"PC time", false, TimeMode::PcTime, Local(2024, 5, 6, 10, 15, 42), nullptr,
       "06.05.2024  10:15:43"},
      {"custom time", false, TimeMode::CustomTime, Local(2001, 2, 3, 4, 5, 6),
       "> #07 #00 #08 #05 #04 #06 #03 #02 #01 #DC", "03.02.2001  04:05:08"},
      {"custom time into a new century, on a loop", true, TimeMode::CustomTime,
       Local(1999, 12, 31, 23, 59, 59), "> #07 #00 #01 #00 #00 #06 #01 #01 #00 #F0",
       "01.01.2000  00:00:01"},
  };
  for (const auto& c : cases) {
    TimeSetup f(c.loop);
    f.state.time.mode = c.mode;
    f.state.time.custom = c.time;
    f.Start();
    // The computer clock is set only once the engine is idle, so it reads the case's time when the
    // job starts.
    ASSERT_TRUE(f.RunUntil([&] { return f.state.engine.comm_state == 0; })) << c.what;
    f.SetComputerClock(c.time, 0);
    ASSERT_TRUE(f.RunJob(job::kSetTime)) << c.what;
    EXPECT_TRUE(f.LogHas("> Setting device time:  Station: #01  Device: #02")) << c.what;
    if (c.frame) {
      EXPECT_TRUE(f.LogHas(c.frame)) << c.what;
    } else {
      EXPECT_TRUE(f.LogHasPrefixAndSuffix("! Delayed ", " correction loop")) << c.what;
    }
    EXPECT_TRUE(f.LogHas("> Time sent, waiting for ack...")) << c.what;
    EXPECT_TRUE(f.LogHas("< Time set successfuly completed.")) << c.what;
    EXPECT_EQ(f.ui.Texts(), Texts{kSetOk}) << c.what;
    EXPECT_FALSE(f.ui.busy) << c.what;
    EXPECT_EQ(f.ReadDeviceTime(1, 2), c.reads) << c.what;
    // A successful set writes one line to the access log.
    EXPECT_EQ(f.AccessLines(), Texts{"Device date and time set"}) << c.what;
  }
}

TEST(TimeSet, AnythingButOneAcknowledgementByteIsABadAck) {
  struct Case {
    const char* what;
    bool loop;
    Bytes ack;  // what the relay answers to the time frame
  };
  // On a loop the relay's echo of the frame comes first, so an empty ack there means only the echo
  // came back.
  const Case cases[] = {
      {"no answer", false, {}},
      {"two bytes", false, {0x00, 0x00}},
      {"only the echo on a loop", true, {}},
      {"two bytes after the echo on a loop", true, {0x00, 0x00}},
  };
  for (const auto& c : cases) {
    TimeSetup f(c.loop);
    f.state.time.mode = TimeMode::CustomTime;
    f.state.time.custom = Local(2001, 2, 3, 4, 5, 6);
    // Replaces the relay's code 3: the announcement gets an empty framed answer, then the time
    // frame is awaited; a frame shorter than kTimeFrameSize gets no answer, a full one gets the
    // case's ack bytes.
    f.bus.SetFunction(3, [ack = c.ack](sim::SimContext& s) {
      s.bus.ExpectDataFrame([ack](sim::SimContext&, const Bytes& frame) -> std::optional<Bytes> {
        if (frame.size() < kTimeFrameSize) return std::nullopt;
        return ack;
      });
      return sim::FramedAnswer(s.device.config, 3, {});
    });
    f.Start();
    ASSERT_TRUE(f.RunJob(job::kSetTime)) << c.what;
    EXPECT_TRUE(f.LogHas("< Time set error. (bad ack)")) << c.what;
    EXPECT_FALSE(f.LogHas("< Time set successfuly completed.")) << c.what;
    EXPECT_EQ(f.ui.Texts(), Texts{kSetBadAck}) << c.what;
    EXPECT_FALSE(f.ui.busy) << c.what;
    // A failed set leaves the access log empty.
    EXPECT_TRUE(f.AccessLines().empty()) << c.what;
  }
}

TEST(TimeBroadcast, SetsEveryRelayOnTheLineAndNobodyAnswers) {
  TimeSetup f;
  f.AddRelay(1, 3, "R3", "T");
  f.AddRelay(4, 9, "R9", "T");
  // This relay's speed differs from the line's, so it must stay untouched.
  f.AddRelay(1, 5, "Slow", "T", 19200);  // at another speed it hears nothing
  f.state.time.mode = TimeMode::CustomTime;
  f.state.time.custom = Local(2001, 2, 3, 4, 5, 6);
  f.Start();
  // The count of answered frames before the broadcast; it must not grow, since no relay answers
  // it.
  const uint64_t answered = f.bus.Answered();
  ASSERT_TRUE(f.RunJob(job::kBroadcastTime));
  EXPECT_EQ(f.bus.Answered(), answered);
  EXPECT_TRUE(f.LogHas("> Setting all devices time."));
  EXPECT_TRUE(f.LogHas("> #07 #00 #08 #05 #04 #06 #03 #02 #01 #DC"));
  EXPECT_TRUE(f.LogHas("> Global time sent."));
  EXPECT_TRUE(f.ui.messages.empty());
  EXPECT_FALSE(f.ui.busy);
  EXPECT_EQ(f.AccessLines(), Texts{"Global time set"});
  // Each relay at the line's speed, the fixture's own 1/2 included, reads the broadcast time two
  // seconds on.
  const std::pair<uint8_t, uint8_t> heard[] = {{1, 2}, {1, 3}, {4, 9}};
  for (const auto& [station, device] : heard) {
    EXPECT_EQ(f.ReadDeviceTime(station, device), "03.02.2001  04:05:08")
        << int{station} << "/" << int{device};
  }
  const sim::SimDevice* slow = f.bus.Device(1, 5);
  ASSERT_NE(slow, nullptr);
  // Zero offset and milliseconds show the slow relay's clock was never set.
  EXPECT_EQ(slow->clock_offset_s, 0);
  EXPECT_EQ(slow->clock_millis, 0);
}

}  // namespace
}  // namespace kestron
