#include "logic/equation_code.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logic/equation_edits.h"
#include "logic/equation_table.h"
#include "logic/equation_text.h"
#include "logic/gate_logic.h"
#include "support/equation_models.h"

namespace kestron {
namespace {

using Bytes = std::vector<uint8_t>;

// A code from its first bytes and its count; the rest are 0.
EquationCode Code(std::initializer_list<uint8_t> first, uint8_t count) {
  EquationCode code{};
  size_t i = 0;
  for (const uint8_t b : first) code[i++] = b;
  code[19] = count;
  return code;
}

EquationElement Op(uint8_t operand, bool inverted = false, bool latched = false) {
  return {operand, inverted, latched};
}

// (A AND NOT B) OR C over the operands A, B, C.
Equation AAndNotBOrC() {
  Equation e;
  e.terms = {{Op(0), Op(1, true)}, {Op(2)}};
  return e;
}

TEST(EquationCode, KnownAnswers) {
  // (A AND NOT B) OR C: element 3 starts term 2; operand 1 inverted.
  EXPECT_EQ(EncodeEquation(AAndNotBOrC()), Code({2, 0, 0, 65, 2}, 3));
  // "*A": operand A's number with bit 7.
  Equation latched;
  latched.terms = {{Op(0, false, true)}};
  EXPECT_EQ(EncodeEquation(latched), Code({0, 0, 0x80}, 1));
  Equation both;
  both.terms = {{Op(5, true, true)}};
  EXPECT_EQ(EncodeEquation(both), Code({0, 0, 0xC5}, 1));
  // Constants: always one is both term-start bytes 255, always zero all 0.
  Equation one;
  one.always_one = true;
  EXPECT_EQ(EncodeEquation(one), Code({255, 255}, 0));
  EXPECT_EQ(EncodeEquation(Equation{}), EquationCode{});
  // Element 10 starting a term uses bit 0 of byte 1.
  Equation ten;
  ten.terms = {EquationTerm(9, Op(0)), {Op(1)}};
  EXPECT_EQ(EncodeEquation(ten), Code({0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 10));
  // The always-one flag means nothing once there are elements.
  Equation flagged = AAndNotBOrC();
  flagged.always_one = true;
  EXPECT_EQ(EncodeEquation(flagged), EncodeEquation(AAndNotBOrC()));
}

TEST(EquationCode, DecodesConstantsAndTerms) {
  const auto decode = [](const EquationCode& c) { return DecodeEquation(c, 3); };
  EXPECT_TRUE(decode(Code({255, 255}, 0)).equation.always_one);
  EXPECT_TRUE(decode(Code({255, 255}, 0)).equation.terms.empty());
  EXPECT_FALSE(decode(Code({255, 0}, 0)).equation.always_one);
  EXPECT_FALSE(decode(Code({}, 0)).equation.always_one);
  const DecodedEquation d = decode(Code({2, 0, 0, 65, 2}, 3));
  EXPECT_TRUE(d.complete);
  EXPECT_EQ(d.equation, AAndNotBOrC());
  // A latched, inverted operand.
  EXPECT_EQ(decode(Code({0, 0, 0xC2}, 1)).equation.terms.at(0).at(0), Op(2, true, true));
}

// Every shape a valid code can take comes back byte for byte.
TEST(EquationCode, RoundTripOfEveryValidShape) {
  struct Case {
    const char* shape;
    EquationCode code;
  };
  EquationCode all_terms = Code({0xFF, 0xFF}, 17);  // 17 terms of one element
  EquationCode one_term = Code({}, 17);             // one term of 17 elements
  EquationCode mixed = Code({0b1010'0100, 0b0100'0001}, 17);
  for (size_t p = 1; p <= 17; ++p) {
    all_terms[p + 1] = static_cast<uint8_t>(p % 3);
    one_term[p + 1] = static_cast<uint8_t>(0x40 | (p % 3));
    mixed[p + 1] = static_cast<uint8_t>((p % 2 ? 0x80 : 0) | (p % 4 ? 0x40 : 0) | (p % 3));
  }
  const Case cases[] = {
      {"always zero", Code({}, 0)},
      {"always one", Code({255, 255}, 0)},
      {"one element", Code({0, 0, 1}, 1)},
      {"one inverted latched element", Code({0, 0, 0xC2}, 1)},
      {"two terms", Code({2, 0, 0, 65, 2}, 3)},
      {"AND of two", Code({0, 0, 0x80, 0x41}, 2)},
      {"term starts at element 9 and 10", Code({0x80, 0x01, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0}, 10)},
      {"17 terms", all_terms},
      {"17 elements in one term", one_term},
      {"17 elements, mixed terms", mixed},
  };
  for (const Case& c : cases) {
    const DecodedEquation d = DecodeEquation(c.code, 3);
    EXPECT_TRUE(d.complete) << c.shape;
    EXPECT_EQ(EncodeEquation(d.equation), c.code) << c.shape;
  }
}

TEST(EquationCode, OutOfRangeCodesShowWhatIsValid) {
  struct Case {
    const char* what;
    Bytes bytes;
    size_t elements;  // decoded
    bool complete;
  };
  const Case cases[] = {
      {"count above 17", {0, 0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 18}, 0, false},
      {"count 255", Bytes(20, 255), 0, false},
      {"first operand is the operand count",
       {0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2},
       0,
       false},
      {"third operand out of range",
       {4, 0, 0, 1, 63, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4},
       2,
       false},
      // Bits for elements past the count are ignored.
      {"term bits beyond the count",
       {0xFE, 0xFF, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2},
       2,
       true},
      {"a short value", {0, 0, 1}, 0, true},
      {"nothing", {}, 0, true},
  };
  for (const Case& c : cases) {
    const DecodedEquation d = DecodeEquation(c.bytes, 3);
    EXPECT_EQ(d.equation.ElementCount(), c.elements) << c.what;
    EXPECT_EQ(d.complete, c.complete) << c.what;
  }
  // Bit 2 of byte 0 (element 4) lies beyond a count of 3: one term + one.
  const DecodedEquation beyond = DecodeEquation(Code({0x06, 0, 0, 1, 2}, 3), 3);
  EXPECT_EQ(beyond.equation.terms.size(), 2u);
  EXPECT_EQ(EncodeEquation(beyond.equation), Code({0x02, 0, 0, 1, 2}, 3));
}

TEST(EquationEdits, TermsAndElementsWithinTheBudget) {
  Equation e;
  // One resource left: a term is added, then nothing more.
  EXPECT_EQ(AddTerm(e, 1), 1u);
  EXPECT_FALSE(AddTerm(e, 0));
  EXPECT_FALSE(AddElement(e, 0, 0));
  EXPECT_EQ(AddElement(e, 0, 5), 2u);
  EXPECT_EQ(AddTerm(e, 5), 3u);
  // An element added to the first term lands before the second term's.
  EXPECT_EQ(AddElement(e, 0, 5), 3u);
  EXPECT_EQ(FirstPositionOf(e, 1), 4u);
  // The last term has one element: it goes; then the first has three.
  EXPECT_EQ(RemoveLastTerm(e), TermRemoval::Removed);
  EXPECT_EQ(RemoveLastTerm(e), TermRemoval::LastTermHasElements);
  EXPECT_EQ(e.ElementCount(), 3u);
  EXPECT_EQ(RemoveElement(e, 0), 3u);
  EXPECT_EQ(RemoveElement(e, 0), 2u);
  EXPECT_FALSE(RemoveElement(e, 0));  // a term keeps its one element
  EXPECT_FALSE(RemoveElement(e, 1));  // no such term
  EXPECT_EQ(RemoveLastTerm(e), TermRemoval::Removed);
  EXPECT_EQ(RemoveLastTerm(e), TermRemoval::NoTerm);

  // 17 elements is the most, whatever the budget.
  Equation full;
  for (int i = 0; i < 17; ++i) ASSERT_TRUE(AddTerm(full, 100));
  EXPECT_FALSE(AddTerm(full, 100));
  EXPECT_FALSE(AddElement(full, 3, 100));
  EXPECT_EQ(ElementAt(full, 17), &full.terms[16][0]);
  EXPECT_EQ(ElementAt(full, 18), nullptr);
  EXPECT_EQ(ElementAt(full, 0), nullptr);
}

TEST(EquationTable, OperandsDestinationsAndResources) {
  DeviceTypeModel model = testing::EquationModel({"A", "B", "C"}, {"Q", "R"}, 10);
  const EquationOperands operands = OperandsOf(model);
  EXPECT_EQ(operands.Entries(), (std::vector<std::string>{"A", "B", "C", "*A", "*B", "*C"}));
  EXPECT_EQ(operands.ElementOf(3), Op(0, false, true));
  EXPECT_EQ(operands.ElementOf(2), Op(2));
  EXPECT_FALSE(operands.ElementOf(6));
  EXPECT_EQ(operands.EntryOf(Op(1, true, true)), 4u);
  EXPECT_FALSE(operands.EntryOf(Op(3)));
  EXPECT_EQ(operands.EntryText(Op(2, false, true)), "*C");

  EXPECT_EQ(RemainingResources(model), 10);
  StoreEquationCode(model.parameters[3], EncodeEquation(AAndNotBOrC()));
  model.parameters[4].text = std::string(19, '\0') + char(5);
  EXPECT_EQ(UsedEquationElements(model), 8);
  EXPECT_EQ(RemainingResources(model), 2);
  // A value short of byte 19 counts nothing; a damaged count may overdraw.
  model.parameters[4].text = "xx";
  EXPECT_EQ(RemainingResources(model), 7);
  model.parameters[4].text = std::string(19, '\0') + char(200);
  EXPECT_EQ(RemainingResources(model), 10 - 203);
  EXPECT_EQ(DestinationsOf(model), (std::vector<size_t>{3, 4}));

  // Operand numbers have six bits: only 64 operands can be listed.
  DeviceTypeModel many;
  for (int i = 0; i < 70; ++i) testing::AddEquationParameter(many, "O" + std::to_string(i), 10);
  EXPECT_EQ(OperandsOf(many).Count(), 64u);
  EXPECT_EQ(OperandsOf(many).ElementOf(64), Op(0, false, true));
}

TEST(EquationText, PrintedForm) {
  const EquationOperands abc{{"A", "B", "C"}};
  EXPECT_EQ(EquationText("Q", AAndNotBOrC(), abc), "Q = (A) * !(B) + (C)");
  Equation latched;
  latched.terms = {{Op(0, false, true), Op(2, true, true)}};
  EXPECT_EQ(EquationText("Q", latched, abc), "Q = &(A) * !&(C)");
  Equation one;
  one.always_one = true;
  EXPECT_EQ(EquationText("Q", one, abc), "Q = 1");
  EXPECT_EQ(EquationText("Q", Equation{}, abc), "Q = 0");

  // On a page the text is filled with blanks to 75 characters once it
  // reaches 66 to 74: "Q = " and 17 x "(A)" joined by " * " reaches 67 after
  // the eleventh element.
  Equation e;
  e.terms = {EquationTerm(17, Op(0))};
  const std::string one_line = EquationText("Q", e, abc);
  const std::string page = EquationText("Q", e, abc, EquationTextLayout::PageLines);
  EXPECT_EQ(one_line.size(), 103u);
  EXPECT_EQ(page.size(), 111u);
  EXPECT_EQ(page.substr(0, 67), one_line.substr(0, 67));
  EXPECT_EQ(page.substr(67, 8), std::string(8, ' '));
  EXPECT_EQ(page.substr(75), one_line.substr(67));
}

TEST(EquationText, DeviceTextsAndResourcesLine) {
  DeviceTypeModel model = testing::EquationModel({"A", "B", "C"}, {"Q", "R", "S"}, 64);
  StoreEquationCode(model.parameters[3], EncodeEquation(AAndNotBOrC()));
  Equation one;
  one.always_one = true;
  StoreEquationCode(model.parameters[4], EncodeEquation(one));
  // S holds an operand out of range after its first element.
  const EquationCode damaged = Code({2, 0, 1, 9, 2}, 3);
  model.parameters[5].text.assign(damaged.begin(), damaged.end());
  EXPECT_EQ(EquationTexts(model),
            (std::vector<std::string>{"Q = (A) * !(B) + (C)", "R = 1", "S = (B)"}));
  const MessageCatalogue english(2);
  EXPECT_EQ(ResourcesLine(model, english), "Used resources : 9.375% (6/64)");
  model.max_equation_elements = 0;
  EXPECT_EQ(ResourcesLine(model, english), "Used resources : 0% (6/0)");
}

TEST(GateLogic, OutputOfEveryType) {
  struct Case {
    TKapu type;
    uint8_t inputs;
    std::vector<bool> states;  // index 0 first
    std::optional<bool> out;
  };
  const Case cases[] = {
      {TKapu::gtAnd, 0, {true}, true},  // a wire passes its own state
      {TKapu::gtNor, 0, {false}, false},
      {TKapu::gtAnd, 2, {false, true, true}, true},
      {TKapu::gtAnd, 2, {true, true, false}, false},
      {TKapu::gtNand, 2, {false, true, true}, false},
      {TKapu::gtNand, 3, {false, true, true, false}, true},
      {TKapu::gtOr, 3, {false, false, false, true}, true},
      {TKapu::gtOr, 2, {true, false, false, true}, false},  // input 3 is not counted
      {TKapu::gtNor, 1, {false, false}, true},              // an inverter
      {TKapu::gtNor, 1, {false, true}, false},
      {TKapu::gtXor, 2, {false, true, false}, std::nullopt},
      {TKapu::gtXnor, 2, {false, true, true}, std::nullopt},
      {TKapu::gtAnd, 200, std::vector<bool>(18, true), true},  // counts as 17
  };
  for (const Case& c : cases) {
    GateStates states{};
    for (size_t i = 0; i < c.states.size(); ++i) states[i] = c.states[i];
    EXPECT_EQ(GateOutput(c.type, c.inputs, states), c.out)
        << static_cast<int>(c.type) << " with " << int(c.inputs);
  }
}

}  // namespace
}  // namespace kestron
