/*
 * Tests that stopping a device scan drops a scan still queued, ends a running scan at once without
 * asking further devices, and keeps a scan stopped during its pause from adding anything it
 * already heard. Each test adds three simulated relays on station 1, starts the engine, sets
 * pending_job, and drives it with RunUntil and Tick. A hundred extra ticks after the engine goes
 * idle give any late step of the old scan time to show in the device list or the log.
 */
#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace kestron {
namespace {

using testing::EngineFixture;

struct ScanStopTest : ::testing::Test, EngineFixture {
  // The scan range is devices 1 to 3 on station 1, which covers exactly the three relays added. A
  // scan left to finish would therefore log a check of device 3.
  ScanStopTest() {
    AddRelay(1, 1, "FEEDER PROTECTION F1", "KFP11");
    AddRelay(1, 2, "TRANSFORMER DIFF T2", "KTD21");
    AddRelay(1, 3, "MOTOR PROTECTION M3", "KMP41");
    state.link.station_code = 1;
    state.link.device_from = 1;
    state.link.device_to = 3;
  }

  // Idle needs both no communication step in progress and no job queued. The tests also wait for
  // send_phase 0, so that no frame is still partly sent.
  bool Idle() const { return state.engine.comm_state == 0 && state.engine.pending_job == 0; }
};

TEST_F(ScanStopTest, AScanWaitingToRunIsDroppedAndOtherJobsAreLeftAlone) {
  auto& engine = Start();
  state.engine.pending_job = job::kScanStart;
  // StopScan clears pending_job only when it holds kScanStart. Any other queued job, such as the
  // parameter request that follows, must survive the call.
  engine.StopScan();
  EXPECT_EQ(state.engine.pending_job, 0);

  state.engine.pending_job = job::kGetParameters;
  engine.StopScan();
  EXPECT_EQ(state.engine.pending_job, job::kGetParameters);
}

TEST_F(ScanStopTest, AStoppedScanEndsAsItsLastPassWouldAndAsksNoMoreDevices) {
  auto& engine = Start();
  state.engine.pending_job = job::kScanStart;
  ui.busy = true;  // the device selection shows the hourglass for the scan
  // Running until the first relay is listed leaves the scan midway, in its kScanStep state, with
  // devices 2 and 3 still ahead.
  ASSERT_TRUE(RunUntil([this] { return state.device_list.Count() == 1; }));
  ASSERT_EQ(state.engine.comm_state, job::kScanStep);
  engine.StopScan();
  EXPECT_EQ(state.engine.comm_state, 0);
  EXPECT_EQ(state.scan_progress.position, 0);
  EXPECT_FALSE(ui.busy);
  ASSERT_TRUE(RunUntil([this] { return Idle() && state.engine.send_phase == 0; }));
  // The device list must still hold only the first relay, and device 3 must never have been
  // checked.
  for (int i = 0; i < 100; ++i) Tick();
  EXPECT_EQ(state.device_list.Count(), 1u);
  EXPECT_FALSE(LogHas("> Checking device:    Station: #01  Device: #03"));
}

TEST_F(ScanStopTest, AScanStoppedDuringItsPauseAddsNothingAfterwards) {
  auto& engine = Start();
  // The list is emptied for a new search while the scan pauses: nothing the
  // old scan heard may come into it.
  bool stopped = false;
  // The pause before device 1's answer is read.
  ui.on_wait = [&] {
    // The hook runs at every pause but acts only once, and only after the check of device 1 is
    // logged, so the stop lands while that answer is awaited.
    if (stopped || !LogHas("> Checking device:    Station: #01  Device: #01")) return;
    stopped = true;
    engine.StopScan();
    // Clearing right after the stop starts the new search. If device 1's answer came in later, the
    // count would no longer be 0.
    state.device_list.Clear();
  };
  state.engine.pending_job = job::kScanStart;
  ASSERT_TRUE(RunUntil([&] { return stopped; }));
  ASSERT_TRUE(RunUntil([this] { return Idle() && state.engine.send_phase == 0; }));
  for (int i = 0; i < 100; ++i) Tick();
  EXPECT_EQ(state.device_list.Count(), 0u);
  EXPECT_EQ(state.engine.comm_state, 0);
}

}  // namespace
}  // namespace kestron
