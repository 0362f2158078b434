/*
 * Tests the on-line data job against a relay model with four on-line variables and twelve
 * evaluators. OnlineSetup builds the variables, sizes the expected block with OnlineBlockLength,
 * puts the relay's block on the simulated bus and registers the catalogue's handlers. AnswerWith
 * replaces the relay's reply with a raw frame, so length fields can be forged. The tests check how
 * a block is decoded and evaluated, and which length or formula problems leave the values alone,
 * show a message or ask the program to close.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/block_lengths.h"
#include "link/catalogue.h"
#include "support/engine_fixture.h"

namespace kestron {
namespace {

using testing::EngineFixture;
using Bytes = std::vector<uint8_t>;

// An evaluator that still holds -7 was never computed by the job.
constexpr int32_t kUntouched = -7;

// A relay whose on-line block holds a current (W), two flags (N) and a
// two-character tag (S); eleven evaluators, so that evaluating lets the user
// interface work twice.
struct OnlineSetup : EngineFixture {
  // The default block is 0x1234 stored low byte first, then a flag byte with bit 1 set, then the
  // tag "AB".
  explicit OnlineSetup(Bytes relay_block = {0x34, 0x12, 0b10, 'A', 'B'}) {
    auto& model = state.device;
    for (auto [name, type, value] :
         {std::tuple{"Current", type_code::kW, 0}, std::tuple{"Trip", type_code::kN, 0},
          std::tuple{"Alarm", type_code::kN, 0}, std::tuple{"Tag", type_code::kS, 2}}) {
      TOnLIne_valtozok v;
      v.name = name;
      v.type = type;
      v.value = value;
      model.online_variables.Add(v);
    }
    // Evaluators 0 to 10 read Current and evaluator 11 reads Alarm; the tests use index 9 to watch
    // the user interface and index 11 to check the flag.
    for (int i = 0; i < 11; ++i) Evaluator("E" + std::to_string(i), type_code::kL, "Current");
    Evaluator("AlarmOn", type_code::kL, "Alarm");
    // For this model the expected length is 5, as the mismatch message in the tests below shows.
    state.block_lengths.online = static_cast<uint16_t>(OnlineBlockLength(model));
    AddRelay(1, 2, "R", "T");
    bus.Device(1, 2)->online_block = std::move(relay_block);
    state.link.station_code = 1;
    state.link.device_code = 2;
    RegisterCatalogue(handlers);
  }
  void Evaluator(std::string name, uint8_t type, std::string formula) {
    TOnLine_kiertekelo e;
    e.name = std::move(name);
    e.type = type;
    e.formula = std::move(formula);
    e.value = kUntouched;
    state.device.online_evaluators.Add(e);
  }
  // The relay answers exactly this data block (length field included).
  void AnswerWith(const Bytes& data) {
    // Uses the request header for station 1, device 2. The checksum covers only the data block, so
    // a forged length field still arrives with a matching checksum.
    const auto header = BuildRequest(1, 2, 0);
    Bytes answer(header.begin(), header.end());
    answer.insert(answer.end(), data.begin(), data.end());
    answer.push_back(Checksum(data));
    bus.SetRawReply(0, answer);
  }
  int32_t Value(size_t evaluator) const { return state.device.online_evaluators[evaluator].value; }
};

struct OnlineTest : ::testing::Test, OnlineSetup {};

TEST_F(OnlineTest, AGoodBlockIsDecodedEvaluatedAndShown) {
  // The hook first sees evaluator 9 still untouched, then holding 0x1234: the user interface gets
  // to work once before evaluator 9 is computed and once after.
  std::vector<int32_t> seen_by_hook;  // E9 each time the user interface may work
  ui.on_process_messages = [&] { seen_by_hook.push_back(Value(9)); };
  Start();
  ASSERT_TRUE(RunJob(job::kOnlineData));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_FALSE(state.close_requested);
  EXPECT_EQ(state.online.block, (Bytes{0x34, 0x12, 0b10, 'A', 'B'}));
  EXPECT_EQ(state.device.online_variables[3].text, "AB");
  EXPECT_EQ(Value(0), 0x1234);
  EXPECT_EQ(Value(11), 1);  // Alarm is bit 1
  EXPECT_EQ(seen_by_hook, (std::vector<int32_t>{kUntouched, 0x1234}));
  EXPECT_GE(ui.refreshes, 1);
  // After the first good block, freshness is 14; the second block leaves it at 14, because it is
  // raised only while below 10.
  EXPECT_EQ(state.online.freshness, 1 + 13);

  // The relay's counter moved: the next answer shows it.
  ASSERT_TRUE(RunJob(job::kOnlineData));
  EXPECT_EQ(Value(0), 0x1235);
  EXPECT_EQ(state.online.freshness, 14);  // raised only while below 10
}

TEST_F(OnlineTest, LengthFieldsThatAreNotTakenLeaveEverythingAsItWas) {
  struct Case {
    const char* what;
    Bytes data;
    const char* log_line;
    uint32_t frame_errors;
  };
  const Case cases[] = {
      {"zero length", {0x00, 0x00}, "< Zero On-Line block length", 0},
      {"one byte more than the field says",
       {0x02, 0x00, 1, 2, 3},
       "< Incorrect On-Line block length",
       1},
      {"one byte less", {0x04, 0x00, 1, 2, 3}, "< Incorrect On-Line block length", 1},
  };
  for (const auto& c : cases) {
    OnlineSetup f;
    f.AnswerWith(c.data);
    f.Start();
    const uint32_t errors_before = f.state.log.counters.frame_errors;
    ASSERT_TRUE(f.RunJob(job::kOnlineData)) << c.what;
    EXPECT_TRUE(f.LogHas(c.log_line)) << c.what;
    EXPECT_EQ(f.state.log.counters.frame_errors - errors_before, c.frame_errors) << c.what;
    EXPECT_TRUE(f.ui.messages.empty()) << c.what;
    EXPECT_FALSE(f.state.close_requested) << c.what;
    // A refused length keeps the old block, which is empty, leaves freshness at zero and computes
    // no evaluator.
    EXPECT_TRUE(f.state.online.block.empty()) << c.what;
    EXPECT_EQ(f.state.online.freshness, 0) << c.what;
    EXPECT_EQ(f.Value(0), kUntouched) << c.what;
  }
}

TEST_F(OnlineTest, ARelayWithoutOnlineDataAnswersZeroLength) {
  bus.Device(1, 2)->online_block.clear();
  Start();
  ASSERT_TRUE(RunJob(job::kOnlineData));
  EXPECT_TRUE(LogHas("< Zero On-Line block length"));
  EXPECT_EQ(Value(0), kUntouched);
}

// Here the frame itself is valid, but its block length differs from the model's 5 bytes. The job
// then shows the expected and received lengths and asks the program to close, before any
// evaluation.
TEST_F(OnlineTest, BlocksTheVariablesDoNotFitShowTheirMessageAndClose) {
  struct Case {
    const char* what;
    Bytes relay_block;
    std::string message;
  };
  const Case cases[] = {
      {"block shorter than the variables",
       {0x34, 0x12},
       "The received and the excepted on-line data block length is different!\r\n "
       "Excepted/received bytes: 5/2"},
      {"block longer than the variables",
       {0x34, 0x12, 0, 'A', 'B', 0},
       "The received and the excepted on-line data block length is different!\r\n "
       "Excepted/received bytes: 5/6"},
  };
  for (const auto& c : cases) {
    OnlineSetup f(c.relay_block);
    f.Start();
    ASSERT_TRUE(f.RunJob(job::kOnlineData)) << c.what;
    EXPECT_EQ(f.ui.Texts(), std::vector<std::string>{c.message}) << c.what;
    EXPECT_TRUE(f.state.close_requested) << c.what;
    EXPECT_EQ(f.Value(0), kUntouched) << c.what;  // nothing evaluated
  }
}

TEST_F(OnlineTest, AFormulaErrorStopsTheProgramAfterEvaluatingAll) {
  // The formula error is reported once, as an error message, after the other evaluators were
  // computed, as the value of evaluator 0 shows.
  state.device.online_evaluators[11].formula = "[abc]";
  Start();
  ASSERT_TRUE(RunJob(job::kOnlineData));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_NE(ui.messages[0].text.find(" (constans) "), std::string::npos);
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
  EXPECT_TRUE(state.close_requested);
  EXPECT_EQ(Value(0), 0x1234);
}

// A bit number that is no decimal integer is a conversion error: it reaches
// the caller, which says so (once, though the query repeats) and fails the
// job; the program goes on and the other evaluators are computed.
TEST_F(OnlineTest, ABitNumberThatIsNoIntegerIsReportedOnce) {
  // Each bad bit number gets a fresh setup, and three rounds show that the failure text repeats on
  // every run while the message appears only once.
  for (const char* bad : {"x", "3a", "", "1.5"}) {
    OnlineSetup f;
    f.state.device.online_evaluators[11].formula = std::string("Alarm$") + bad;
    f.Start();
    for (int round = 0; round < 3; ++round) {
      ASSERT_TRUE(f.RunJob(job::kOnlineData)) << bad;
      EXPECT_EQ(
          f.state.engine.failure,
          std::string("< The bit number after $ in a formula is not a decimal integer: ") + bad)
          << bad;
    }
    EXPECT_EQ(
        f.ui.Texts(),
        std::vector<std::string>{
            std::string("The bit number after $ in a formula is not a decimal integer: ") + bad})
        << bad;
    EXPECT_FALSE(f.state.close_requested) << bad;
    EXPECT_NE(f.Value(0), kUntouched) << bad;
    EXPECT_EQ(f.Value(11), kUntouched) << bad;
  }
}

}  // namespace
}  // namespace kestron
