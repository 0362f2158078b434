/*
 * Tests the catalogue's parameter jobs against a simulated relay: reading the parameter block and
 * decoding it into the device description, rejecting answers whose block length is wrong, and
 * downloading a changed block with its echo check and evaluation command. ParametersSetup builds
 * one description, encodes its defaults as the relay's stored block and registers the catalogue
 * handlers, so each test starts from a relay whose block matches the description. Failure cases
 * build a fresh setup per case, inject one simulator fault and check the log line and the single
 * message shown. A last test checks the tick limit for a download.
 */
#include <gtest/gtest.h>

#include "link/catalogue.h"
#include "support/engine_fixture.h"

namespace kestron {
namespace {

using testing::EngineFixture;
using Bytes = std::vector<uint8_t>;

// Builds one description entry whose value starts at its minimum; for the string type the minimum
// is also the text length, so a string of 4..4 starts as four dots.
TPara_valtozok Param(const char* name, uint8_t type, int32_t minimum, int32_t maximum) {
  TPara_valtozok p;
  p.name = name;
  p.type = type;
  p.minimum = minimum;
  p.maximum = maximum;
  p.value = minimum;
  if (type == type_code::kS) p.text.assign(static_cast<size_t>(minimum), '.');
  return p;
}

// A relay whose description has one parameter of most types; the relay holds
// the defaults, the program changes every value before a download.
struct ParametersSetup : EngineFixture {
  // Every parameter is added before EncodeParameters runs, so the relay's stored block and the
  // recorded block length both follow this full description; the relay added at station 1, device
  // 2 is also the one the link addresses.
  ParametersSetup() {
    auto& params = state.device.parameters;
    params.Add(Param("Mode", type_code::kB, 0, 10));
    params.Add(Param("Offset", type_code::kI, -100, 100));
    params.Add(Param("Pickup", type_code::kW, 0, 2000));
    params.Add(Param("Counter", type_code::kL, 0, 100000));
    for (const char* name : {"F1", "F2", "F3"}) params.Add(Param(name, type_code::kN, 0, 1));
    params.Add(Param("Label", type_code::kS, 4, 4));
    params.Add(Param("Gain", type_code::kR, 0, 0));
    ParameterBlock defaults;
    EncodeParameters(state.device, defaults);
    // The description's block length is taken from the encoded defaults, so the length the jobs
    // expect agrees with what the relay holds.
    state.block_lengths.parameters = static_cast<uint16_t>(defaults.length);
    AddRelay(1, 2, "R", "T", 9600, 1, Bytes(defaults.View().begin(), defaults.View().end()));
    state.link.station_code = 1;
    state.link.device_code = 2;
    RegisterCatalogue(handlers);
  }
  // Indices follow the Add order: 0 Mode, 1 Offset, 2 Pickup, 3 Counter, 4 to 6 F1 to F3, 7 Label,
  // 8 Gain. F2 and Gain keep their defaults; each other changed value leaves its default and stays
  // inside its range.
  void ChangeEveryValue() {
    auto& p = state.device.parameters;
    p[0].value = 7;
    p[1].value = -42;
    p[2].value = 1234;
    p[3].value = 99999;
    p[4].value = 1;
    p[6].value = 1;
    p[7].text = "AB..";
  }
  // The block the simulated relay at 1/2 holds right now; it is dereferenced without a check, so
  // that relay must exist.
  Bytes RelayBlock() const { return *bus.ActiveParameters(1, 2); }
};

struct ParametersTest : ::testing::Test, ParametersSetup {};

// Value 9 differs from the relay's default 0, so reading 0 afterwards shows the block was decoded
// into the description.
TEST_F(ParametersTest, GetParametersDecodesTheBlockAndQueuesTheSetQuery) {
  state.device.parameters[0].value = 9;
  state.first_param_set_query_due = true;
  Start();
  // The job is placed only while the engine is idle, nothing is pending and no block has been
  // read, so it is requested once.
  ASSERT_TRUE(RunUntil([&] {
    if (state.engine.comm_state == 0 && state.engine.pending_job == 0 &&
        state.param_state == ParamState::Empty) {
      state.engine.pending_job = job::kGetParameters;
    }
    return state.param_state == ParamState::FromDevice && state.engine.comm_state == 0;
  }));
  EXPECT_EQ(state.device.parameters[0].value, 0);
  // After a successful read with the first set query due, the set info job is queued and the flag
  // is cleared.
  EXPECT_EQ(state.engine.pending_job, job::kParamSetInfo);
  EXPECT_FALSE(state.first_param_set_query_due);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ParametersTest, BlocksOfTheWrongLength) {
  struct Case {
    const char* what;
    Bytes data;  // the data block of the answer
    bool close;  // decoding found another length than the description needs
    const char* message;
  };
  const std::string mismatch =
      "The received and the excepted parameter data block length is different!\r\n "
      "Excepted/received bytes: 14/3";
  // The first two data bytes act as a little-endian length. 3 agrees with the three bytes that
  // follow but not with the 14 the description needs, which gives the mismatch text and a close
  // request; 0, or a length that disagrees with the bytes sent, gives only the generic failure.
  const Case cases[] = {
      {"length 0", {0x00, 0x00}, false, "Unable to get the parameters from device!"},
      {"length field disagrees", {0x05, 0x00, 1, 2, 3}, false,
       "Unable to get the parameters from device!"},
      {"shorter than the description", {0x03, 0x00, 1, 2, 3}, true, mismatch.c_str()},
  };
  for (const auto& c : cases) {
    // A fixture of its own per case, so nothing carries over between cases; only the description
    // is copied from this test's setup.
    EngineFixture f;
    f.state.device = state.device;
    f.state.block_lengths.parameters = 14;  // what the description needs
    f.AddRelay(1, 2, "R", "T");
    // The raw answer is a request header for 1/2 with code 1, then the data and its checksum, so
    // only the block itself is malformed.
    const auto header = BuildRequest(1, 2, 1);
    Bytes answer(header.begin(), header.end());
    answer.insert(answer.end(), c.data.begin(), c.data.end());
    answer.push_back(Checksum(c.data));
    f.bus.SetRawReply(1, answer);
    f.state.link.station_code = 1;
    f.state.link.device_code = 2;
    RegisterCatalogue(f.handlers);
    f.Start();
    ASSERT_TRUE(f.RunJob(job::kGetParameters)) << c.what;
    EXPECT_EQ(f.ui.Texts(), std::vector<std::string>{c.message}) << c.what;
    EXPECT_EQ(f.state.close_requested, c.close) << c.what;
    // No case leaves the description marked as read from the device.
    EXPECT_EQ(f.state.param_state, ParamState::Empty) << c.what;
  }
}

TEST_F(ParametersTest, DownloadSucceedsOnlyWithAMatchingEchoAndTheDevicesZero) {
  ChangeEveryValue();
  // Encoded from the changed description before the job runs, then compared with what the relay
  // stores afterwards.
  ParameterBlock expected;
  EncodeParameters(state.device, expected);
  Start();
  ASSERT_TRUE(RunJob(job::kSetParameters));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"The device's parametering was successfull."});
  EXPECT_EQ(RelayBlock(), Bytes(expected.View().begin(), expected.View().end()));
  EXPECT_TRUE(LogHas("> Downloading parameter block:"));
  EXPECT_TRUE(LogHas("< Received block is OK."));
  EXPECT_TRUE(LogHas("> Sending evaulation command: #F0"));
  EXPECT_TRUE(LogHas("< Command successfully completed."));
  // The read-back followed and left the values as they were sent.
  EXPECT_EQ(state.param_state, ParamState::FromDevice);
  EXPECT_EQ(state.device.parameters[1].value, -42);
  EXPECT_EQ(state.device.parameters[7].text, "AB..");
}

