/*
 * Tests the formula evaluator by putting one evaluator into the on-line or event table of a shared
 * DeviceTypeModel, running EvaluateOne, and checking the stored real, value or text along with the
 * returned FormulaOutcome. The fixture fills the on-line variables, event variables and parameters
 * in a fixed order that every case relies on. Each evaluator starts with sentinel values in all
 * three result fields, so any field still holding its sentinel was not written. The last tests
 * drive EvaluateAllOnline and EvaluateAllEvents to check when the message callback runs, which
 * report is kept, and how a table cleared during a callback is handled.
 */
#include "logic/formula_evaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kestron {
namespace {

using type_code::kB;
using type_code::kC;
using type_code::kI;
using type_code::kL;
using type_code::kN;
using type_code::kR;
using type_code::kS;
using type_code::kU;
using type_code::kW;

// The mode picks both the evaluator table that Table() returns and, as the lookup cases show,
// which variable table the formula reads.
constexpr FormulaMode kOnLine = FormulaMode::OnLine;
constexpr FormulaMode kEvent = FormulaMode::Event;

// An expected report joins these parts: kPrefix, then the formula with spaces and outer
// parentheses removed, then a bracketed suffix naming the failing step, then the ending for the
// mode. The comparisons are exact, so these strings must match what catalogue 2 produces byte for
// byte.
constexpr std::string_view kPrefix = "Program can not interpret the evaluate phrase below: ";
constexpr std::string_view kOnLineEnd = "    Error occured during the processing on-line datas.";
constexpr std::string_view kEventEnd =
    "    An error occured during the processing evaulated datas.";

// Results an evaluation has not touched.
constexpr int32_t kUntouchedValue = -77;
// -7.75 is exactly representable, so EXPECT_EQ can compare a double with it directly.
constexpr double kUntouchedReal = -7.75;
constexpr std::string_view kUntouchedText = "untouched";

// Stored in the variables and parameters whose reads must fail, giving the " (onlvar data type) ",
// " (evalvar data type) " and " (paramvalue) " reports.
const double kNan = std::numeric_limits<double>::quiet_NaN();

// Builds an entry for either variable table; real defaults to 0, so only entries typed kR in the
// fixture carry a real part.
TOnLIne_valtozok Variable(std::string name, uint8_t type, int32_t value, double real = 0.0) {
  TOnLIne_valtozok v;
  v.name = std::move(name);
  v.type = type;
  v.value = value;
  v.real = real;
  return v;
}

// Parameters keep their real part in real_value, not real as variables do.
TPara_valtozok Parameter(std::string name, uint8_t type, int32_t value, double real = 0.0) {
  TPara_valtozok p;
  p.name = std::move(name);
  p.type = type;
  p.value = value;
  p.real_value = real;
  return p;
}

// Fills value, real and text with the sentinels. false_code and true_code are what logical (kN)
// results store; the defaults 100 and 200 keep them apart from a plain 0 or 1.
TOnLine_kiertekelo Evaluator(std::string formula, uint8_t type, uint16_t false_code = 100,
                             uint16_t true_code = 200) {
  TOnLine_kiertekelo e;
  e.name = "E";
  e.type = type;
  e.formula = std::move(formula);
  e.false_code = false_code;
  e.true_code = true_code;
  e.value = kUntouchedValue;
  e.real = kUntouchedReal;
  e.text = kUntouchedText;
  return e;
}

// Labels failure output, since several tables mix both modes.
std::string ModeName(FormulaMode mode) {
  return mode == kOnLine ? "on-line" : "event";
}

// Variables and parameters that every case can refer to.
class FormulaEvaluator : public ::testing::Test {
 protected:
  FormulaEvaluator() {
    // Entry order matters because lookup takes the first entry of a name, so X reads as 1. Flags
    // (0b1010), Neg (-1) and High (1 << 30) feed the bit tests, and A$1 shows that a whole name
    // containing "$" is found before any bit split.
    for (auto v :
         {Variable("a", kL, 1), Variable("b", kL, 2), Variable("c", kL, 3), Variable("d", kL, 4),
          Variable("x", kL, 5), Variable("X", kL, 1),
          Variable("X", kL, 2),  // a second entry of the same name is never seen
          Variable("Flags", kW, 0b1010), Variable("One", kN, 1), Variable("Neg", kL, -1),
          Variable("High", kL, 1 << 30), Variable("A$1", kL, 42), Variable("R", kR, 9, 2.5),
          Variable("Shadow", kB, 1), Variable("Nan", kR, 0, kNan)}) {
      model.online_variables.Add(v);
    }
    // Event values differ from the on-line ones (a=10, x=50), so a+x gives 60 only when the event
    // table is read. Flags$0 gives 1 here but 0 on-line.
    for (auto v : {Variable("a", kL, 10), Variable("x", kL, 50), Variable("Flags", kB, 1),
                   Variable("Nan", kR, 0, kNan)}) {
      model.event_variables.Add(v);
    }
    // Parameters are read in both modes. Shadow=2 is hidden on-line by the variable Shadow=1, but
    // is seen in event mode, where no event variable has that name.
    for (auto p : {Parameter("P", kW, 7), Parameter("PR", kR, 3, 0.25), Parameter("Shadow", kW, 2),
                   Parameter("PNan", kR, 0, kNan)}) {
      model.parameters.Add(p);
    }
  }

