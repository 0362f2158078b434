#include "sim/live_events.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "live_relay_fixture.h"
#include "sim/relay_clock.h"

namespace kestron {
namespace {

using testing::LiveRelaySetup;

inline constexpr uint8_t kNewDigital = 15;
inline constexpr uint8_t kAllDigital = 16;
inline constexpr uint8_t kNewEvaluated = 18;

// A feeder relay that records a fault every 20 s.
struct LiveEvents : LiveRelaySetup {
  explicit LiveEvents(int64_t period_s = 20) : LiveRelaySetup("KFP11") {
    Relay().event_period_us = period_s * 1000000;
  }
  int32_t Variable(const char* name) const {
    const int i = state.device.FindEventVariable(name);
    EXPECT_GE(i, 0) << name;
    return i < 0 ? -1 : state.device.event_variables[static_cast<size_t>(i)].value;
  }
  // Two BCD digits (four for the milliseconds) within low..high; nullopt otherwise.
  std::optional<int> Bcd(const char* name, int low, int high) const {
    const int32_t raw = Variable(name);
    int value = 0;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const int digit = (raw >> shift) & 0xF;
      if (digit > 9) return std::nullopt;
      value = value * 10 + digit;
    }
    if (raw > 0xFFFF || value < low || value > high) return std::nullopt;
    return value;
  }
  uint16_t NewEvaluated() {
    EXPECT_TRUE(RunJob(kNewEvaluated));
    return state.events.evaluated.count;
  }
};

TEST(SimLiveEvents, AFaultAndAChannelChangeComeEachPeriod) {
  LiveEvents f;
  f.Relay().clock_offset_s = -1000000;  // the relay's clock is not the host's
  EXPECT_EQ(f.NewEvaluated(), 3);       // the faults of the last days
  f.Wait(18);
  EXPECT_EQ(f.NewEvaluated(), 0);
  f.Wait(2.5);
  ASSERT_EQ(f.NewEvaluated(), 1);

  // The fourth fault: a three-phase fault cleared by I>>>.
  EXPECT_EQ(f.Variable("EvNo"), 4);
  EXPECT_EQ(f.Variable("EvStL3"), 1);
  EXPECT_EQ(f.Variable("EvTrI3"), 1);
  EXPECT_EQ(f.Variable("EvTrIo1"), 0);
  EXPECT_NEAR(f.Event("EIaIn"), 5.2, 0.01);

  // Stamped by the relay's clock when the period ended, a moment ago.
  std::tm stamp{};
  const auto year = f.Bcd("EvYear", 0, 99);
  const auto month = f.Bcd("EvMon", 1, 12);
  const auto day = f.Bcd("EvDay", 1, 31);
  const auto hour = f.Bcd("EvHour", 0, 23);
  const auto minute = f.Bcd("EvMin", 0, 59);
  const auto second = f.Bcd("EvSec", 0, 59);
  ASSERT_TRUE(year && month && day && hour && minute && second);
  EXPECT_TRUE(f.Bcd("EvMs", 0, 999));
  stamp.tm_year = 100 + *year;
  stamp.tm_mon = *month - 1;
  stamp.tm_mday = *day;
  stamp.tm_hour = *hour;
  stamp.tm_min = *minute;
  stamp.tm_sec = *second;
  stamp.tm_isdst = -1;
  const int64_t relay_now_s = sim::RelayClockMillis(f.Relay()) / 1000;
  const int64_t age_s = relay_now_s - std::mktime(&stamp);
  EXPECT_GE(age_s, 0);
  EXPECT_LE(age_s, 5);

  ASSERT_TRUE(f.RunJob(kNewDigital));  // the samples and the new snapshot
  f.Wait(20);
  ASSERT_TRUE(f.RunJob(kNewDigital));
  EXPECT_EQ(f.state.events.digital.count, 2);  // the reference and the new one
  const auto& lines = f.state.events.digital.lines;
  ASSERT_GE(lines.size(), 2u);
  const std::string& change = lines[lines.size() - 2];
  EXPECT_NE(change.find("Binary input 8"), std::string::npos) << change;
  EXPECT_EQ(change.find("???"), std::string::npos) << change;
}

TEST(SimLiveEvents, WithoutAPeriodNothingComes) {
  LiveEvents f(0);
  EXPECT_EQ(f.NewEvaluated(), 3);
  f.Wait(3600);
  EXPECT_EQ(f.NewEvaluated(), 0);
  EXPECT_EQ(f.Relay().event_log.digital.size(), 4u);
}

TEST(SimLiveEvents, AfterALongSilenceTheNewest512ComeInAnswersTheProgramTakes) {
  LiveEvents f(1);
  f.Wait(10000);
  sim::CatchUpEvents(f.Relay(), f.clock.NowMicros());
  EXPECT_EQ(f.Relay().event_log.evaluated.size(), 512u);
  EXPECT_EQ(f.Relay().event_log.digital.size(), 512u);
  f.Relay().event_period_us = 0;  // no more while the program reads them

  std::vector<uint16_t> answers;
  for (uint16_t n = f.NewEvaluated(); n > 0; n = f.NewEvaluated()) {
    answers.push_back(n);
    if (answers.size() == 1) {
      EXPECT_EQ(f.Variable("EvNo"), 3 + 10000 - 512 + 1);  // the oldest kept
    }
    ASSERT_LT(answers.size(), 10u);
  }
  size_t total = 0;
  for (uint16_t n : answers) total += n;
  EXPECT_EQ(total, 512u);
  EXPECT_GT(answers.size(), 1u);  // 512 records of 30 bytes need more than one answer

  ASSERT_TRUE(f.RunJob(kAllDigital));
  EXPECT_GT(f.state.events.digital.count, 400);
  // Only the "no further events" box of the last answer: no receive buffer overflow.
  EXPECT_EQ(f.ui.messages.size(), 1u);
}

TEST(SimEventLog, KeepsTheNewest512AndWhatWasAcknowledged) {
  struct Case {
    size_t acknowledged;
    size_t after;
  };
  for (const Case c : {Case{10, 9}, Case{0, 0}, Case{512, 511}}) {
    sim::SimEventLog log;
    log.evaluated.clear();
    log.digital.clear();
    for (size_t i = 0; i < sim::kEventLogCapacity; ++i) {
      const auto id = static_cast<uint8_t>(i);
      sim::AppendEvaluated(log, {id});
      sim::AppendDigital(log, {id});
    }
    log.evaluated_acknowledged = c.acknowledged;
    log.digital_acknowledged = c.acknowledged;
    sim::AppendEvaluated(log, {0xEE});
    sim::AppendDigital(log, {0xEE});
    ASSERT_EQ(log.evaluated.size(), sim::kEventLogCapacity);
    ASSERT_EQ(log.digital.size(), sim::kEventLogCapacity);
    EXPECT_EQ(log.evaluated.front()[0], 1);
    EXPECT_EQ(log.digital.front()[0], 1);
    EXPECT_EQ(log.evaluated.back()[0], 0xEE);
    EXPECT_EQ(log.digital.back()[0], 0xEE);
    EXPECT_EQ(log.evaluated_acknowledged, c.after) << c.acknowledged;
    EXPECT_EQ(log.digital_acknowledged, c.after) << c.acknowledged;
  }
}

}  // namespace
}  // namespace kestron
