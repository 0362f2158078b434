/*
 * Tests the communication engine's tick-driven state machine against a simulated line: opening the
 * port and timer, the break and pause before a request, device scans at one or several baud rates,
 * the single job request slot, cool-down after success, taking an answer as soon as it is
 * complete, fault reporting, port loss, random input, receive overflow, device checks, loop
 * detection and nested ticks. Each test uses the EngineTest fixture or builds a fresh
 * EngineFixture per case, adds simulated relays, sets link state, calls Start and then drives the
 * engine tick by tick or through RunJob. Assertions read engine state, log lines, counters and the
 * messages shown.
 */
#include <gtest/gtest.h>

#include <random>

#include "link/job_slots.h"
#include "support/engine_fixture.h"

namespace kestron {
namespace {

using testing::EngineFixture;
using Bytes = std::vector<uint8_t>;

// Joins gtest's base with the engine fixture so TEST_F bodies can use its state, bus and log
// directly.
struct EngineTest : ::testing::Test, EngineFixture {};

TEST_F(EngineTest, OpensThePortAndStartsTheTimerAt55ms) {
  state.link.port_number = 10;
  auto& e = Start();
  EXPECT_TRUE(e.PortOpen());
  EXPECT_TRUE(e.TimerRunning());
  // The timer starts at 55 ms, the tick the other tests count in.
  EXPECT_EQ(e.IntervalMs(), 55);
  EXPECT_TRUE(LogHas("> Initializing the communication thread..."));
  EXPECT_TRUE(LogHas("> Port : COM10   Speed : 9600 Baud"));
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(EngineTest, PortThatDoesNotOpenIsReportedWithItsName) {
  // Holding the wire open keeps the port busy, so Start must fail, leave the timer off and name
  // COM3 in its one message.
  auto other = wire.Open();  // somebody else holds the line
  state.link.port_number = 3;
  auto& e = Start();
  EXPECT_FALSE(e.PortOpen());
  EXPECT_FALSE(e.TimerRunning());
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text,
            "Opening of communication port was not successfull. There is not selected port or the "
            "current port does not exist or it is used by another program. Choose another port! "
            "(COM3)");
}

TEST_F(EngineTest, RequestGoesOutAfterBreakAndPauseWithTheTickIntervals) {
  struct Case {
    uint32_t baud;
    uint8_t extra_break;
    int pause_ms;
  };
  // The pause after the break depends on the rate: 50 ms at 9600 and 2400, 200 ms at 300 and 150;
  // the extra break time is added only on the tick that ends the break.
  for (const Case c : {Case{9600, 0, 50}, Case{300, 0, 200}, Case{150, 7, 200},
                       Case{2400, 30, 50}}) {
    EngineFixture f;
    f.state.link.baud = c.baud;
    f.state.link.extra_break_time = c.extra_break;
    f.AddRelay(1, 2, "R", "T", c.baud);
    f.state.link.station_code = 1;
    f.state.link.device_code = 2;
    auto& e = f.Start();
    f.state.engine.pending_job = 26;  // get password
    f.Tick();                          // idle: takes the job
    f.Tick();                          // job: sends
    // Send phase 1 marks that the request has started going out.
    EXPECT_EQ(f.state.engine.send_phase, 1);
    EXPECT_TRUE(f.LogHas("> Getting device password..."));
    f.Tick();  // purge output, break on
    EXPECT_EQ(e.IntervalMs(), c.pause_ms) << c.baud;
    f.Tick();  // break off
    EXPECT_EQ(e.IntervalMs(), c.pause_ms + c.extra_break) << c.baud;
    const uint32_t sent_before = f.state.log.counters.bytes_sent;
    f.Tick();  // write
    // Exactly four bytes are counted, and they are the frame the engine built.
    EXPECT_EQ(f.state.log.counters.bytes_sent, sent_before + 4);
    EXPECT_EQ(f.state.engine.tx_frame, (std::array<uint8_t, 4>{0x02, 0x01, 0x0E, 0xEF}));
  }
}

TEST_F(EngineTest, DeviceScanListsTheRelaysInAnswerOrder) {
  // Added first but listed last; with compatibility level 0 it shows CPU<=I99 instead of CPU>=I01.
  // The relay at station 2 is never found, since the scan stays on station 1.
  AddRelay(1, 4, "MOTOR PROTECTION M4", "KMP41", 9600, 0);
  AddRelay(1, 1, "FEEDER PROTECTION F1", "KFP11");
  AddRelay(1, 2, "TRANSFORMER DIFF T2", "KTD21");
  AddRelay(2, 3, "OTHER STATION", "KXX");
  state.link.station_code = 1;
  state.link.device_from = 0;
  state.link.device_to = 5;
  Start();
  ASSERT_TRUE(RunJob(job::kScanStart));
  const auto& lines = state.device_list.DisplayLines();
  ASSERT_EQ(lines.size(), 3u);
  // Names are padded with spaces to 38 columns before the codes, e.g. 20 characters plus 18.
  EXPECT_EQ(lines[0], "FEEDER PROTECTION F1" + std::string(18, ' ') + "#01,#01,@9600,CPU>=I01");
  EXPECT_EQ(lines[1], "TRANSFORMER DIFF T2" + std::string(19, ' ') + "#01,#02,@9600,CPU>=I01");
  EXPECT_EQ(lines[2], "MOTOR PROTECTION M4" + std::string(19, ' ') + "#01,#04,@9600,CPU<=I99");
  const auto& entries = state.device_list.Entries();
  EXPECT_EQ(entries[2].type_name, "KMP41");
  EXPECT_EQ(entries[2].device_code, 4);
  EXPECT_EQ(entries[2].baud, 9600);
  EXPECT_EQ(entries[2].comp_level, 0);
  // The first evaluation comes before any probe was answered.
  EXPECT_EQ(state.log.Lines()[2], "< Nothing received");
  EXPECT_EQ(state.log.Lines()[3], "> Checking device:    Station: #01  Device: #00");
  EXPECT_TRUE(LogHas("> Checking device:    Station: #01  Device: #05"));
  // Device codes 0 to 5 give six probes; the bar position is back at 0 at the end.
  EXPECT_EQ(state.scan_progress.maximum, 6);
  EXPECT_EQ(state.scan_progress.position, 0);
  EXPECT_FALSE(ui.busy);
  // Three silent codes plus the first empty evaluation.
  EXPECT_EQ(state.log.counters.frame_errors, 4u);
}

TEST_F(EngineTest, AutoScanMakesNinePassesAndFindsASlowRelayOnItsPass) {
  AddRelay(1, 1, "SLOW RELAY", "KSL1", 2400);
  state.link.station_code = 1;
  state.link.device_from = 1;
  state.link.device_to = 2;
  // With auto baud the rate steps down from 38400 to 150, nine rates, and each pass probes devices
  // 1 and 2, so the bar maximum is 2 × 9 = 18.
  state.link.auto_baud = true;
  state.link.baud = 38400;
  Start();
  int max_seen = 0;
  int max_position = 0;
  state.engine.pending_job = job::kScanStart;
  ASSERT_TRUE(RunUntil([&] {
    max_seen = std::max(max_seen, state.scan_progress.maximum);
    max_position = std::max(max_position, state.scan_progress.position);
    return state.engine.comm_state == 0 && state.engine.pending_job == 0;
  }));
  EXPECT_EQ(max_seen, 2 * 9);
  EXPECT_GT(max_position, 2 * 4);  // later passes keep filling the same bar
  std::vector<std::string> new_rates;
  for (const auto& line : state.log.Lines()) {
    // rfind at position 0 acts as a prefix test; 16 is the prefix length, leaving only the rate.
    if (line.rfind("> New baudrate: ", 0) == 0) new_rates.push_back(line.substr(16));
  }
  EXPECT_EQ(new_rates,
            (std::vector<std::string>{"19200", "9600", "4800", "2400", "1200", "600", "300", "150"}));
  // Found once, on the 2400 pass, with the link left at the last rate tried, 150.
  ASSERT_EQ(state.device_list.Count(), 1u);
  EXPECT_EQ(state.device_list.Entries()[0].baud, 2400);
  EXPECT_EQ(state.device_list.DisplayLines()[0],
            "SLOW RELAY" + std::string(28, ' ') + "#01,#01,@2400,CPU>=I01");
  EXPECT_EQ(state.link.baud, 150u);
}

// Without auto baud the scan stays at one rate, so the 2400-baud relay is missed and no rate
// change is logged.
TEST_F(EngineTest, ScanWithoutAutoMakesOnePass) {
  AddRelay(1, 1, "SLOW RELAY", "KSL1", 2400);
  state.link.station_code = 1;
  state.link.device_from = 1;
  state.link.device_to = 1;
  Start();
  ASSERT_TRUE(RunJob(job::kScanStart));
  EXPECT_EQ(state.device_list.Count(), 0u);
  EXPECT_FALSE(LogHas("> New baudrate: 4800"));
}

TEST_F(EngineTest, JobRequestPlacedWhileAJobRunsIsNotLost) {
  AddRelay(1, 2, "R", "T");
  bus.SetScriptedAnswer(25, {});  // clear counters: bare acknowledgement
  bus.SetScriptedAnswer(24, {});
  state.link.station_code = 1;
  state.link.device_code = 2;
  Start();
  // Job 29 sends code 25 and job 28 code 24, so the third frame byte tells which job started.
  state.engine.pending_job = 29;
  Tick();
  ASSERT_EQ(state.engine.comm_state, 29);
  // One request is accepted while a job runs; a second is refused until the slot is free.
  EXPECT_TRUE(RequestJob(state.engine, 28));
  EXPECT_FALSE(RequestJob(state.engine, 13));  // the slot is taken
  // The main timer hands over only when the engine is idle.
  std::vector<uint8_t> started;
  // Ends once two requests have started or after 200 ticks; the handover is tried every fourth
  // tick, as a main timer would.
  for (int i = 0; i < 200 && started.size() < 2; ++i) {
    if (i % 4 == 0) HandOverJobRequest(state.engine);
    Tick();
    if (state.engine.send_phase == 1) started.push_back(state.engine.tx_frame[2]);
  }
  EXPECT_EQ(started, (std::vector<uint8_t>{25, 24}));
  // The slot is empty again once its job was taken.
  EXPECT_EQ(state.engine.job_request, 0);
}

// Ticks from the answer's validation to the tick that takes the next job.
int TicksUntilNextJobIsTaken(EngineFixture& f, uint8_t first_job) {
  f.Start();
  f.state.engine.pending_job = first_job;
  f.RunUntil([&] { return f.state.engine.comm_state == job::kGenericWait; });
  f.RunUntil([&] { return f.state.engine.comm_state != job::kGenericWait; });
  f.state.engine.pending_job = 37;
  int ticks = 0;
  while (f.state.engine.comm_state != 37 && ticks < 100) {
    f.Tick();
    ++ticks;
  }
  return ticks;
}

TEST_F(EngineTest, CoolDownAfterSuccessButNotAfterFailure) {
  EngineFixture ok;
  ok.AddRelay(0, 0, "R", "T");
  ok.bus.SetScriptedAnswer(25, {});
  EXPECT_EQ(TicksUntilNextJobIsTaken(ok, 29), 22);  // 21 ticks of cool-down, then idle

  EngineFixture silent;  // nobody answers: timeout
  // A timeout skips the cool-down: the very next tick is idle and takes the job.
  EXPECT_EQ(TicksUntilNextJobIsTaken(silent, 29), 1);
  EXPECT_TRUE(silent.LogHas("< Device timeout error!"));
  EXPECT_EQ(silent.ui.Texts(), std::vector<std::string>{"An error occured during counters clear."});
}

TEST_F(EngineTest, AnswerOfExpectedLengthIsTakenWithoutWaitingForSilence) {
  for (bool loop : {false, true}) {
    EngineFixture f;
    f.AddRelay(0, 0, "R", "T");
    f.bus.loop_echo = loop;
    f.state.link.loop_mode = loop;
    f.state.link.extra_delay = 40;  // silence would take 41 ticks
    f.bus.SetScriptedAnswer(25, {});
    f.Start();
    f.state.engine.pending_job = 29;
    // Waits until the request is fully sent and the engine sits in the generic wait.
    ASSERT_TRUE(f.RunUntil([&] {
      return f.state.engine.comm_state == job::kGenericWait && f.state.engine.send_phase == 0;
    }));
    int waited = 0;
    while (f.state.engine.comm_state == job::kGenericWait) {
      f.Tick();
      ++waited;
    }
    EXPECT_EQ(f.state.engine.comm_state, job::kCoolDown) << loop;
    EXPECT_EQ(waited, 2) << loop;  // one tick moves the bytes, the next takes the answer
    // The awaited code becomes the completion marker once the answer is complete.
    EXPECT_EQ(f.state.engine.awaited_code, kAnswerCompleteMarker);
    // On a loop the log shows the request's echo, then the answer.
    EXPECT_TRUE(f.LogHas(loop ? "< #00 #00 #19 #E7 #00 #00 #19 #E7" : "< #00 #00 #19 #E7"));
  }
}

TEST_F(EngineTest, HandlerGetsTheDataBlock) {
  AddRelay(1, 2, "R", "T");
  bus.SetScriptedAnswer(0, {0x03, 0x00, 0x11, 0x22, 0x33});
  state.block_lengths.online = 3;
  state.link.station_code = 1;
  state.link.device_code = 2;
  Bytes seen;
  // The handler sees the data block with its length field and must put the engine back to idle
  // itself.
  handlers.SetAnswerHandler(0, [&](AnswerContext& c) {
    seen.assign(c.data.begin(), c.data.end());
    c.engine.State().engine.comm_state = job::kIdle;
  });
  Start();
  ASSERT_TRUE(RunJob(job::kOnlineData));
  EXPECT_EQ(seen, (Bytes{0x03, 0x00, 0x11, 0x22, 0x33}));
  EXPECT_TRUE(LogHas("> Getting On-Line data:  Station: #01  Device: #02"));
}

TEST_F(EngineTest, LineFaultsEndTheJobWithTheirLineCounterAndReport) {
  struct Case {
    const char* what;
    void (*set)(sim::SimFaults&);
    const char* line;
    bool checksum_error;
  };
  // A bad checksum, a truncated answer or leading garbage counts one checksum error; a timeout, a
  // wrong sender or a 120 ms gap counts one frame error. Every case also leaves download disabled
  // and the busy state off.
  const Case cases[] = {
      {"no answer", [](sim::SimFaults& f) { f.no_answer = true; }, "< Device timeout error!", false},
      {"bad checksum", [](sim::SimFaults& f) { f.bad_checksum = true; }, "< Checksum error!", true},
      {"wrong sender", [](sim::SimFaults& f) { f.wrong_sender = true; }, "< Unexcepted sender.",
       false},
      {"truncated", [](sim::SimFaults& f) { f.truncated = true; }, "< Checksum error!", true},
      {"garbage", [](sim::SimFaults& f) { f.garbage_before = true; }, "< Checksum error!", true},
      {"slow", [](sim::SimFaults& f) { f.slow_gap_ms = 120; }, "< Message too short!", false},
  };
  for (const auto& c : cases) {
    EngineFixture f;
    f.AddRelay(1, 2, "R", "T", 9600, 1, Bytes(18, 0x5A));
    f.state.block_lengths.parameters = 18;
    f.state.link.station_code = 1;
    f.state.link.device_code = 2;
    c.set(f.bus.faults);
    f.Start();
    ASSERT_TRUE(f.RunJob(job::kGetParameters)) << c.what;
    EXPECT_TRUE(f.LogHas(c.line)) << c.what;
    const auto& counters = f.state.log.counters;
    EXPECT_EQ(counters.checksum_errors, c.checksum_error ? 1u : 0u) << c.what;
    EXPECT_EQ(counters.frame_errors, c.checksum_error ? 0u : 1u) << c.what;
    EXPECT_EQ(f.ui.Texts(), std::vector<std::string>{"Unable to get the parameters from device!"})
        << c.what;
    EXPECT_FALSE(f.state.menus.download_enabled) << c.what;
    EXPECT_FALSE(f.ui.busy) << c.what;
  }
}

TEST_F(EngineTest, PortThatDiesMidAnswerTimesOutAndCannotBeOpenedAgain) {
  AddRelay(1, 2, "R", "T", 9600, 1, Bytes(38, 0x11));
  // The port hangs up during the answer: the job ends by timeout, and after the engine is
  // destroyed a new Start cannot open the port.
  bus.faults.hang_up = true;
  state.block_lengths.parameters = 38;
  state.link.station_code = 1;
  state.link.device_code = 2;
  Start();
  ASSERT_TRUE(RunJob(job::kGetParameters));
  EXPECT_TRUE(LogHas("< Device timeout error!"));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Unable to get the parameters from device!"});
  engine.reset();
  ui.messages.clear();
  Start();
  EXPECT_FALSE(engine->PortOpen());
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_NE(ui.messages[0].text.find("Opening of communication port"), std::string::npos);
}

TEST_F(EngineTest, AnyBytesFromTheLineLeaveTheEngineIdle) {
  // A fixed seed keeps the noise reproducible; 50 rounds send up to 90 bytes, the last 10 up to
  // 9000.
  std::mt19937 random(2026);
  for (int round = 0; round < 60; ++round) {
    EngineFixture f;
    f.AddRelay(0, 0, "R", "T");
    std::uniform_int_distribution<int> length(0, round < 50 ? 90 : 9000);
    Bytes noise(static_cast<size_t>(length(random)));
    for (auto& b : noise) b = static_cast<uint8_t>(random());
    // The same noise answers get parameters, job 23 and check device, so both an answer with an
    // expected length and one that ends only by silence are covered.
    f.bus.SetRawReply(1, noise);
    f.bus.SetRawReply(4, noise);
    f.bus.SetRawReply(35, noise);  // no expected length: ends by silence
    f.Start();
    ASSERT_TRUE(f.RunJob(job::kGetParameters)) << round;
    ASSERT_TRUE(f.RunJob(23)) << round;
    ASSERT_TRUE(f.RunJob(job::kCheckDevice)) << round;
    EXPECT_EQ(f.state.engine.comm_state, 0);
    // Whatever arrives, the receive count never passes kRxOverflowLimit.
    EXPECT_LE(f.state.engine.rx_count, kRxOverflowLimit);
  }
}

TEST_F(EngineTest, ReceiveBufferOverflowEmptiesTheBufferWithAMessage) {
  AddRelay(0, 0, "R", "T");
  // One digital event has no expected length, so the answer runs on until silence.
  bus.SetRawReply(35, Bytes(8100, 0x42));
  Start();
  ASSERT_TRUE(RunJob(23));
  const auto texts = ui.Texts();
  ASSERT_FALSE(texts.empty());
  // The overflow text is the first message shown.
  EXPECT_EQ(texts[0], "The serial line's receive puffer is overflow!");
}

TEST_F(EngineTest, CheckDeviceStoresTheIdentificationOrReportsTheCommandLineCodes) {
  AddRelay(3, 7, "BAY 7 RELAY", "KFP11");
  state.link.station_code = 3;
  state.link.device_code = 7;
  state.command_line_station = 3;
  state.command_line_device = 7;
  Start();
  ASSERT_TRUE(RunJob(job::kCheckDevice));
  EXPECT_EQ(engine->IdentifiedType(), "KFP11");
  EXPECT_EQ(engine->IdentifiedName().substr(0, 11), "BAY 7 RELAY");
  EXPECT_TRUE(ui.messages.empty());

  // Device 8 does not exist, so the type becomes @ and the message gives the command-line device
  // and station as 8:3, while the timer keeps running.
  state.link.device_code = 8;
  state.command_line_device = 8;
  ASSERT_TRUE(RunJob(job::kCheckDevice));
  EXPECT_EQ(engine->IdentifiedType(), "@");
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                            "The communication with the selected device wasn't successful. (8:3)"});
  EXPECT_TRUE(engine->TimerRunning());
}