  // Returns a reference into model, so Evaluate's Clear and Add change the table that EvaluateOne
  // reads.
  FixedTable<TOnLine_kiertekelo, 1000>& Table(FormulaMode mode) {
    return mode == kOnLine ? model.online_evaluators : model.event_evaluators;
  }

  // Holds a copy of the evaluator taken after evaluation, so a later run on the same table cannot
  // change a result already captured.
  struct Run {
    TOnLine_kiertekelo result;
    FormulaOutcome outcome;
  };

  // One evaluator alone in the mode's table, evaluated once.
  Run Evaluate(FormulaMode mode, const std::string& formula, uint8_t type,
               uint16_t false_code = 100, uint16_t true_code = 200) {
    auto& table = Table(mode);
    // Clearing first puts the new evaluator at index 0, which is the index passed to EvaluateOne.
    table.Clear();
    table.Add(Evaluator(formula, type, false_code, true_code));
    FormulaOutcome outcome = EvaluateOne(model, 0, mode, english);
    return {table[0], std::move(outcome)};
  }

  DeviceTypeModel model;
  // Catalogue 2 is the one whose texts the k* string constants above reproduce.
  const MessageCatalogue english{2};
};

// Worked examples: "a+b*c" gives 1+2*3 = 7, and "a/b*c" gives (1/2)*3 = 1.5 because equal
// operators run left to right. "[1+x" has no closing bracket, so the "+" stays inside and the
// whole text becomes one unknown name worth 0.
TEST_F(FormulaEvaluator, ArithmeticPrecedenceShiftsAndOperands) {
  struct Case {
    const char* formula;
    double expected;
  };
  const Case cases[] = {
      {"a+b*c", 7},
      {"a*b+c*d", 14},
      {"a/b*c", 1.5},  // (a/b)*c
      {"d/b/b", 1},    // (d/b)/b
      {"a-b-c", -4},   // (a-b)-c
      {"d-b+a", 3},
      {"a+b*c-d/b", 5},
      {"x-a*b-c", 0},
      {"a*b*c*d/x", 4.8},
      {"(a+b)*c", 7},  // parentheses are removed before splitting
      {"((a))+(((b)))*c", 7},
      {" a +\tb ", 3},
      {"x", 5},
      {"-x", -5},   // empty first operand
      {"x*-3", 0},  // the operand "-3" is no name
      {"x*[-3]", -15},
      {"[1e-3]+x", 5.001},  // "-" inside brackets belongs to the constant
      {"[2.5E-3]*[1000]", 2.5},
      {"[+2]+[.5]+[5.]", 7.5},
      {"[1E+2]", 100},
      {"[-1]-[-2]", 1},
      {"[ 1 . 5 ]", 1.5},
      {"", 0},    // an empty formula counts as 0
      {"x+", 5},  // a trailing operator leaves an empty operand
      {"x-", 5},
      {"x*", 0},
      {"nobody+x", 5},  // unknown names count as 0
      {"x", 5},
      {"X", 1},       // names are case-sensitive; the first entry wins
      {"R*[2]", 5},   // a real variable gives its real value
      {"PR*[4]", 1},  // a real parameter too
      {"P+a", 8},
      {"x&b", 5},  // "&" and "|" are not applied in arithmetic
      {"a&b+c", 1},
      {"b+c&d+a", 5},
      {"a|b*c", 1},
      {"x+[1", 5},  // an unclosed bracket keeps operators in the operand
      {"[1+x", 0},
      {"x+]1", 5},
      {"[1]2", 0},
  };
  // Each case runs as kR on-line and must set real, report nothing, and leave value at its
  // sentinel.
  for (const auto& c : cases) {
    const auto run = Evaluate(kOnLine, c.formula, kR);
    EXPECT_DOUBLE_EQ(run.result.real, c.expected) << c.formula;
    EXPECT_TRUE(run.outcome.Ok()) << c.formula;
    EXPECT_EQ(run.result.value, kUntouchedValue) << c.formula;
  }
}

// Integer types round halves to even, so 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. On-line kI
// then keeps the low 16 bits as signed: 40000 - 65536 = -25536. For kU, 3000000000 - 4294967296 =
// -1294967296. Values beyond any 64-bit integer store 0, and real stays untouched.
TEST_F(FormulaEvaluator, IntegerResultsRoundHalvesToEvenAndCut16BitsOnlyOnLine) {
  struct Case {
    FormulaMode mode;
    const char* formula;
    uint8_t type;
    int32_t expected;
  };
  const Case cases[] = {
      {kOnLine, "[2.5]", kL, 2},
      {kOnLine, "[3.5]", kL, 4},
      {kOnLine, "[-2.5]", kL, -2},
      {kOnLine, "[-3.5]", kL, -4},
      {kOnLine, "[0.5]", kC, 0},
      {kOnLine, "[1.5]", kB, 2},
      {kOnLine, "[-0.5]", kL, 0},
      {kOnLine, "[2.4999]", kL, 2},
      {kOnLine, "[2.5001]", kL, 3},
      {kOnLine, "x/b", kU, 2},  // 2.5
      {kOnLine, "[40000]", kI, -25536},
      {kOnLine, "[32767]", kI, 32767},
      {kOnLine, "[32768]", kI, -32768},
      {kOnLine, "[-40000]", kI, 25536},
      {kOnLine, "[65536]", kI, 0},
      {kOnLine, "[65535.5]", kI, 0},  // rounds to 65536 before the cut
      {kEvent, "[40000]", kI, 40000},
      {kEvent, "[-40000]", kI, -40000},
      {kOnLine, "[40000]", kW, 40000},  // only "I" is cut
      {kOnLine, "[300]", kB, 300},
      {kOnLine, "[3000000000]", kU, -1294967296},  // 32-bit pattern kept
      {kOnLine, "[4294967297]", kL, 1},
      {kOnLine, "[1e300]", kL, 0},  // beyond any 64-bit integer
      {kOnLine, "[-1e300]", kL, 0},
  };
  // Event mode skips the 16-bit cut, so [40000] under kI stays 40000.
  for (const auto& c : cases) {
    const auto run = Evaluate(c.mode, c.formula, c.type);
    EXPECT_EQ(run.result.value, c.expected) << ModeName(c.mode) << " " << c.formula;
    EXPECT_EQ(run.result.real, kUntouchedReal) << c.formula;
    EXPECT_TRUE(run.outcome.Ok()) << c.formula;
  }
}

// For kN, "&" is reduced before "|". An AND whose left operand is exactly 1 takes the right value;
// otherwise it keeps the left. An OR is 1 only if an operand is exactly 1. Trace "[2]&[0]|[0]":
// the AND keeps 2, the OR sees no 1 and gives 0, so false_code 100 is stored.
TEST_F(FormulaEvaluator, LogicalReductionGivesFalseOrTrueCode) {
  struct Case {
    const char* formula;
    bool expected;
  };
  const Case cases[] = {
      {"[1]&[0]|[1]", true},  {"[2]&[0]|[0]", false},  // AND leaves 2, OR gives 0
      {"[2]&[0]", true},      {"[1]&[2]", true},       // left exactly 1 takes the right value
      {"[1]&[0]", false},     {"[0]&[1]", false},
      {"[2]|[0]", false},  // OR only knows exactly 1
      {"[0]|[1]", true},      {"[1]|[0]", true},
      {"[1]|[0]&[0]", true},  // "&" binds tighter
      {"[0]|[1]&[1]", true},  {"[1]&[1]&[0]|[0]|[0]", false},
      {"[2]", true},          {"[0.5]", true},
      {"[0]", false},         {"[0]+[1]", false},  // judged by the first operand alone
      {"[1]-[1]", true},      {"a", true},
      {"nobody", false},      {"", false},
      {"One$0", true},        {"!One$0", false},
      {"One$31", false},      {"!One$31", true},
      {"!One$0|One$0", true},
  };
  for (const auto& c : cases) {
    const auto run = Evaluate(kOnLine, c.formula, kN);
    EXPECT_EQ(run.result.value, c.expected ? 200 : 100) << c.formula;
    EXPECT_TRUE(run.outcome.Ok()) << c.formula;
  }
  // The 16-bit codes are stored zero-extended.
  EXPECT_EQ(Evaluate(kOnLine, "[1]", kN, 0, 65535).result.value, 65535);
  // 40000 does not fit a signed 16-bit value, yet it is stored as 40000, showing zero extension.
  EXPECT_EQ(Evaluate(kEvent, "[0]", kN, 40000, 1).result.value, 40000);
}

// Lookup tries the whole name in the mode's variables, then in the parameters. Only then is
// "name$bit" split at the first "$", with the bit counted modulo 256 (257 gives bit 1) and read
// from the integer value. A "!" inverts the bit only for a variable. A parameter found by the name
// before "$" gives its whole value, with no bit and no inversion.
TEST_F(FormulaEvaluator, OperandLookupOrderBitsAndFallbacks) {
  struct Case {
    FormulaMode mode;
    const char* formula;
    double expected;
  };
  const Case cases[] = {
      {kOnLine, "Flags$0", 0},  // Flags = 0b1010
      {kOnLine, "Flags$1", 1},
      {kOnLine, "Flags$3", 1},
      {kOnLine, "!Flags$0", 1},
      {kOnLine, "!Flags$1", 0},
      {kOnLine, "Flags$257", 1},  // bit numbers count modulo 256
      {kOnLine, "[Flags$-1", 0},  // a signed number only behind an unclosed bracket
      {kOnLine, "Neg$30", 1},
      {kOnLine, "Neg$31", 0},  // bit 31 and above have no mask
      {kOnLine, "!Neg$31", 1},
      {kOnLine, "Neg$32", 0},
      {kOnLine, "High$30", 1},
      {kOnLine, "R$0", 1},  // bits come from the integer value (9)
      {kOnLine, "Flags$1+Flags$3*[5]", 6},
      {kOnLine, "A$1", 42},  // a whole name is looked up before the bit
      {kOnLine, "P$2", 7},   // not a variable: the parameter of that name
      {kOnLine, "!P$2", 7},
      {kOnLine, "nobody$2", 0},
      {kOnLine, "!nobody$2", 0},
      {kOnLine, "!Flags", 0},  // "!" without "$" is part of the name
      {kOnLine, "!$1", 0},
      {kOnLine, "Shadow", 1},  // variables before parameters
      {kEvent, "Shadow", 2},
      {kEvent, "a+x", 60},  // event mode reads the event variables
      {kEvent, "Flags$0", 1},
      {kEvent, "One$0", 0},    // on-line variables are not visible there
      {kEvent, "P+PR", 7.25},  // parameters are visible in both modes
  };
  for (const auto& c : cases) {
    const auto run = Evaluate(c.mode, c.formula, kR);
    EXPECT_DOUBLE_EQ(run.result.real, c.expected) << ModeName(c.mode) << " " << c.formula;
    EXPECT_TRUE(run.outcome.Ok()) << c.formula;
  }
}

// Besides the report text, each case checks what was stored anyway. "( x / [0] )" keeps 5, because
// the failed division leaves the left operand. "x/[0]+a" gives 5+1 = 6. "Nan+a" drops the NaN and
// leaves a = 1.
TEST_F(FormulaEvaluator, ErrorsReportTheStrippedFormulaWithTheirSuffix) {
  struct Case {
    FormulaMode mode;
    const char* formula;
    uint8_t type;
    const char* stripped;
    const char* suffix;
    double expected;  // what is stored all the same
  };
  const Case cases[] = {
      {kOnLine, "[abc] + x", kR, "[abc]+x", " (constans) ", 5},
      {kOnLine, "[]", kR, "[]", " (constans) ", 0},
      {kEvent, "[1+2]", kR, "[1+2]", " (constans) ", 0},
      {kOnLine, "[1,5]", kR, "[1,5]", " (constans) ", 0},
      {kOnLine, "[inf]", kR, "[inf]", " (constans) ", 0},
      {kOnLine, "[nan]", kR, "[nan]", " (constans) ", 0},
      {kOnLine, "[0x10]", kR, "[0x10]", " (constans) ", 0},
      {kOnLine, "[1e]", kR, "[1e]", " (constans) ", 0},
      {kOnLine, "[1e400]", kR, "[1e400]", " (constans) ", 0},
      {kOnLine, "[x]", kN, "[x]", " (constans) ", 100},
      {kOnLine, "( x / [0] )", kR, "x/[0]", " (div or mply) ", 5},  // x stays
      {kOnLine, "x/[0]+a", kR, "x/[0]+a", " (div or mply) ", 6},
      {kOnLine, "[0]/[0]", kR, "[0]/[0]", " (div or mply) ", 0},
      {kOnLine, "[1e300]*[1e300]", kR, "[1e300]*[1e300]", " (div or mply) ", 1e300},
      {kEvent, "x/[0]", kL, "x/[0]", " (div or mply) ", 50},
      {kOnLine, "[1e308]+[1e308]", kR, "[1e308]+[1e308]", " (add or sub) ", 1e308},
      {kEvent, "[-1e308]-[1e308]", kR, "[-1e308]-[1e308]", " (add or sub) ", -1e308},
      {kOnLine, "Nan+a", kR, "Nan+a", " (onlvar data type) ", 1},
      {kEvent, "Nan", kR, "Nan", " (evalvar data type) ", 0},
      {kOnLine, "PNan*[2]", kL, "PNan*[2]", " (paramvalue) ", 0},
  };
  for (const auto& c : cases) {
    const auto run = Evaluate(c.mode, c.formula, c.type);
    const std::string expected_message = std::string(kPrefix) + c.stripped + c.suffix +
                                         std::string(c.mode == kOnLine ? kOnLineEnd : kEventEnd);
    ASSERT_TRUE(run.outcome.error_message) << c.formula;
    EXPECT_EQ(*run.outcome.error_message, expected_message);
    EXPECT_TRUE(run.outcome.StopsProgram());
    EXPECT_FALSE(run.outcome.bad_bit_number) << c.formula;
    // Converting to double lets one comparison check real for kR and value for every other type;
    // for "[x]" under kN, 100 is the false code.
    const double stored = c.type == kR ? run.result.real : run.result.value;
    EXPECT_DOUBLE_EQ(stored, c.expected) << c.formula;
  }
}

// Catalogue 3 frames the same stripped formula and suffix with its own texts, and the German
// opening confirms that the report does not fall back to English.
TEST_F(FormulaEvaluator, ReportUsesTheCataloguesLanguage) {
  const MessageCatalogue german(3);
  model.online_evaluators.Add(Evaluator("x/[0]", kR));
  const auto outcome = EvaluateOne(model, 0, kOnLine, german);
  ASSERT_TRUE(outcome.error_message);
  EXPECT_EQ(*outcome.error_message, std::string(german.Text(Msg::EvaluatePhraseInvalid)) +
                                        "x/[0] (div or mply) " +
                                        std::string(german.Text(Msg::OnlineDataProcessingError)));
  EXPECT_NE(outcome.error_message->rfind("Das Programm", 0), std::string::npos);
}

// Thirty-one copies of x give 31*5 = 155. With 32 or 100000 operands, event mode (x=50) reports
// the formula and still stores 31*50 = 1550, so only the first 31 operands are added.
TEST_F(FormulaEvaluator, OperandCountLimit) {
  auto chain = [](int operands) {
    std::string formula = "x";
    for (int i = 1; i < operands; ++i) formula += "+x";
    return formula;
  };
  const auto fits = Evaluate(kOnLine, chain(31), kL);
  EXPECT_TRUE(fits.outcome.Ok());
  EXPECT_EQ(fits.result.value, 155);

  // One more is reported; the operands that fit are still evaluated.
  for (const int operands : {32, 100000}) {
    const std::string formula = chain(operands);
    const auto over = Evaluate(kEvent, formula, kL);
    ASSERT_TRUE(over.outcome.error_message) << operands;
    EXPECT_EQ(*over.outcome.error_message,
              std::string(kPrefix) + formula + " (too many operands) " + std::string(kEventEnd));
    EXPECT_EQ(over.result.value, 31 * 50) << operands;
  }
}

// A bad bit number gives the text after the first "$" in bad_bit_number. The outcome is not Ok but
// does not stop the program: the faulty evaluator stays untouched, while the next one, a+b, is
// still computed as 3. The empty callback means no messages are processed.
TEST_F(FormulaEvaluator, BadBitNumberEndsOnlyThatEvaluator) {
  struct Case {
    const char* formula;
    const char* bad;
  };
  const Case cases[] = {
      {"Flags$x", "x"},
      {"Flags$", ""},
      {"Flags$1$2", "1$2"},  // the number is everything after the first "$"
      {"Flags$1.5", "1.5"},
      {"Flags$1a", "1a"},
      {"Flags$-1", ""},  // "-" is an operator: the number is empty
      {"Flags$99999999999", "99999999999"},
      {"nobody$z", "z"},  // converted before the name is looked up
      {"a+Flags$q*b", "q"},
  };
  for (const auto& c : cases) {
    model.online_evaluators.Clear();
    model.online_evaluators.Add(Evaluator(c.formula, kL));
    model.online_evaluators.Add(Evaluator("a+b", kL));
    const auto outcome = EvaluateAllOnline(model, english, {});
    ASSERT_TRUE(outcome.bad_bit_number) << c.formula;
    EXPECT_EQ(*outcome.bad_bit_number, c.bad);
    EXPECT_FALSE(outcome.Ok());
    EXPECT_FALSE(outcome.StopsProgram()) << c.formula;
    EXPECT_EQ(model.online_evaluators[0].value, kUntouchedValue) << c.formula;
    EXPECT_EQ(model.online_evaluators[1].value, 3) << c.formula;
  }
  // A formula error before it still stands.
  const auto both = Evaluate(kOnLine, "[abc]+Flags$x", kL);
  ASSERT_TRUE(both.outcome.error_message);
  EXPECT_NE(both.outcome.error_message->find(" (constans) "), std::string::npos);
  EXPECT_EQ(both.outcome.bad_bit_number, "x");
}

// kS stores "Text!" whatever the formula is and never writes value or real. Types 0, 10, 11 and
// 255 write no field, though their operands are still read.
TEST_F(FormulaEvaluator, ResultTypesStoreOnlyTheirOwnResult) {
  // Text evaluators are not reduced, so a division by zero goes unnoticed.
  for (const char* formula : {"x", "x/[0]", ""}) {
    const auto run = Evaluate(kOnLine, formula, kS);
    EXPECT_EQ(run.result.text, "Text!") << formula;
    EXPECT_EQ(run.result.value, kUntouchedValue);
    EXPECT_EQ(run.result.real, kUntouchedReal);
    EXPECT_TRUE(run.outcome.Ok()) << formula;
  }
  // Undefined types store nothing.
  for (const uint8_t type : {uint8_t{0}, uint8_t{10}, uint8_t{11}, uint8_t{255}}) {
    const auto run = Evaluate(kOnLine, "x+a", type);
    EXPECT_EQ(run.result.value, kUntouchedValue) << int{type};
    EXPECT_EQ(run.result.real, kUntouchedReal);
    EXPECT_EQ(run.result.text, kUntouchedText);
  }
  // Their operands are still read, and a bad one is still reported.
  EXPECT_TRUE(Evaluate(kOnLine, "[abc]", kS).outcome.error_message);
  EXPECT_TRUE(Evaluate(kOnLine, "[abc]", 0).outcome.error_message);
}

// An index past the table end returns Ok and writes nothing: index 1 against a single evaluator,
// and 65535 against an empty event table.
TEST_F(FormulaEvaluator, IndexBeyondTheTableDoesNothing) {
  model.online_evaluators.Add(Evaluator("x", kL));
  EXPECT_TRUE(EvaluateOne(model, 1, kOnLine, english).Ok());
  EXPECT_TRUE(EvaluateOne(model, 65535, kEvent, english).Ok());
  EXPECT_EQ(model.online_evaluators[0].value, kUntouchedValue);
}

// The callback runs before evaluators 0, 10 and 20, so 25 evaluators give three calls, seeing 0,
// 10 and 20 results already written. EvaluateAllEvents takes no callback, and its results are x
// (50) plus i.
TEST_F(FormulaEvaluator, EvaluateAllProcessesMessagesBeforeEveryTenth) {
  for (int i = 0; i < 25; ++i) {
    model.online_evaluators.Add(Evaluator("[" + std::to_string(i) + "]", kL));
    model.event_evaluators.Add(Evaluator("x+[" + std::to_string(i) + "]", kL));
  }
  auto computed = [this] {
    int count = 0;
    for (const auto& e : model.online_evaluators) count += e.value != kUntouchedValue;
    return count;
  };
  std::vector<int> computed_at_call;
  const auto outcome =
      EvaluateAllOnline(model, english, [&] { computed_at_call.push_back(computed()); });
  EXPECT_TRUE(outcome.Ok());
  EXPECT_EQ(computed_at_call, (std::vector<int>{0, 10, 20}));
  for (int i = 0; i < 25; ++i) EXPECT_EQ(model.online_evaluators[i].value, i);

  EXPECT_TRUE(EvaluateAllEvents(model, english).Ok());
  for (int i = 0; i < 25; ++i) EXPECT_EQ(model.event_evaluators[i].value, 50 + i);
}

// Clearing the table during the second callback must not lead to reading past the new end.
// Evaluation stops there, with no third call and an Ok outcome.
TEST_F(FormulaEvaluator, EvaluateAllSurvivesTablesChangedWhileMessagesAreProcessed) {
  for (int i = 0; i < 25; ++i) model.online_evaluators.Add(Evaluator("a", kL));
  int calls = 0;
  const auto outcome = EvaluateAllOnline(model, english, [&] {
    // The second call (before evaluator 10) stands for a description unload.
    if (++calls == 2) model.online_evaluators.Clear();
  });
  EXPECT_TRUE(outcome.Ok());
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(model.online_evaluators.Empty());
}

// The division report from evaluator 0 is kept even though [abc] also fails. Later evaluators
// still run: the first keeps 5, the second stores 0, and the last a+b stores 3.
TEST_F(FormulaEvaluator, EvaluateAllFinishesAfterAnErrorAndKeepsTheFirstReport) {
  model.online_evaluators.Add(Evaluator("x/[0]", kR));
  model.online_evaluators.Add(Evaluator("[abc]", kR));
  for (int i = 0; i < 23; ++i) model.online_evaluators.Add(Evaluator("a+b", kL));
  int calls = 0;
  const auto outcome = EvaluateAllOnline(model, english, [&] { ++calls; });
  ASSERT_TRUE(outcome.error_message);
  EXPECT_EQ(*outcome.error_message,
            std::string(kPrefix) + "x/[0] (div or mply) " + std::string(kOnLineEnd));
  EXPECT_EQ(model.online_evaluators[0].real, 5);
  EXPECT_EQ(model.online_evaluators[1].real, 0);
  EXPECT_EQ(model.online_evaluators[24].value, 3);
  // No messages are let through once the program is to stop.
  EXPECT_EQ(calls, 1);
}

// Each formula runs in both modes and under three types to show that nothing crashes, but results
// are compared only for on-line kR.
TEST_F(FormulaEvaluator, MalformedAndHugeFormulasNeverCrash) {
  const std::string deep = std::string(200000, '(') + "x" + std::string(200000, ')');
  const std::string huge_constant = "[" + std::string(1000000, '9') + "]";
  struct Case {
    std::string formula;
    double expected;
    bool reported;
  };
  const Case cases[] = {
      {deep, 5, false},
      {std::string(1000, '[') + "x", 0, false},
      {"x+" + std::string(1000, ']'), 5, false},
      {"[1" + std::string(100000, '+'), 0, false},
      {std::string(1000000, 'a'), 0, false},
      {huge_constant, 0, true},
      {"[" + std::string(100000, '0') + "1]", 1, false},
      {std::string(100, '+'), 0, true},
      {std::string("x\0+a", 4), 1, false},  // "x\0" is no name
      {"$$$$", kUntouchedReal, true},       // "$$$" is no bit number
      {"!!!", 0, false},
  };
  for (const auto& c : cases) {
    for (const FormulaMode mode : {kOnLine, kEvent}) {
      for (const uint8_t type : {kR, kN, kI}) {
        const auto run = Evaluate(mode, c.formula, type);
        // In "$$$$" the text after the first "$" is no bit number, so the evaluator ends before
        // storing and real keeps its sentinel, as in the bad-bit test.
        if (type == kR && mode == kOnLine) {
          EXPECT_DOUBLE_EQ(run.result.real, c.expected) << c.formula.substr(0, 40);
          EXPECT_EQ(!run.outcome.Ok(), c.reported) << c.formula.substr(0, 40);
        }
      }
    }
  }
}

}  // namespace
}  // namespace kestron
