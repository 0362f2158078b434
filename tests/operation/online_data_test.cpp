/*
 * Tests how a device's on-line data block is decoded into a model's variables, how its expected
 * length is worked out, how a received block is stored with a freshness count, how that count
 * ticks down into a caption, and how on-line screen fields are rendered from evaluator results.
 * Each test builds a DeviceTypeModel or OnlineState from small helpers, calls one function and
 * compares the outcome. Most tests loop over a case table and stream the case's name into each
 * failure, so a failing row can be told apart.
 */
#include "operation/online_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/block_lengths.h"

namespace kestron {
namespace {

using Bytes = std::vector<uint8_t>;
namespace tc = type_code;

// Marks a value the decoder must leave alone: any other number in an expectation was written by
// decoding.
constexpr int32_t kUntouched = 12345;

// For kS variables the value is the text's length, which decoding reads but keeps; for other types
// it starts as kUntouched unless given.
TOnLIne_valtozok Var(const char* name, uint8_t type, int32_t value = kUntouched) {
  TOnLIne_valtozok v;
  v.name = name;
  v.type = type;
  v.value = value;
  // Non-zero real and non-empty text let a test see whether decoding overwrote them.
  v.real = 2.5;
  v.text = "old";
  return v;
}

// Variables are added in the given order, which is the order their data appears in the block.
DeviceTypeModel ModelOf(const std::vector<TOnLIne_valtozok>& variables) {
  DeviceTypeModel model;
  for (const auto& v : variables) model.online_variables.Add(v);
  return model;
}

// Reads each variable's value in block order, to compare with a case's expected list.
std::vector<int32_t> Values(const DeviceTypeModel& model) {
  std::vector<int32_t> out;
  for (const auto& v : model.online_variables) out.push_back(v.value);
  return out;
}

// Every block here has exactly the length the variables need, so the decode must match, consume it
// all and agree with OnlineBlockLength.
TEST(OnlineDecode, EveryTypeAndBitRun) {
  struct Case {
    const char* what;
    std::vector<TOnLIne_valtozok> variables;
    Bytes block;
    std::vector<int32_t> values;
  };
  const Case cases[] = {
      {"bytes are unsigned", {Var("c", tc::kC), Var("b", tc::kB)}, {0xFF, 0x80}, {255, 128}},
      {"I is signed, W is not",
       {Var("i", tc::kI), Var("w", tc::kW)},
       {0xFF, 0xFF, 0xFF, 0xFF},
       {-1, 65535}},
      {"I at its limits",
       {Var("i", tc::kI), Var("j", tc::kI)},
       {0xFF, 0x7F, 0x00, 0x80},
       {32767, -32768}},
      {"32-bit low byte first",
       {Var("l", tc::kL), Var("u", tc::kU)},
       {0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF},
       {0x12345678, -1}},
      {"R, no type and operand types read nothing",
       {Var("r", tc::kR), Var("n", tc::kNone), Var("o", tc::kO), Var("t", tc::kT),
        Var("b", tc::kB)},
       {7},
       {kUntouched, kUntouched, kUntouched, kUntouched, 7}},
      {"three bits then a byte use two bytes",
       {Var("a", tc::kN), Var("b", tc::kN), Var("c", tc::kN), Var("x", tc::kB)},
       {0b101, 0x42},
       {1, 0, 1, 0x42}},
      {"nine bits use two bytes, the ninth is bit 0 of the second",
       {Var("1", tc::kN), Var("2", tc::kN), Var("3", tc::kN), Var("4", tc::kN), Var("5", tc::kN),
        Var("6", tc::kN), Var("7", tc::kN), Var("8", tc::kN), Var("9", tc::kN)},
       {0x80, 0x01},
       {0, 0, 0, 0, 0, 0, 0, 1, 1}},
      {"eight bits close their byte, a byte follows",
       {Var("1", tc::kN), Var("2", tc::kN), Var("3", tc::kN), Var("4", tc::kN), Var("5", tc::kN),
        Var("6", tc::kN), Var("7", tc::kN), Var("8", tc::kN), Var("x", tc::kB)},
       {0xFF, 0x09},
       {1, 1, 1, 1, 1, 1, 1, 1, 9}},
      {"a new run starts on a fresh byte at bit 0",
       {Var("a", tc::kN), Var("x", tc::kB), Var("b", tc::kN), Var("c", tc::kN)},
       {0x01, 0x05, 0x02},
       {1, 5, 0, 1}},
      {"R between bits ends the run",
       {Var("a", tc::kN), Var("r", tc::kR), Var("b", tc::kN)},
       {0x00, 0x01},
       {0, kUntouched, 1}},
  };
  // A fresh model per case, since decoding writes into the variables.
  for (const auto& c : cases) {
    auto model = ModelOf(c.variables);
    const auto result = DecodeOnlineBlock(model, c.block);
    EXPECT_TRUE(result.lengths_match) << c.what;
    EXPECT_EQ(result.consumed, c.block.size()) << c.what;
    // The length computed from the model alone must equal what decoding consumed.
    EXPECT_EQ(OnlineBlockLength(model), c.block.size()) << c.what;
    EXPECT_EQ(Values(model), c.values) << c.what;
  }
}

// The block is 4 + 0 + 1 + 2 = 7 bytes: "wide" asks for 258, whose low byte is 2.
TEST(OnlineDecode, TextsTakeTheirLengthAndCountInTheBlockLength) {
  auto model = ModelOf({Var("s", tc::kS, 4), Var("empty", tc::kS, 0), Var("b", tc::kB),
                        Var("wide", tc::kS, 256 + 2)});
  const Bytes block{'A', 'B', 'C', 'D', 9, 'x', 'y'};
  EXPECT_EQ(OnlineBlockLength(model), block.size());
  const auto result = DecodeOnlineBlock(model, block);
  EXPECT_TRUE(result.lengths_match);
  const auto& v = model.online_variables;
  EXPECT_EQ(v[0].text, "ABCD");
  EXPECT_EQ(v[0].value, 4);  // the length stays
  EXPECT_EQ(v[1].text, "");
  EXPECT_EQ(v[2].value, 9);
  EXPECT_EQ(v[3].text, "xy");  // the low byte of the length counts
}

// These variables need 1 + 2 + 3 + 1 = 7 bytes, so consumed is always 7 while received is the
// block's real size.
TEST(OnlineDecode, BlocksOfAnotherLengthKeepTheValuesThatDoNotFit) {
  const std::vector<TOnLIne_valtozok> variables{Var("b", tc::kB), Var("w", tc::kW),
                                                Var("s", tc::kS, 3), Var("f", tc::kN)};
  struct Case {
    const char* what;
    Bytes block;
    std::vector<int32_t> values;
    const char* text;
  };
  // A variable is decoded only if all its bytes are present: with {5, 1} the word lacks its second
  // byte and keeps kUntouched, and a text cut short keeps "old". An extra byte still decodes
  // everything but reports a mismatch.
  const Case cases[] = {
      {"empty", {}, {kUntouched, kUntouched, 3, kUntouched}, "old"},
      {"half a word", {5, 1}, {5, kUntouched, 3, kUntouched}, "old"},
      {"text cut short", {5, 1, 0, 'a', 'b'}, {5, 1, 3, kUntouched}, "old"},
      {"the bits' byte missing", {5, 1, 0, 'a', 'b', 'c'}, {5, 1, 3, kUntouched}, "abc"},
      {"one byte too many", {5, 1, 0, 'a', 'b', 'c', 1, 0}, {5, 1, 3, 1}, "abc"},
  };
  for (const auto& c : cases) {
    auto model = ModelOf(variables);
    const auto result = DecodeOnlineBlock(model, c.block);
    EXPECT_FALSE(result.lengths_match) << c.what;
    EXPECT_EQ(result.consumed, 7u) << c.what;
    EXPECT_EQ(result.received, c.block.size()) << c.what;
    EXPECT_EQ(Values(model), c.values) << c.what;
    EXPECT_EQ(model.online_variables[2].text, c.text) << c.what;
  }
}

// Expected 2 + 4 = 6 bytes against 3 received, shown in language 2's text.
TEST(OnlineDecode, MismatchMessage) {
  auto model = ModelOf({Var("w", tc::kW), Var("l", tc::kL)});
  const auto result = DecodeOnlineBlock(model, Bytes{1, 2, 3});
  EXPECT_EQ(OnlineLengthMismatchText(MessageCatalogue(2), result),
            "The received and the excepted on-line data block length is different!\r\n "
            "Excepted/received bytes: 6/3");
}

// A raise happens only when the count is below ten, and the block is kept in every case. With one
// baud tick the raise is 14 plus the extra delay, and the sum wraps in eight bits.
TEST(OnlineStore, KeepsTheBlockAndRaisesFreshnessOnlyBelowTen) {
  struct Case {
    uint8_t before;
    uint16_t baud_ticks;
    uint32_t extra_delay;
    uint8_t after;
  };
  const Case cases[] = {
      {0, 1, 0, 14},  {9, 1, 0, 23}, {10, 1, 0, 10}, {0, 2, 5, 20}, {0, 1, 250, 8},  // 264 % 256
      {5, 1, 240, 3},  // 5 + 254 wraps
  };
  for (const auto& c : cases) {
    OnlineState online;
    online.freshness = c.before;
    StoreOnlineBlock(online, Bytes{1, 2, 3}, c.baud_ticks, c.extra_delay);
    EXPECT_EQ(online.freshness, c.after) << int{c.before} << " " << c.extra_delay;
    EXPECT_EQ(online.block, (Bytes{1, 2, 3}));
  }
}

// Each tick lowers the count by one unless it is zero or the link is off-line. Reaching 1 gives
// Paused, a count of 7 or more before the tick gives Updated, anything else Keep.
TEST(OnlineFreshness, CaptionFollowsTheCount) {
  struct Case {
    uint8_t before;
    bool offline;
    uint8_t after;
    OnlineCaption caption;
  };
  const Case cases[] = {
      {0, false, 0, OnlineCaption::Keep},    {1, false, 0, OnlineCaption::Keep},
      {2, false, 1, OnlineCaption::Paused},  {6, false, 5, OnlineCaption::Keep},
      {7, false, 6, OnlineCaption::Updated}, {14, false, 13, OnlineCaption::Updated},
      {14, true, 14, OnlineCaption::Keep},   {2, true, 2, OnlineCaption::Keep},
  };
  for (const auto& c : cases) {
    OnlineState online;
    online.freshness = c.before;
    EXPECT_EQ(FreshnessTick(online, c.offline), c.caption) << int{c.before};
    EXPECT_EQ(online.freshness, c.after) << int{c.before};
  }
  EXPECT_EQ(OnlineCaptionText(OnlineCaption::Paused, 2), "On-line information [paused]");
  EXPECT_EQ(OnlineCaptionText(OnlineCaption::Updated, 2), "On-line information [updated]");
  // Keep has no caption text.
  EXPECT_EQ(OnlineCaptionText(OnlineCaption::Keep, 2), std::nullopt);
}

// A screen with one field per kind of result, and one unlabelled field.
struct OnlineFields : ::testing::Test {
  // State holds its true code 3 and Idle holds 0 with no bit text for either code. NotThere is
  // unlabelled ("0000") and has no evaluator; every other field is tagged "A1".
  OnlineFields() {
    Evaluator("Count", tc::kW, 42);
    Evaluator("Hex", tc::kW, 10);
    Evaluator("Volts", tc::kR, 0, 1.25);
    Evaluator("State", tc::kN, 3, 0, 5, 3);
    Evaluator("Idle", tc::kN, 0, 0, 6, 3);
    Evaluator("Name", tc::kS, 0, 0, 0, 0, "Feeder-12");
    Evaluator("Unknown", tc::kNone, 7);
    Field("Count", 6, 0, kModeDecimal);
    Field("Hex", 4, 0, kModeHex);
    Field("Volts", 6, 2, kModeDecimal);
    Field("State", 8, 0, kModeDecimal);
    Field("Idle", 8, 0, kModeDecimal);
    Field("Name", 5, 0, kModeDecimal);
    Field("Unknown", 8, 0, kModeDecimal);
    Field("NotThere", 8, 0, kModeDecimal, "0000");
    model.bit_texts.Add({kBitTextP, 3, "Open"});
    model.bit_texts.Add({kBitTextI, 3, "Tripped"});
    model.bit_texts.Add({kBitTextP, 5, "Closed"});
  }
  // Codes and text are only meaningful for kN and kS evaluators.
  void Evaluator(const char* name, uint8_t type, int32_t value, double real = 0,
                 uint16_t false_code = 0, uint16_t true_code = 0, std::string text = {}) {
    TOnLine_kiertekelo e;
    e.name = name;
    e.type = type;
    e.value = value;
    e.real = real;
    e.false_code = false_code;
    e.true_code = true_code;
    e.text = std::move(text);
    model.online_evaluators.Add(e);
  }
  // Width is the rendered text's size: Count renders right-aligned in 6, Hex as zero-padded
  // hexadecimal in 4, Volts with 2 decimals, Name cut to 5 characters.
  void Field(const char* name, uint8_t width, uint8_t decimals, uint8_t mode,
             const char* tag = "A1") {
    TScreen_field f;
    f.variable = name;
    f.tag = tag;
    f.width = width;
    f.decimals = decimals;
    f.mode = mode;
    model.online_fields.Add(f);
  }
  DeviceTypeModel model;
};

TEST_F(OnlineFields, TextsOnLineAndOffLine) {
  using Texts = std::vector<std::optional<std::string>>;
  // On-line renders the current results. The unknown type fills its width with '?', and the
  // unlabelled field gives no text.
  const auto live = RefreshOnlineFields(model, false);
  EXPECT_FALSE(live.missing_name);
  EXPECT_EQ(live.texts,
            (Texts{"    42", "000A", "  1.25", "Tripped", " ", "Feede", "????????", std::nullopt}));
  EXPECT_EQ(model.online_evaluators[0].value, 42);  // on-line leaves the results

  // Off-line first clears the results, then renders them: numbers become zero, text empty, and a
  // kN takes its false code, so State shows the P text of code 5.
  const auto off = RefreshOnlineFields(model, true);
  EXPECT_EQ(off.texts,
            (Texts{"     0", "0000", "  0.00", "Closed", " ", "     ", "????????", std::nullopt}));
  const auto& e = model.online_evaluators;
  EXPECT_EQ(e[0].value, 0);
  EXPECT_EQ(e[2].real, 0.0);
  EXPECT_EQ(e[3].value, 5);  // its false code
  EXPECT_EQ(e[5].text, "");
}

// The ninth field names a variable with no evaluator, so rendering stops there and the Count field
// after it is never reached.
TEST_F(OnlineFields, AFieldWithoutEvaluatorStopsTheRefresh) {
  Field("Missing", 4, 0, kModeDecimal);
  Field("Count", 4, 0, kModeDecimal);
  const auto out = RefreshOnlineFields(model, false);
  EXPECT_EQ(out.missing_name, "Missing");
  EXPECT_EQ(out.texts.size(), 8u);  // the fields before it
}

// Only evaluators behind labelled fields are cleared: Count keeps 42 once its field is untagged,
// while Hex drops from 10 to 0.
TEST_F(OnlineFields, UnlabelledFieldsAreNotCleared) {
  model.online_fields[0].tag = "0000";
  ClearOnlineResults(model);
  EXPECT_EQ(model.online_evaluators[0].value, 42);
  EXPECT_EQ(model.online_evaluators[1].value, 0);
}

}  // namespace
}  // namespace kestron