TEST_F(EngineTest, LoopDetectionFollowsTheLine) {
  AddRelay(1, 1, "LOOPED", "KFP11");
  bus.loop_echo = true;
  state.link.station_code = 1;
  state.link.device_code = 1;
  Start();
  ASSERT_TRUE(RunJob(job::kCheckDevice));
  // Loop mode follows the line on each check, turning on with the echo and off without it.
  EXPECT_TRUE(state.link.loop_mode);
  EXPECT_TRUE(LogHas("! Loop detected!"));
  EXPECT_EQ(engine->IdentifiedType(), "KFP11");

  bus.loop_echo = false;
  ASSERT_TRUE(RunJob(job::kCheckDevice));
  EXPECT_FALSE(state.link.loop_mode);
}

TEST_F(EngineTest, NestedTicksAreIgnored) {
  AddRelay(0, 0, "R", "T");
  Start();
  int calls = 0;
  // A window that processes messages inside a tick may get the timer again.
  ui.on_process_messages = [&] {
    ++calls;
    engine->Tick();
  };
  state.block_lengths.parameters = 4;
  // Put straight into the parameter echo state with a 4-byte block and a three-tick limit, so the
  // outer tick reaches the window's message processing.
  state.engine.comm_state = job::kParameterEcho;
  state.engine.tick_limit = 3;
  Tick();
  // The nested tick ran once without recursing, and the state is still the parameter echo.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(state.engine.comm_state, job::kParameterEcho);
}

}  // namespace
}  // namespace kestron
