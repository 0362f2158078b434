// The device control page: the warning, the access log, the job, resuming
// paused communication, and closing the port after the upload mode.

#include "monitor/device_control.h"

#include <gtest/gtest.h>

#include "support/catalogue_fixture.h"

namespace kestron {
namespace {

using testing::CatalogueFixture;

// Joins a gtest fixture with CatalogueFixture, whose state, ui, bus, clock and engine the tests
// drive.
struct DeviceControlTest : ::testing::Test, CatalogueFixture {
  DeviceControlTest() : CatalogueFixture("device_control", "FEEDER", false) {}
};

TEST_F(DeviceControlTest, RestartOnlyAfterYes) {
  Start();
  // Only one answer is scripted: No refuses the first request, which queues nothing, and the
  // second request goes ahead.
  ui.answers = {MsgAnswer::No};
  EXPECT_FALSE(RequestDeviceRestart(state, ui));
  EXPECT_EQ(state.engine.pending_job, 0);

  ASSERT_TRUE(RequestDeviceRestart(state, ui));
  EXPECT_EQ(state.engine.pending_job, 42);
  // Two messages were shown, one per request, and the warning is the second.
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[1].text, "Are you sure? Entering this mode will halt the device's functions.");
  EXPECT_EQ(ui.messages[1].kind, MsgKind::Warning);
  // The queued job has finished once the engine is idle with nothing pending.
  ASSERT_TRUE(RunUntil([this] { return state.engine.comm_state == 0 && state.engine.pending_job == 0; }));
  EXPECT_TRUE(bus.Device(1, 2)->restarted);
  EXPECT_EQ(AccessLines(), std::vector<std::string>{"Device restart"});
}

TEST_F(DeviceControlTest, UploadModeResumesPausedCommunicationAndClosesThePortAfter) {
  struct Case {
    bool open_before;
    bool paused;
    bool close_after;
    int resumed;
    int64_t waited_ms;
  };
  // With the port open and communication paused, communication is resumed once and the clock
  // advances 41 × 50 = 2050 ms. When communication is not paused, or the port was not open before,
  // nothing is resumed and no time passes.
  const Case cases[] = {
      {true, true, true, 1, 41 * 50},
      {true, false, false, 0, 0},
      {false, true, true, 0, 0},
  };
  for (const Case& c : cases) {
    // The flag is cleared before each case, so the check after the job shows only what that job
    // set.
    state.menus.pause_communication_requested = false;
    state.maintenance.close_port_after_upload = c.close_after;
    Start();
    int resumed = 0;
    const int64_t before = clock.NowMicros();
    CommunicationPause pause{[&] { return c.paused; }, [&] { ++resumed; }};
    ASSERT_TRUE(RequestUploadMode(state, ui, c.open_before, pause));
    EXPECT_EQ(resumed, c.resumed);
    EXPECT_EQ((clock.NowMicros() - before) / 1000, c.waited_ms);
    EXPECT_EQ(state.engine.pending_job, 43);
    ASSERT_TRUE(RunUntil([this] { return state.engine.comm_state == 0 && state.engine.pending_job == 0; }));
    EXPECT_EQ(ui.messages.back().text,
              "Entering to software upload mode was successful. Power off the device or use the "
              "uploader software to leave this mode.");
    EXPECT_EQ(state.menus.pause_communication_requested, c.close_after);
    // The engine is reset after each case, before the next Start.
    engine.reset();
  }
  // One access line is logged per case, three in all.
  EXPECT_EQ(AccessLines(), std::vector<std::string>(3, "Entering to software upload mode"));
}

}  // namespace
}  // namespace kestron