TEST_F(ParametersTest, EveryFailureOfTheDownloadHasItsLineAndMessage) {
  struct Case {
    const char* what;
    void (*fault)(sim::SimFaults&);
    const char* line;
    const char* message;
  };
  // Each fault stops the download at another step: no answer to the announcement, no echo, a
  // local-parameterisation echo, a short or differing echo, or after the evaluation command an
  // answer byte of 0x0F or no answer at all (-1).
  const Case cases[] = {
      {"no answer to the announce", [](sim::SimFaults& f) { f.no_answer = true; },
       "< Device timeout error!",
       "The device's parametering was not succesfull!  The reason of error: Nothing recived "
       "after parameter set command."},
      {"no echo", [](sim::SimFaults& f) { f.no_echo = true; }, "< Not enough char. (0!=14).",
       "The device's parametering was not succesfull!  The reason of error: Nothing recived "
       "after downloading parameter block."},
      {"parametered by hand", [](sim::SimFaults& f) { f.local_param_echo = true; },
       "< Device under local param.",
       "The device's parametering was not succesfull!  The reason of error: the device is being "
       "parametered by hand right now!"},
      {"echo too short", [](sim::SimFaults& f) { f.short_echo = true; },
       "< Incorrect block length!",
       "The device's parametering was not successfull!  The reason of error: sent and got back "
       "parameter-link's length is not same."},
      {"echo differs", [](sim::SimFaults& f) { f.wrong_echo = true; },
       "< Incorrect block received!",
       "The device's parametering was not succesfull!  The reason of error: sent andgot back "
       "parameter-link's context is not same."},
      {"0F after F0", [](sim::SimFaults& f) { f.evaluation_answer = 0x0F; },
       "< Device under local param.",
       "The parametering was not successfull, because the device during the operation appeal "
       "hand-operated parametering."},
      {"nothing after F0", [](sim::SimFaults& f) { f.evaluation_answer = -1; },
       "< Device ack. timeout.",
       "Probably the parametering was not successfull, because the device did not acknowledge "
       "the validating command."},
  };
  for (const auto& c : cases) {
    // A fresh setup per case, so each fault starts from the relay's default block.
    ParametersSetup f;
    f.ChangeEveryValue();
    c.fault(f.bus.faults);
    // Taken before the job so the test can show that a failed download leaves the relay's block
    // unchanged.
    const Bytes before = f.RelayBlock();
    f.Start();
    ASSERT_TRUE(f.RunJob(job::kSetParameters)) << c.what;
    EXPECT_TRUE(f.LogHas(c.line)) << c.what;
    EXPECT_EQ(f.ui.Texts(), std::vector<std::string>{c.message}) << c.what;
    EXPECT_EQ(f.state.engine.pending_job, 0) << c.what;  // no read-back after a failure
    EXPECT_EQ(f.RelayBlock(), before) << c.what;
  }
}

// The same download must succeed when the bus echoes each frame and the link runs in loop mode.
TEST_F(ParametersTest, DownloadWorksRoundAnOpticalLoop) {
  bus.loop_echo = true;
  state.link.loop_mode = true;
  ChangeEveryValue();
  Start();
  ASSERT_TRUE(RunJob(job::kSetParameters));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"The device's parametering was successfull."});
}

TEST(DownloadTickLimit, CoversTheStreamOnTheWire) {
  // The expected values read as the ticks the stream needs, plus the third and fourth arguments,
  // plus one; 17 bytes at 9600 baud take 19.5 ms, which fits in one tick.
  EXPECT_EQ(DownloadTickLimit(17, 9600, 1, 0), 1 + 1 + 1);  // 19.5 ms: one tick
  EXPECT_EQ(DownloadTickLimit(8195, 150, 10, 5), 12020 + 10 + 5 + 1);
}

}  // namespace
}  // namespace kestron
