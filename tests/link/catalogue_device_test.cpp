/*
 * Runs catalogue jobs of the engine fixture against one simulated relay at station 1, device 2.
 * The jobs cover parameter set information and switching, one-by-one digital events, controls with
 * their verdicts, and memory block reads while the port is taken over. DeviceSetup adds the relay,
 * sets the link codes, adds three byte parameters with a parameter block length of 3, and
 * registers the catalogue handlers. Each test then calls Start before running jobs. Results are
 * read from the engine state, the protocol log, the fake user interface and the simulated relay,
 * whose fields the tests also set to steer its answers.
 */
#include <gtest/gtest.h>

#include "app/cyclic_queries.h"
#include "link/catalogue.h"
#include "link/device_memory.h"
#include "support/engine_fixture.h"

namespace kestron {
namespace {

using testing::EngineFixture;
using Bytes = std::vector<uint8_t>;

struct DeviceSetup : EngineFixture {
  // The last relay setting is the number of parameter sets: 4 by default, and 8 where set 5 is
  // needed.
  explicit DeviceSetup(int sets = 4) {
    bus.AddRelay({1, 2, "R", "T", 1, 9600, Bytes{1, 2, 3}, sets});
    state.link.station_code = 1;
    state.link.device_code = 2;
    for (const char* name : {"A", "B", "C"}) {
      TPara_valtozok p;
      p.name = name;
      p.type = type_code::kB;
      state.device.parameters.Add(p);
    }
    state.block_lengths.parameters = 3;
    RegisterCatalogue(handlers);
  }
  sim::SimDevice& Relay() { return *bus.Device(1, 2); }
};

// Joins gtest's Test with the setup for TEST_F. Tests that need one setup per case build
// DeviceSetup directly instead.
struct DeviceTest : ::testing::Test, DeviceSetup {};

TEST_F(DeviceTest, ParameterSetInformation) {
  Start();
  auto& sets = state.session.parameter_sets;
  // The relay counts sets from zero, so active_set 1 is read as set 2, and 3 as set 4.
  Relay().active_set = 1;
  ASSERT_TRUE(RunJob(job::kParamSetInfo));
  EXPECT_TRUE(sets.menu_enabled);
  EXPECT_TRUE(sets.query_checked);
  EXPECT_EQ(sets.count, 4);
  EXPECT_EQ(sets.active, 2);
  EXPECT_TRUE(ui.messages.empty());

  // The device changed its set behind the program's back: the user is asked.
  Relay().active_set = 3;
  // The queued Yes accepts the question, so the program follows the device to set 4 and reloads
  // its parameters.
  ui.answers.push_back(MsgAnswer::Yes);
  ASSERT_TRUE(RunJob(job::kParamSetInfo));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(state.session.parameter_sets.active, 4);
  EXPECT_EQ(state.param_state, ParamState::FromDevice);  // job 2 read the new set
}

// Only the on-line data and device time handlers set the engine idle; the
// parameter set answer cools down like every other.
TEST(ParameterSets, TheAnswerKeepsTheCoolDown) {
  struct Case {
    uint8_t job;
    uint8_t state_after;
  };
  // Each case uses a fresh setup. It waits until the whole answer has arrived and then until the
  // generic wait ends, and checks the state the engine settles in.
  for (const Case c :
       {Case{job::kParamSetInfo, job::kCoolDown}, Case{job::kDeviceTime, job::kIdle}}) {
    DeviceSetup f;
    f.Start();
    f.state.engine.pending_job = c.job;
    const uint32_t received = f.state.log.counters.bytes_received;
    ASSERT_TRUE(f.RunUntil([&f] { return f.state.engine.awaited_code == kAnswerCompleteMarker; }));
    ASSERT_TRUE(f.RunUntil([&f] { return f.state.engine.comm_state != job::kGenericWait; }));
    // A grown byte counter shows that the relay really answered before the state was checked.
    EXPECT_GT(f.state.log.counters.bytes_received, received) << int{c.job};
    EXPECT_EQ(f.state.engine.comm_state, c.state_after) << int{c.job};
  }
}

// "Software information" while the main timer keeps queuing cyclic queries:
// the port is taken between two jobs, and the waiting query runs after it.
TEST(PortTakeOver, CyclicQueriesDoNotKeepTheWindowWaiting) {
  DeviceSetup f;
  f.Start();
  uint8_t cycle = 0;
  int waits = 0;
  // Every wait of the window schedules another cyclic step. The take-over must still get the port
  // within 3 seconds of the fixture clock.
  f.ui.on_wait = [&] {
    ++waits;
    ScheduleStep(f.state.engine, cycle, {true, false, false});
  };
  const int64_t start = f.clock.NowMicros();
  ASSERT_TRUE(TakeOverPort(*f.engine));
  EXPECT_LT(f.clock.NowMicros() - start, 3'000'000);
  // Reads 128 bytes from page 11 at 0xFF80 while the port is held.
  ASSERT_TRUE(ReadDeviceBlock(*f.engine, 11, 0xFF80, 128).has_value());
  ReleasePort(*f.engine);
  EXPECT_EQ(f.state.engine.comm_state, job::kIdle);
  EXPECT_EQ(f.state.engine.pending_job, job::kDeviceTime);  // the cyclic query runs next
  EXPECT_TRUE(f.ui.messages.empty());
  EXPECT_GT(waits, 0);
}

TEST(PortTakeOver, AWaitThatDoesNotEndGivesUpAndSaysSo) {
  DeviceSetup f;
  f.Start();
  f.state.engine.comm_state = 7;  // a job that never ends
  const int64_t start = f.clock.NowMicros();
  // The running state never ends, so the take-over gives up after kTakeOverLimitMs (checked within
  // one second past it). It shows the abandon message and clears port_wanted.
  EXPECT_FALSE(TakeOverPort(*f.engine));
  const int64_t waited = f.clock.NowMicros() - start;
  EXPECT_GE(waited, int64_t{kTakeOverLimitMs} * 1000);
  EXPECT_LT(waited, int64_t{kTakeOverLimitMs} * 1000 + 1'000'000);
  EXPECT_EQ(f.ui.Texts(), std::vector<std::string>{"The communication subsystem did not become "
                                                   "free in time, the operation was abandoned. "
                                                   "Try it later."});
  EXPECT_FALSE(f.state.engine.port_wanted);
}

TEST(PortTakeOver, ASecondRequestWhileOneWaitsIsRefused) {
  DeviceSetup f;
  f.Start();
  // A device-time job is pending and running, so the first take-over has to wait. Inside that wait
  // the nested request is refused, while the outer one still succeeds and shows no message.
  f.state.engine.pending_job = job::kDeviceTime;
  f.state.engine.comm_state = job::kDeviceTime;
  int nested = 0;
  f.ui.on_wait = [&] {
    if (nested++ == 0) {
      EXPECT_FALSE(TakeOverPort(*f.engine));  // the user clicks again
    }
  };
  EXPECT_TRUE(TakeOverPort(*f.engine));
  ReleasePort(*f.engine);
  EXPECT_TRUE(f.ui.messages.empty());
  EXPECT_GT(nested, 0);
}

TEST(ParameterSets, ImpossibleAnswersDisableTheMenu) {
  struct Case {
    const char* what;
    Bytes data;
  };
  // Scripted answers to function 28, each six bytes with the active set in bytes 2 and 3 and the
  // count in bytes 4 and 5, low byte first. Each case turns the menu off and sets the count to 0,
  // though the menu starts enabled.
  const Case cases[] = {
      {"active 3 of 2", {0, 0, 3, 0, 2, 0}},
      {"a single set", {0, 0, 1, 0, 1, 0}},
      {"active 0", {0, 0, 0, 0, 4, 0}},
  };
  for (const auto& c : cases) {
    DeviceSetup f;
    f.state.session.parameter_sets.menu_enabled = true;
    f.bus.SetScriptedAnswer(28, c.data);
    f.Start();
    ASSERT_TRUE(f.RunJob(job::kParamSetInfo)) << c.what;
    EXPECT_FALSE(f.state.session.parameter_sets.menu_enabled) << c.what;
    EXPECT_EQ(f.state.session.parameter_sets.count, 0) << c.what;
  }
}

TEST(ParameterSets, SwitchingToSetFiveSendsItsFrame) {
  // Eight sets, so that set 5 exists.
  DeviceSetup f(8);
  f.Start();
  f.state.session.parameter_sets.requested = 5;
  // Job 38 switches to the requested set; the relay, counting from zero, ends on 4.
  ASSERT_TRUE(f.RunJob(38));
  EXPECT_EQ(f.Relay().active_set, 4u);
  EXPECT_TRUE(f.LogHas("> Setting parameter set..."));
  ASSERT_TRUE(f.RunJob(job::kParamSetInfo));
  EXPECT_EQ(f.state.session.parameter_sets.active, 5);

  // The frame itself, as the relay heard it.
  Bytes heard;
  // Function 29 is replaced by a handler that stores the next data frame of at least 5 bytes and
  // accepts it with an empty block. The handler returns a bare framed answer for 29.
  f.bus.SetFunction(29, [&heard](sim::SimContext& c) {
    c.bus.ExpectDataFrame([&heard](sim::SimContext&, const Bytes& frame) -> std::optional<Bytes> {
      if (frame.size() < 5) return std::nullopt;
      heard = frame;
      return Bytes{};
    });
    return sim::FramedAnswer(c.device.config, 29, {});
  });
  ASSERT_TRUE(f.RunJob(38));
  // The requested set number 5 appears in the third byte of the frame.
  EXPECT_EQ(heard, (Bytes{0x02, 0x00, 0x05, 0x00, 0xF9}));
}

TEST_F(DeviceTest, OneByOneEventsAreFetchedAndAcknowledgedUntilNoneIsLeft) {
  // Three 19-byte events, each filled with its index and given the status byte 0. Job 23 fetches
  // and acknowledges them one at a time until the relay holds none. The stored third record begins
  // with 3, not with the status byte.
  for (uint8_t i = 1; i <= 3; ++i) {
    Bytes event(19, i);
    event[0] = 0;  // status: fine
    Relay().pending_events.push_back(event);
  }
  Start();
  ASSERT_TRUE(RunJob(23));
  const auto& table = state.events.digital;
  ASSERT_EQ(table.count, 3u);
  EXPECT_EQ(table.records[2][0], 3);
  EXPECT_TRUE(Relay().pending_events.empty());
  ASSERT_FALSE(table.lines.empty());
  EXPECT_NE(table.lines[0].find("      Direredi protokoll szerint:"), std::string::npos);
  EXPECT_TRUE(LogHas("  No more events"));
  EXPECT_TRUE(table.window_exists);  // the desktop opens the window to show them
  EXPECT_FALSE(ui.busy);
}

TEST(OneByOneEvents, BadEventsStopTheReadingWithTheirMessage) {
  struct Case {
    const char* what;
    Bytes event;
    const char* line;
    const char* message;
  };
  // A status byte of 1 marks the overflow case, and 0xFF in the last two bytes marks the invalid
  // case. Each stops the reading with its log line and message and stores no event.
  Bytes overflow(19, 5);
  overflow[0] = 1;
  Bytes invalid(19, 0);
  invalid[17] = invalid[18] = 0xFF;
  const Case cases[] = {
      {"recorder overflow", overflow, "  ER puffer overflowed", "Az ER túlcsordult."},
      {"invalid event", invalid, "  ER message is invalid", "Az üzenet érvénytelen."},
  };
  for (const auto& c : cases) {
    DeviceSetup f;
    f.Relay().pending_events.push_back(c.event);
    f.Start();
    ASSERT_TRUE(f.RunJob(23)) << c.what;
    EXPECT_TRUE(f.LogHas(c.line)) << c.what;
    EXPECT_EQ(f.ui.Texts(), std::vector<std::string>{c.message}) << c.what;
    EXPECT_EQ(f.state.events.digital.count, 0u) << c.what;
  }
}

TEST(Controls, TheVerdictOfTheDeviceIsReported) {
  struct Case {
    uint8_t verdict;
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {0x01, "< Command executed successfully.",
       "Device acknowledge the execution of control successfull."},
      {0xFF, "< Unknown command.",
       "The execution of control was not successfull! The reason of error: the control command "
       "is unknown."},
      {0x00, "< Disabled command.",
       "The execution of control was not successfull! The reason of error: the task can not be "
       "executed, or the control is forbidden."},
  };
  for (const auto& c : cases) {
    DeviceSetup f;
    // The command values 2, 7 and 0x0102 reach the relay as 2, 7, 0x02, 0x01, with the 16-bit
    // value low byte first.
    f.state.device.commands.Add({"Open breaker", 2, 7, 0x0102});
    f.state.session.selected_control = 0;
    f.Relay().control_verdict = c.verdict;
    f.Start();
    ASSERT_TRUE(f.RunJob(11));
    ASSERT_EQ(f.Relay().controls.size(), 1u);
    EXPECT_EQ(f.Relay().controls[0], (std::array<uint8_t, 4>{2, 7, 0x02, 0x01}));
    EXPECT_TRUE(f.LogHas(c.line)) << int{c.verdict};
    EXPECT_EQ(f.ui.Texts(), std::vector<std::string>{c.message}) << int{c.verdict};
  }
}

TEST_F(DeviceTest, ControlWithoutAnAcknowledgement) {
  state.device.commands.Add({"Reset LEDs", 1, 2, 3});
  state.session.selected_control = 0;
  // Function 39 answers with an empty data block, which the control treats as a bad
  // acknowledgement.
  bus.SetFunction(39, [](sim::SimContext& c) { return sim::FramedAnswer(c.device.config, 39, {}); });
  Start();
  ASSERT_TRUE(RunJob(11));
  EXPECT_TRUE(LogHas("< Bad acknowledge."));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                            "Probably the execution of control was not successfull!  The reason "
                            "of error: The device was not acknowledged the execution of command."});
}

