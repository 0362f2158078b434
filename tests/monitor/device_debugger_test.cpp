// The debugger's exchange with a simulated relay: set-up, readings that
// change, loop mode, and every way the device can let it down, each time
// with the engine working again afterwards.

#include "monitor/device_debugger.h"

#include <gtest/gtest.h>

#include "sim/firmware_memory.h"
#include "support/catalogue_fixture.h"

namespace kestron {
namespace {

using testing::CatalogueFixture;

// Each test runs twice, with the fixture's bool false and then true; the instantiation at the end
// names these runs Serial and Loop.
struct DebuggerTest : ::testing::TestWithParam<bool>, CatalogueFixture {
  DebuggerTest() : CatalogueFixture("debugger", "FEEDER", GetParam()) {}

  sim::SimDevice& Relay() { return *bus.Device(1, 2); }

  // One timer round of 800 ms, then the poll.
  std::optional<std::vector<std::string>> Round(DeviceDebugger& debugger) {
    // The clock counts microseconds, so 800000 is 800 ms.
    clock.Advance(800000);
    return debugger.Poll();
  }

  // The engine takes jobs again: the device time is read.
  void ExpectEngineWorks() {
    // After the debugger, the engine must be idle and able to run the device-time job, which logs
    // its answer.
    EXPECT_EQ(state.engine.comm_state, 0);
    ASSERT_TRUE(RunJob(job::kDeviceTime));
    bool time_read = false;
    for (const auto& line : state.log.Lines()) time_read |= line.starts_with("< Device time is: ");
    EXPECT_TRUE(time_read);
  }
};

TEST_P(DebuggerTest, WatchesWordsThatChange) {
  Start();
  DeviceDebugger debugger(*engine);
  ASSERT_TRUE(debugger.Start({0x8000, 2, true}));
  EXPECT_TRUE(LogHas("> Preparing debugger..."));
  EXPECT_TRUE(LogHas("> Setting up debugger..."));
  // The logged set-up bytes match DebugSetupMessage for this request, followed by the poll.
  EXPECT_TRUE(LogHas("> #00 #80 #02 #10 #6E"));
  EXPECT_TRUE(LogHas("> #50"));
  // While it runs, the engine leaves the line alone.
  EXPECT_EQ(state.engine.comm_state, job::kDocumentationReader);

  const auto first = Round(debugger);
  ASSERT_TRUE(first.has_value());
  ASSERT_EQ(first->size(), 2u);
  EXPECT_EQ((*first)[0], "#0001   1       1");  // the relay's reading counter
  const auto second = Round(debugger);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ((*second)[0], "#0002   2       2");
  // Good readings bring up no message box.
  EXPECT_TRUE(ui.messages.empty());
  debugger.Stop();
  ExpectEngineWorks();
}

TEST_P(DebuggerTest, BytesWithTheirCharacters) {
  Start();
  DeviceDebugger debugger(*engine);
  ASSERT_TRUE(debugger.Start({0x8010, 16, false}));
  const auto lines = Round(debugger);
  ASSERT_TRUE(lines.has_value());
  ASSERT_EQ(lines->size(), 16u);
  // Sixteen single bytes come from the simulated firmware memory at 0x8010; index 13 holds 13,
  // which is shown as a dot.
  EXPECT_EQ((*lines)[0], "#4B   75    75    K");
  EXPECT_EQ((*lines)[13], "#0D   13    13    .");
}

TEST_P(DebuggerTest, DeviceWithoutTheFunction) {
  // Function 80 answers with nothing, so the set-up fails and the debugger never runs.
  bus.SetFunction(80, [](sim::SimContext&) { return std::vector<uint8_t>{}; });
  Start();
  DeviceDebugger debugger(*engine);
  EXPECT_FALSE(debugger.Start({0x8000, 1, false}));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Unable to set up the debugger function."});
  EXPECT_FALSE(debugger.Running());
  ExpectEngineWorks();
}

TEST_P(DebuggerTest, SetupRefused) {
  // The relay answers 0xFF to a set-up it does not take (17 items).
  Start();
  DeviceDebugger debugger(*engine);
  EXPECT_FALSE(debugger.Start({0x8000, 17, false}));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Unable to set up the debugger function."});
  ExpectEngineWorks();
}

TEST_P(DebuggerTest, ReadingFaultsStopTheDebugger) {
  struct Case {
    const char* what;
    void (*fault)(sim::SimFaults&);
    const char* message;
    uint32_t LinkCounters::*counter;
  };
  // Each fault is set only after a good start, so it hits the readings. Up to three rounds are
  // polled, stopping as soon as Poll returns nothing.
  const Case cases[] = {
      {"wrong check byte", [](sim::SimFaults& f) { f.debug_bad_checksum = true; },
       "A communication error occured while debugging (csum). Debug process terminated.",
       &LinkCounters::checksum_errors},
      {"one byte short", [](sim::SimFaults& f) { f.debug_short = true; },
       "A communication error occured while debugging (char). Debug process terminated.",
       &LinkCounters::frame_errors},
      {"silent after a reading", [](sim::SimFaults& f) { f.debug_readings_before_silence = 1; },
       "A communication error occured while debugging (char). Debug process terminated.",
       &LinkCounters::frame_errors},
  };
  Start();
  for (const Case& c : cases) {
    // The faults, the relay's reading count and the messages are cleared, so each case on the
    // shared engine starts as the first one did.
    bus.faults = {};
    Relay().debug_readings = 0;
    ui.messages.clear();
    // The counter is read through a member pointer, so each case names the one counter it expects
    // to grow by exactly one.
    const uint32_t before = state.log.counters.*c.counter;
    DeviceDebugger debugger(*engine);
    ASSERT_TRUE(debugger.Start({0x8000, 4, true})) << c.what;
    c.fault(bus.faults);
    std::optional<std::vector<std::string>> lines;
    for (int round = 0; round < 3; ++round) {
      lines = Round(debugger);
      if (!lines) break;
    }
    EXPECT_FALSE(lines.has_value()) << c.what;
    EXPECT_FALSE(debugger.Running()) << c.what;
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.message}) << c.what;
    EXPECT_EQ(state.log.counters.*c.counter, before + 1) << c.what;
    ExpectEngineWorks();
  }
}

INSTANTIATE_TEST_SUITE_P(Line, DebuggerTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Loop" : "Serial"; });

}  // namespace
}  // namespace kestron
