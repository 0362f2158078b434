/*
 * Runs the four event block jobs, new and all for digital and evaluated events, against one relay
 * whose simulated event log holds sample events. EventBlocksSetup describes four event variables,
 * names two channels, adds the bit texts OFF and ON, and registers the catalogue handlers. It also
 * offers helpers for variable values, exact log line counts and scripted answers. The tests check
 * when answers are acknowledged, repeats while the pointer of the relay moves, refusal of blocks
 * beyond the table limits, and how evaluation errors stop the program. They also check the digital
 * listing in two languages, reading results from the event tables, the log, the fake user
 * interface and the acknowledgement count of the relay.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <algorithm>

#include "link/catalogue.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

namespace kestron {
namespace {

using testing::EngineFixture;
using Bytes = std::vector<uint8_t>;

// Job numbers passed to RunJob for the four event readings.
inline constexpr uint8_t kNewDigital = 15;
inline constexpr uint8_t kAllDigital = 16;
inline constexpr uint8_t kAllEvaluated = 17;
inline constexpr uint8_t kNewEvaluated = 18;

TOnLIne_valtozok Var(const char* name, uint8_t type) {
  TOnLIne_valtozok v;
  v.name = name;
  v.type = type;
  return v;
}

// One relay with the simulator's sample events; the description decodes
// its evaluated records and names its first two channels.
struct EventBlocksSetup : EngineFixture {
  EventBlocksSetup() {
    AddRelay(1, 2, "R", "T");
    state.link.station_code = 1;
    state.link.device_code = 2;
    auto& vars = state.device.event_variables;
    vars.Add(Var("Code", type_code::kB));
    vars.Add(Var("Current", type_code::kW));
    vars.Add(Var("Angle", type_code::kI));
    vars.Add(Var("Flag", type_code::kB));
    state.device.channels[0] = {"Breaker", 1, 2};
    state.device.channels[1] = {"Trip", 1, 2};
    // Bit texts for values 1 and 2, shown after the channel name in the digital listing.
    state.device.bit_texts.Add({kBitTextD, 1, "OFF"});
    state.device.bit_texts.Add({kBitTextD, 2, "ON"});
    RegisterCatalogue(handlers);
  }
  sim::SimEventLog& Relay() { return bus.Device(1, 2)->event_log; }
  int32_t Value(size_t i) const { return state.device.event_variables[i].value; }
  // Counts exact matches, for lines that can appear more than once.
  size_t LogCount(const std::string& line) const {
    const auto& lines = state.log.Lines();
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
  }
  // A scripted answer in place of the relay's own.
  void Answer(uint8_t function, Bytes block) { bus.SetScriptedAnswer(function, std::move(block)); }
};

struct EventBlocksTest : ::testing::Test, EventBlocksSetup {};

// Counting this line shows how many answers were acknowledged.
const std::string kAck = "> Sending acknowledgement: #00";

TEST_F(EventBlocksTest, AllEvaluatedEventsShowTheFirstWithoutAcknowledgement) {
  Start();
  ASSERT_TRUE(RunJob(kAllEvaluated));
  const auto& table = state.events.evaluated;
  // The sample log holds 3 evaluated records of 8 bytes. The first record is decoded into the four
  // variables, and reading all events sends no acknowledgement.
  EXPECT_EQ(table.count, 3);
  EXPECT_EQ(table.record_length, 8);
  EXPECT_EQ(table.current, 1);
  EXPECT_EQ(table.source, EventSource::Device);
  EXPECT_TRUE(table.window_exists);
  EXPECT_EQ(Value(0), 1);
  EXPECT_EQ(Value(1), 10000);
  EXPECT_EQ(Value(2), -32768);
  EXPECT_EQ(Value(3), 5);
  EXPECT_TRUE(LogHas("< Received 3 event block(s)."));
  EXPECT_FALSE(LogHas(kAck));
  EXPECT_EQ(Relay().acknowledgements, 0u);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_GT(ui.refreshes, 0);
}

TEST_F(EventBlocksTest, NewEvaluatedEventsAreAcknowledgedAlsoWhenThereAreNone) {
  Start();
  ASSERT_TRUE(RunJob(kNewEvaluated));
  EXPECT_EQ(state.events.evaluated.count, 3);
  EXPECT_EQ(Relay().acknowledgements, 1u);
  EXPECT_TRUE(ui.messages.empty());
  // A second reading finds no blocks but still acknowledges. It then reports that there are no
  // further events and leaves the count at 0.
  ASSERT_TRUE(RunJob(kNewEvaluated));
  EXPECT_TRUE(LogHas("< Received 0 event block(s)."));
  EXPECT_EQ(Relay().acknowledgements, 2u);
  EXPECT_EQ(LogCount(kAck), 2u);
  EXPECT_EQ(ui.Texts(),
            std::vector<std::string>{"There is not further evaluated events in the device!"});
  EXPECT_EQ(state.events.evaluated.count, 0);
}

TEST_F(EventBlocksTest, NoEvaluatedEventsAtAll) {
  Relay().evaluated.clear();
  Start();
  ASSERT_TRUE(RunJob(kAllEvaluated));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"There is not evaluated events in the device!"});
  EXPECT_FALSE(state.events.evaluated.window_exists);
  EXPECT_FALSE(LogHas(kAck));
}

TEST_F(EventBlocksTest, ChangedPointerRepeatsTheSameRequest) {
  struct Case {
    uint8_t job;
    size_t acks;
  };
  // The pointer moves once, so the first answer is dropped and the same request is sent again,
  // giving two answers. Only the "new" jobs acknowledge the second one.
  for (const Case c : {Case{kAllEvaluated, 0}, Case{kNewEvaluated, 1}, Case{kAllDigital, 0},
                       Case{kNewDigital, 1}}) {
    EventBlocksSetup f;
    f.Relay().pointer_moves = 1;
    f.Start();
    ASSERT_TRUE(f.RunJob(c.job)) << int{c.job};
    EXPECT_EQ(f.LogCount("< Pointer changed, reload events"), 1u) << int{c.job};
    EXPECT_EQ(f.bus.Answered(), 2u) << int{c.job};
    EXPECT_EQ(f.LogCount(kAck), c.acks) << int{c.job};  // only the good answer is acknowledged
    EXPECT_TRUE(f.ui.messages.empty()) << int{c.job};
  }
}

// A block whose pointer never settles is never shown: the tables keep the
// events they had, the reading ends with the events message and the job
// keeps the reason it failed.
TEST(EventBlockHandlers, APointerThatNeverSettlesEndsTheReadingAndKeepsTheTables) {
  for (const uint8_t job : {kAllEvaluated, kNewEvaluated, kAllDigital, kNewDigital}) {
    EventBlocksSetup f;
    auto& evaluated = f.state.events.evaluated;
    auto& digital = f.state.events.digital;
    evaluated.count = 7;
    evaluated.record_length = 2;
    evaluated.record_slots[0][0] = 0xEE;
    digital.count = 9;
    digital.records[0][0] = 0xDD;
    // A pointer that keeps moving gets five repeats, six answers in all, before the reading stops.
    // The tables were preset with recognisable values that must survive.
    f.Relay().pointer_moves = 1000;
    f.Start();
    ASSERT_TRUE(f.RunJob(job)) << int{job};
    EXPECT_EQ(f.LogCount("< Pointer changed, reload events"), 5u) << int{job};
    EXPECT_EQ(f.LogCount("! Pointer does not settle: reading stopped."), 1u) << int{job};
    EXPECT_EQ(f.bus.Answered(), 6u) << int{job};
    EXPECT_EQ(f.state.engine.failure, "! Pointer does not settle: reading stopped.") << int{job};
    EXPECT_EQ(
        f.ui.Texts(),
        std::vector<std::string>{"Getting of the events wasn't successful. Please try again."})
        << int{job};
    EXPECT_EQ(f.LogCount(kAck), 0u) << int{job};
    EXPECT_EQ(evaluated.count, 7) << int{job};
    EXPECT_EQ(evaluated.record_length, 2) << int{job};
    EXPECT_EQ(evaluated.record_slots[0][0], 0xEE) << int{job};
    EXPECT_EQ(digital.count, 9) << int{job};
    EXPECT_EQ(digital.records[0][0], 0xDD) << int{job};
    EXPECT_FALSE(evaluated.window_exists) << int{job};
  }
}

// Builds a scripted block: the record length and count as 16-bit values low byte first, then 0x05
// 0x00, length × count bytes of 0x33, and a closing 0x05 0x00. For example, Block(4, 3) is 6 + 12
// + 2 = 20 bytes.
Bytes Block(size_t length, size_t count) {
  Bytes out{static_cast<uint8_t>(length),
            static_cast<uint8_t>(length >> 8),
            static_cast<uint8_t>(count),
            static_cast<uint8_t>(count >> 8),
            0x05,
            0x00};
  out.insert(out.end(), length * count, 0x33);
  out.insert(out.end(), {0x05, 0x00});
  return out;
}

TEST_F(EventBlocksTest, BlocksBeyondTheTablesAreDropped) {
  struct Case {
    const char* what;
    uint8_t function;
    uint8_t job;
    Bytes block;
  };
  Bytes short_block = Block(4, 3);
  // Dropping three bytes leaves 17 of the 20 bytes, fewer than the header promises.
  short_block.resize(short_block.size() - 3);
  // Refused here are evaluated records of 65 bytes, 513 evaluated records, a short block, and
  // digital records of both 15 and 17 bytes. Functions 8 to 11 answer the jobs listed next to
  // them.
  const Case cases[] = {
      {"evaluated records of 65 bytes", 8, kAllEvaluated, Block(65, 2)},
      {"513 evaluated records", 9, kNewEvaluated, Block(1, 513)},
      {"evaluated block cut short", 8, kAllEvaluated, short_block},
      {"digital records of 15 bytes", 10, kAllDigital, Block(15, 3)},
      {"digital records of 17 bytes", 11, kNewDigital, Block(17, 3)},
  };
  for (const auto& c : cases) {
    EventBlocksSetup f;
    f.Answer(c.function, c.block);
    f.Start();
    ASSERT_TRUE(f.RunJob(c.job)) << c.what;
    EXPECT_TRUE(f.LogHas("< Incorrect event block length.")) << c.what;
    EXPECT_EQ(f.state.engine.failure, "< Incorrect event block length.") << c.what;
    // Each refusal counts exactly one frame error and leaves both tables empty.
    EXPECT_EQ(f.state.log.counters.frame_errors, 1u) << c.what;
    EXPECT_FALSE(f.LogHas(kAck)) << c.what;
    // Not the same as "no events": the user is told the reading failed.
    EXPECT_EQ(
        f.ui.Texts(),
        std::vector<std::string>{"Getting of the events wasn't successful. Please try again."})
        << c.what;
    EXPECT_EQ(f.state.events.evaluated.count, 0) << c.what;
    EXPECT_EQ(f.state.events.digital.count, 0) << c.what;
    EXPECT_TRUE(f.state.events.digital.lines.empty()) << c.what;
  }
}

// The field names Ia, which no event variable has, so the reading shows the message and asks the
// program to close.
TEST_F(EventBlocksTest, EventFieldWithoutEvaluatorStopsTheProgram) {
  TScreen_field field;
  field.variable = "Ia";
  state.device.event_fields.Add(field);
  Start();
  ASSERT_TRUE(RunJob(kAllEvaluated));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"The name of variable can not be found: Ia"});
  EXPECT_TRUE(state.close_requested);
}

TEST(EventBlockHandlers, OnlyAMissingVariableStopsAbnormally) {
  // A field that names no variable ends the program abnormally; a formula
  // that cannot be evaluated ends it through the normal close.
  for (bool missing : {true, false}) {
    EventBlocksSetup f;
    testing::TempDir dir("event_stop");
    f.state.access_log.Open((dir.Path() / "access.log").string());
    if (missing) {
      TScreen_field field;
      field.variable = "Ia";
      f.state.device.event_fields.Add(field);
    } else {
      TOnLine_kiertekelo e;
      e.name = "Broken";
      e.type = type_code::kR;
      // A division by zero, a formula that cannot be evaluated.
      e.formula = "Current/0";
      f.state.device.event_evaluators.Add(e);
    }
    f.Start();
    ASSERT_TRUE(f.RunJob(kAllEvaluated));
    EXPECT_TRUE(f.state.close_requested) << missing;
    f.state.access_log.Close();
    std::ifstream in(dir.Path() / "access.log");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only the missing-variable case writes "(abnormal termination)" to the access log.
    EXPECT_EQ(log.find("(abnormal termination)") != std::string::npos, missing) << log;
  }
}

TEST_F(EventBlocksTest, AllDigitalEventsAreListedInTheLanguage) {
  // Channel names are padded to 45 characters. The unknown time "?" is padded to 26 characters,
  // the width of a date, two blanks, a time with milliseconds and two more blanks.
  const std::string breaker = "Breaker" + std::string(38, ' ');
  const std::string trip = "Trip" + std::string(41, ' ');
  const std::string unknown_time = "?" + std::string(25, ' ');
  struct Case {
    unsigned language;
    std::vector<std::string> lines;  // after the request line
  };
  const Case cases[] = {
      {2,
       {"17.05.2024  10:42:01.007  " + breaker + "ON",
        "17.05.2024  10:42:02.045  Device was restarted.", unknown_time + trip + "ON",
        "17.05.2024  10:42:03.123  " + breaker + "OFF", " "}},
      {1,
       {"2024.05.17  10:42:01.007  " + breaker + "ON",
        "2024.05.17  10:42:02.045  A készülék újraindult.", unknown_time + trip + "ON",
        "2024.05.17  10:42:03.123  " + breaker + "OFF", " "}},
  };
  for (const auto& c : cases) {
    EventBlocksSetup f;
    // The catalogue language picks the date order and texts. The earlier line is replaced, so
    // reading all digital events starts a new list with the request line.
    f.state.messages = MessageCatalogue(c.language);
    f.state.events.digital.lines = {"earlier"};
    f.Start();
    ASSERT_TRUE(f.RunJob(kAllDigital)) << c.language;
    const auto& table = f.state.events.digital;
    ASSERT_EQ(table.lines.size(), c.lines.size() + 1) << c.language;
    EXPECT_EQ(table.lines[0],
              DigitalRequestLine(f.state.access_log.now(), false, f.state.messages));
    EXPECT_EQ(std::vector<std::string>(table.lines.begin() + 1, table.lines.end()), c.lines);
    EXPECT_EQ(table.count, 4);
    EXPECT_EQ(table.source, EventSource::Device);
    EXPECT_TRUE(table.graphic_enabled);
    EXPECT_FALSE(f.LogHas(kAck));
    EXPECT_TRUE(f.ui.messages.empty());
  }
}

TEST_F(EventBlocksTest, NewDigitalEventsAreAcknowledgedOnlyWithTwoRecordsOrMore) {
  Start();
  state.events.digital.lines = {"earlier"};
  ASSERT_TRUE(RunJob(kNewDigital));
  EXPECT_EQ(Relay().acknowledgements, 1u);
  // The first new-events reading gets several records and acknowledges them once.
  EXPECT_EQ(state.events.digital.lines.front(), "earlier");  // a new request keeps the list
  EXPECT_TRUE(state.events.digital.lines[1].ends_with("      New events have been requested."));
  // Now the relay has only the reference snapshot to give.
  ASSERT_TRUE(RunJob(kNewDigital));
  // The second reading gets a single block, which is not acknowledged, so the counts stay at one
  // and the no-new-events message is shown.
  EXPECT_TRUE(LogHas("< Received 1 event block(s)."));
  EXPECT_EQ(Relay().acknowledgements, 1u);
  EXPECT_EQ(LogCount(kAck), 1u);
  EXPECT_EQ(ui.Texts(),
            std::vector<std::string>{"Digital event recorder do not contain new event!"});
}

TEST_F(EventBlocksTest, EmptyDigitalRecorder) {
  // A recorder with a single entry counts as empty: the reading shows the no-events message and
  // adds no lines.
  Relay().digital.resize(1);
  Start();
  ASSERT_TRUE(RunJob(kAllDigital));
  EXPECT_EQ(ui.Texts(),
            std::vector<std::string>{"Digital event recorder do not contain any events!"});
  EXPECT_TRUE(state.events.digital.lines.empty());
}

}  // namespace
}  // namespace kestron