TEST_F(DeviceTest, MemoryBlocksAndTheSoftwareInformation) {
  // Writes a file name where the software information block is read, at 0xFF80 in page 11.
  auto& page = Relay().Page(11);
  const std::string info = "KFP11_V312.HEX";
  std::copy(info.begin(), info.end(), page.begin() + 0xFF80);
  Start();
  ASSERT_TRUE(TakeOverPort(*engine));
  const auto block = ReadDeviceBlock(*engine, 11, 0xFF80, 128);
  ASSERT_TRUE(block.has_value());
  ASSERT_EQ(block->size(), 128u);
  const std::string text = SoftwareInformationText(*block, state.messages);
  // rfind with position 0 can only match at the start, so this checks the first line of the text.
  EXPECT_EQ(text.rfind("The name of the file: KFP11_V312.HEX", 0), 0u);
  EXPECT_NE(text.find("\r\nUploader computer name: "), std::string::npos);
  EXPECT_TRUE(LogHas("> Getting data (000B:FF80"));
  ReleasePort(*engine);
  // Releasing the port returns the engine to state 0.
  EXPECT_EQ(state.engine.comm_state, 0);
}

TEST_F(DeviceTest, BlockReadIsRepeatedOnceThenReported) {
  bus.faults.no_answer = false;
  Start();
  ASSERT_TRUE(TakeOverPort(*engine));
  // The relay goes quiet: both tries find nothing.
  bus.SetFunction(83, [](sim::SimContext&) { return Bytes{}; });
  // Function 83 returns nothing and the bus is broken, so both tries of the block read get no
  // answer.
  bus.Break();
  EXPECT_FALSE(ReadDeviceBlock(*engine, 1, 0, 16).has_value());
  int frame_errors = 0;
  // One "  Frame error!" line is written per try, then a single error message is shown.
  for (const auto& line : state.log.Lines()) frame_errors += line == "  Frame error!";
  EXPECT_EQ(frame_errors, 2);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Error, during the execution of operation !"});
}

}  // namespace
}  // namespace kestron
