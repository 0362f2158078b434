/*
 * Tests for encoding a device type's parameter list into a ParameterBlock byte image with
 * EncodeParameters and reading it back with DecodeParameters. They cover each type code's width
 * and byte order, bit packing of N runs, text padding, length reporting and the buffer limit. They
 * also cover the framed download stream with its checksum and log, and ResetParameters and
 * ClearEquations, including the Yes/No question put before each.
 */
#include "device/parameter_block.h"

#include <gtest/gtest.h>

#include "device/parameter_commands.h"
#include "support/model_builders.h"
#include "support/scripted_ui.h"

namespace kestron {
namespace {

using Bytes = std::vector<uint8_t>;

using testing::Param;

// Fails the test if the model is refused, then copies the block's used bytes out so they can be
// compared as a vector.
Bytes Encode(const DeviceTypeModel& model) {
  ParameterBlock block;
  EXPECT_TRUE(EncodeParameters(model, block));
  const auto view = block.View();
  return Bytes(view.begin(), view.end());
}

TEST(ParameterBlock, IntegerTypesLittleEndian) {
  DeviceTypeModel model;
  model.parameters.Add(Param(type_code::kB, 5));
  model.parameters.Add(Param(type_code::kI, -2));
  model.parameters.Add(Param(type_code::kW, 300));
  model.parameters.Add(Param(type_code::kL, -1));
  const Bytes encoded = Encode(model);
  EXPECT_EQ(encoded, (Bytes{0x05, 0xFE, 0xFF, 0x2C, 0x01, 0xFF, 0xFF, 0xFF, 0xFF}));
  for (auto& p : model.parameters) p.value = 0;
  const auto result = DecodeParameters(model, encoded);
  EXPECT_TRUE(result.lengths_match);
  EXPECT_EQ(model.parameters[0].value, 5);
  EXPECT_EQ(model.parameters[1].value, -2);
  EXPECT_EQ(model.parameters[2].value, 300);
  EXPECT_EQ(model.parameters[3].value, -1);
}

// Consecutive N parameters share bytes at one bit each, the first in bit 0. A bit is set when the
// value is the maximum (11 of 10..11). Twelve with mask 0xA5A give 0x5A and then 0x0A.
TEST(ParameterBlock, BitRunsPackAndUnpackTheSameWay) {
  struct Case {
    int count;          // "N" parameters in the run
    uint32_t set_mask;  // which of them are at their maximum
    Bytes expected;
  };
  const Case cases[] = {
      {3, 0b101, {0x05}},
      {8, 0xFF, {0xFF}},
      {9, 0x100, {0x00, 0x01}},  // the ninth uses bit 0 of a second byte
      {12, 0xA5A, {0x5A, 0x0A}},
  };
  for (const auto& c : cases) {
    DeviceTypeModel model;
    for (int i = 0; i < c.count; ++i) {
      const bool set = (c.set_mask >> i) & 1;
      model.parameters.Add(Param(type_code::kN, set ? 11 : 10, 10, 11));
    }
    // The B byte must follow the last packed byte directly, so the decoder has to know where the
    // bits stop.
    model.parameters.Add(Param(type_code::kB, 7));  // ends the run
    Bytes expected = c.expected;
    expected.push_back(7);
    EXPECT_EQ(Encode(model), expected) << c.count;
    // -99 is neither 10 nor 11, so every N value checked afterwards was written by the decoder.
    for (auto& p : model.parameters) p.value = -99;
    EXPECT_TRUE(DecodeParameters(model, expected).lengths_match);
    for (int i = 0; i < c.count; ++i) {
      EXPECT_EQ(model.parameters[i].value, ((c.set_mask >> i) & 1) ? 11 : 10)
          << c.count << "/" << i;
    }
    EXPECT_EQ(model.parameters[c.count].value, 7);
  }
}

// S texts are written at their declared length: "X" in a 3-byte field becomes X . . , and "AB.."
// is written as it stands. A T text fills 20 bytes, here 'Q' and 19 zeros, though the text holds
// 21 characters. The R and O entries add no bytes.
TEST(ParameterBlock, TextsAndEquationCodes) {
  DeviceTypeModel model;
  auto s = Param(type_code::kS, 0, 4, 4);
  s.text = "AB..";
  model.parameters.Add(s);
  auto short_text = Param(type_code::kS, 0, 3, 3);
  short_text.text = "X";  // shorter than its length: padded with "."
  model.parameters.Add(short_text);
  auto t = Param(type_code::kT, 0);
  t.text.assign(21, '\0');
  t.text[0] = 'Q';
  model.parameters.Add(t);
  model.parameters.Add(Param(type_code::kR, 0));
  model.parameters.Add(Param(type_code::kO, 0));
  Bytes expected{0x41, 0x42, 0x2E, 0x2E, 'X', '.', '.', 'Q'};
  expected.resize(expected.size() + 19, 0);
  EXPECT_EQ(Encode(model), expected);
}

// B reads 9, but the L needs four more bytes and only three remain. consumed reports 5, the size
// the description calls for, while the L keeps its 0. A 6-byte block and an empty block are both
// reported as mismatched.
TEST(ParameterBlock, ShortOrLongBlocksAreReportedAndNeverReadPast) {
  DeviceTypeModel model;
  model.parameters.Add(Param(type_code::kB, 0));
  model.parameters.Add(Param(type_code::kL, 0));
  const Bytes block{9, 1, 2, 3};  // one byte short of the L
  const auto result = DecodeParameters(model, block);
  EXPECT_FALSE(result.lengths_match);
  EXPECT_EQ(result.consumed, 5u);
  EXPECT_EQ(model.parameters[0].value, 9);  // decoded so far stays
  EXPECT_EQ(model.parameters[1].value, 0);
  EXPECT_FALSE(DecodeParameters(model, Bytes{1, 2, 3, 4, 5, 6}).lengths_match);
  EXPECT_FALSE(DecodeParameters(model, Bytes{}).lengths_match);
}

// With T at 20 bytes, 1000 of them need 20000 bytes. On refusal the block length stays 0.
TEST(ParameterBlock, DescriptionLargerThanTheBufferIsRefused) {
  DeviceTypeModel model;
  for (int i = 0; i < 1000; ++i) model.parameters.Add(Param(type_code::kT, 0));
  ParameterBlock block;
  EXPECT_FALSE(EncodeParameters(model, block));  // 20000 bytes do not fit in 8192
  EXPECT_EQ(block.length, 0);
}

// The stream is the length low byte, the length high byte, the data, then a checksum that makes
// all bytes sum to 0 mod 256. Here 2 + 0 + 1 + 2 = 5, and 5 + 0xFB = 256. For 300 bytes the length
// is 0x012C, giving 44 and then 1.
TEST(ParameterBlock, DownloadStreamAndItsLog) {
  const Bytes block{0x01, 0x02};
  const auto stream = DownloadStream(block);
  EXPECT_EQ(stream, (Bytes{0x02, 0x00, 0x01, 0x02, 0xFB}));
  EXPECT_EQ(DownloadStreamLog(stream),
            (std::vector<std::string>{"> Downloading parameter block:", "> #02 #00 #01 #02 #FB"}));
  const auto long_log = DownloadStreamLog(DownloadStream(Bytes(20, 0xAA)));
  ASSERT_EQ(long_log.size(), 3u);
  // Each "#XX " token adds 4 characters after "> ", so 12 tokens give 49 characters. The 23-byte
  // stream of 20 data bytes therefore fills two lines after the heading.
  EXPECT_EQ(long_log[1].size(), 49u);  // a line ends once it is longer than 48 characters
  const auto big = DownloadStream(Bytes(300, 1));
  EXPECT_EQ(big[0], 300 % 256);
  EXPECT_EQ(big[1], 1);
  uint8_t sum = 0;
  for (uint8_t b : big) sum = static_cast<uint8_t>(sum + b);
  EXPECT_EQ(sum, 0);
}

// ClearEquations fills T texts with 21 NULs and leaves other values alone. ResetParameters sets R
// to its real_minimum, integers to their minimum (here 10) and S to dots of its length.
TEST(ParameterBlock, ResetAndClearEquations) {
  DeviceTypeModel model;
  auto r = Param(type_code::kR, 0);
  r.real_minimum = 0.5;
  r.real_value = 9;
  model.parameters.Add(r);
  model.parameters.Add(Param(type_code::kW, 77, 10, 100));
  auto s = Param(type_code::kS, 0, 3, 3);
  s.text = "abc";
  model.parameters.Add(s);
  auto t = Param(type_code::kT, 0);
  t.text = "equation";
  model.parameters.Add(t);
  ClearEquations(model);
  EXPECT_EQ(model.parameters[3].text, std::string(21, '\0'));
  EXPECT_EQ(model.parameters[1].value, 77);
  ResetParameters(model);
  EXPECT_EQ(model.parameters[0].real_value, 0.5);
  EXPECT_EQ(model.parameters[1].value, 10);
  EXPECT_EQ(model.parameters[2].text, "...");
}

}  // namespace
}  // namespace kestron

namespace kestron {
namespace {

// Each command puts one Yes/No question, with two answers scripted for the two questions. Only Yes
// lets the clear or reset run, and the return value says whether it did.
TEST(ParameterCommands, AskFirstAndChangeOnlyOnYes) {
  for (MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
    ProgramState state;
    auto w = Param(type_code::kW, 77, 10, 100);
    state.device.parameters.Add(w);
    auto t = Param(type_code::kT, 0);
    t.text = "equation";
    state.device.parameters.Add(t);
    state.device.equations = true;
    testing::ScriptedUi ui;
    ui.answers = {answer, answer};
    const bool yes = answer == MsgAnswer::Yes;
    EXPECT_EQ(ClearEquationsAsked(state, ui), yes);
    EXPECT_EQ(state.device.parameters[1].text == std::string(21, '\0'), yes);
    EXPECT_EQ(ResetParametersAsked(state, ui), yes);
    EXPECT_EQ(state.device.parameters[0].value, yes ? 10 : 77);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, "All equtations vill be reset. Do you want to continue?");
    // rfind at position 0 checks that the text starts with this sentence.
    EXPECT_EQ(ui.messages[1].text.rfind("All parameters and equtations vill be reset.", 0), 0u);
    EXPECT_EQ(ui.messages[1].buttons, MsgButtons::YesNo);
    // Enter answers No: nothing is reset by a hasty key.
    EXPECT_EQ(ui.messages[0].default_answer, MsgAnswer::No);
    EXPECT_EQ(ui.messages[1].default_answer, MsgAnswer::No);
  }
}

}  // namespace
}  // namespace kestron
