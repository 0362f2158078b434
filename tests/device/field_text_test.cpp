/*
 * Tests how a screen field's text is built from a parameter value, from a live evaluator on the
 * on-line screen and from an event evaluator, and tests the two real-number formatters underneath
 * them. Small helpers build fields, parameters and evaluators that all use the variable name "X",
 * and table-driven cases compare exact strings. The three screen functions agree on integer, hex
 * and untyped values but differ in real precision, empty or NUL-led texts and bit-text lookup. The
 * off-line flags make the live functions show cleared values, and a final sweep checks only the
 * shape of each result over every type and mode.
 */
#include "device/field_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <utility>

namespace kestron {
namespace {

using namespace std::string_literals;

// Used to check that NaN and infinities come out as the words NAN and INF instead of crashing the
// formatters.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// width, decimals and mode are all the formatting rules a field carries, and every case builds a
// fresh field from them.
TScreen_field Field(uint8_t width, uint8_t decimals, uint8_t mode) {
  TScreen_field field;
  field.variable = "X";
  field.width = width;
  field.decimals = decimals;
  field.mode = mode;
  return field;
}

// value is the integer shown for integer and bit-text types, real for R, and text for S; in the S
// cases value matches the length of text.
TPara_valtozok Parameter(uint8_t type, int32_t value, double real = 0, std::string text = {}) {
  TPara_valtozok parameter;
  parameter.name = "X";
  parameter.type = type;
  parameter.value = value;
  parameter.real_value = real;
  parameter.text = std::move(text);
  return parameter;
}

// Same shape as Parameter, but the real value goes into the evaluator's real field.
TOnLine_kiertekelo Evaluator(uint8_t type, int32_t value, double real = 0, std::string text = {}) {
  TOnLine_kiertekelo evaluator;
  evaluator.name = "X";
  evaluator.type = type;
  evaluator.value = value;
  evaluator.real = real;
  evaluator.text = std::move(text);
  return evaluator;
}

// ASSERT inside a void helper ends only this helper, yet the test still records the failure if the
// model refuses the entry.
void AddBitText(DeviceTypeModel& model, uint8_t kind, uint16_t number, std::string text) {
  ASSERT_TRUE(model.bit_texts.Add({kind, number, std::move(text)}));
}

// Bit texts with two entries of number 3 (of different kinds) and no number 5,
// so that the first/last and by-position rules give different answers.
void AddBitTexts(DeviceTypeModel& model) {
  AddBitText(model, kBitTextP, 10, "Off");
  AddBitText(model, kBitTextP, 11, "On");
  AddBitText(model, kBitTextI, 3, "Three-a");
  AddBitText(model, kBitTextE, 3, "Three-b");
  AddBitText(model, kBitTextD, 7, "Seven");
}

// Gives one expected string per type and mode on the parameter screen.
TEST(FieldText, ParameterValuesByTypeAndMode) {
  struct Case {
    const char* what;
    TScreen_field field;
    TPara_valtozok parameter;
    std::string expected;
  };
  // Hex pads with zeros to the width but never cuts, so -12 shows all eight digits of its 32-bit
  // pattern. R fixed keeps width minus decimals significant digits (width 5 with 2 decimals gives
  // 3, so 123.456 becomes 123.00), and R exponent uses the width as significant digits and
  // decimals as exponent digits. Untyped values always show eight question marks whatever the
  // width.
  const Case cases[] = {
      {"I decimal, right aligned", Field(6, 0, kModeDecimal), Parameter(type_code::kI, -12),
       "   -12"},
      {"W hex, width digits", Field(4, 0, kModeHex), Parameter(type_code::kW, 255), "00FF"},
      {"B hex, width digits", Field(4, 0, kModeHex), Parameter(type_code::kB, 10), "000A"},
      {"negative hex is the 32-bit pattern", Field(4, 0, kModeHex), Parameter(type_code::kI, -12),
       "FFFFFFF4"},
      {"hex wider than 8 digits", Field(10, 0, kModeHex), Parameter(type_code::kU, -1),
       "00FFFFFFFF"},
      {"long number is not cut", Field(3, 0, kModeDecimal), Parameter(type_code::kL, 123456),
       "123456"},
      {"integer in exponent mode is blank", Field(3, 0, kModeExponent), Parameter(type_code::kC, 5),
       "   "},
      {"R fixed", Field(8, 2, kModeDecimal), Parameter(type_code::kR, 0, 3.14159), "    3.14"},
      {"R fixed, width - decimals digits", Field(5, 2, kModeDecimal),
       Parameter(type_code::kR, 0, 123.456), "123.00"},
      {"R exponent", Field(10, 2, kModeExponent), Parameter(type_code::kR, 0, 1234.5),
       "1.234500000E+03"},
      {"R exponent, short width", Field(4, 3, kModeExponent), Parameter(type_code::kR, 0, -0.0625),
       "-6.250E-002"},
      {"R hex is blank", Field(4, 0, kModeHex), Parameter(type_code::kR, 0, 1.5), "    "},
      {"R NaN", Field(8, 2, kModeDecimal), Parameter(type_code::kR, 0, kNaN), "     NAN"},
      {"no type", Field(2, 0, kModeHex), Parameter(type_code::kNone, 7), "????????"},
      {"S cut", Field(4, 0, kModeDecimal), Parameter(type_code::kS, 6, 0, "ABCDEF"), "ABCD"},
      {"S filled", Field(4, 0, kModeHex), Parameter(type_code::kS, 2, 0, "AB"), "AB  "},
      {"S of code 0 shows dots", Field(5, 0, kModeDecimal),
       Parameter(type_code::kS, 3, 0, "\0\0\0"s), "....."},
      {"empty S shows dots", Field(3, 0, kModeExponent), Parameter(type_code::kS, 0), "..."},
      {"O is empty", Field(6, 0, kModeDecimal), Parameter(type_code::kO, 1), ""},
      {"T is empty", Field(6, 0, kModeDecimal), Parameter(type_code::kT, 0, 0, "\0\0"s), ""},
  };
  const DeviceTypeModel model;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ParameterFieldText(c.field, c.parameter, model), c.expected);
  }
}

TEST(FieldText, BitTextsOfParameterAndLiveFields) {
  struct Case {
    int32_t value;
    std::string parameter;  // first with the number, else by position
    std::string live;       // last with the number
  };
  // On the parameter screen a value takes the first text with that number, otherwise the text at
  // that 1-based position among all five; the live screens take the last text with the number and
  // have no fallback. Anything unmatched, including 0, negatives and 65546, gives one space, so
  // values are not cut to 16 bits.
  const Case cases[] = {
      {0, " ", " "},
      {10, "Off", "Off"},
      {11, "On", "On"},
      {3, "Three-a", "Three-b"},
      {7, "Seven", "Seven"},
      {2, "On", " "},
      {5, "Seven", " "},
      {6, " ", " "},
      {-1, " ", " "},
      {65536 + 10, " ", " "},
      {std::numeric_limits<int32_t>::min(), " ", " "},
  };
  DeviceTypeModel model;
  AddBitTexts(model);
  const TScreen_field field = Field(8, 0, kModeHex);  // mode and width do not matter
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ParameterFieldText(field, Parameter(type_code::kN, c.value), model), c.parameter);
    const auto evaluator = Evaluator(type_code::kN, c.value);
    EXPECT_EQ(OnlineFieldText(field, evaluator, model, false), c.live);
    EXPECT_EQ(EventFieldText(field, evaluator, model, false, true), c.live);
  }

  // A text numbered 5 wins over the fifth by position.
  AddBitText(model, kBitTextP, 5, "Five");
  EXPECT_EQ(ParameterFieldText(field, Parameter(type_code::kN, 5), model), "Five");
  EXPECT_EQ(OnlineFieldText(field, Evaluator(type_code::kN, 5), model, false), "Five");

  // With no bit texts at all, even position 1 gives the single space.
  const DeviceTypeModel empty;
  EXPECT_EQ(ParameterFieldText(field, Parameter(type_code::kN, 1), empty), " ");
  EXPECT_EQ(OnlineFieldText(field, Evaluator(type_code::kN, 1), empty, false), " ");
}

TEST(FieldText, LiveScreensDifferFromTheParameterScreen) {
  // Event fields count real digits as the parameter screen does and
  // everything else as the on-line screen does.
  struct Case {
    const char* what;
    TScreen_field field;
    uint8_t type;
    int32_t value;
    double real;
    std::string text;
    std::string parameter;
    std::string online;
    std::string event;
  };
  // The on-line screen rounds reals at full precision, so 123.456 with 2 decimals is 123.46, and
  // 123456 keeps fixed notation. An empty S shows dots on the parameter screen but spaces live,
  // and a text that starts with code 0 shows dots only on the parameter screen; a code 0 later in
  // the text is kept everywhere and padded with spaces.
  const Case cases[] = {
      {"R fixed precision", Field(5, 2, kModeDecimal), type_code::kR, 0, 123.456, "", "123.00",
       "123.46", "123.00"},
      {"R fixed, width 7 and 3 decimals", Field(7, 3, kModeDecimal), type_code::kR, 0, 12.345, "",
       " 12.350", " 12.345", " 12.350"},
      {"R fixed, too many integer digits for the parameter", Field(6, 2, kModeDecimal),
       type_code::kR, 0, 123456.0, "", "1.235E05", "123456.00", "1.235E05"},
      {"R exponent is the same", Field(8, 2, kModeExponent), type_code::kR, 0, 3.14159, "",
       "3.1415900E+00", "3.1415900E+00", "3.1415900E+00"},
      {"empty S", Field(3, 0, kModeDecimal), type_code::kS, 0, 0, "", "...", "   ", "   "},
      {"S of code 0", Field(3, 0, kModeDecimal), type_code::kS, 3, 0, "\0AB"s, "...", "\0AB"s,
       "\0AB"s},
      {"S with code 0 later", Field(4, 0, kModeDecimal), type_code::kS, 3, 0, "A\0B"s, "A\0B "s,
       "A\0B "s, "A\0B "s},
      {"integers are the same", Field(6, 0, kModeDecimal), type_code::kI, 42, 0, "", "    42",
       "    42", "    42"},
      {"no type is the same", Field(4, 0, kModeDecimal), type_code::kNone, 0, 0, "", "????????",
       "????????", "????????"},
  };
  const DeviceTypeModel model;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ParameterFieldText(c.field, Parameter(c.type, c.value, c.real, c.text), model),
              c.parameter);
    const auto evaluator = Evaluator(c.type, c.value, c.real, c.text);
    EXPECT_EQ(OnlineFieldText(c.field, evaluator, model, false), c.online);
    EXPECT_EQ(EventFieldText(c.field, evaluator, model, false, true), c.event);
  }
}

TEST(FieldText, OfflineShowsClearedResults) {
  DeviceTypeModel model;
  AddBitTexts(model);
  struct Case {
    const char* what;
    TScreen_field field;
    TOnLine_kiertekelo evaluator;
    std::string values;
    std::string cleared;
  };
  // Cleared, this logical value shows the text of its false code (10, "Off") instead of the value
  // 11's "On".
  auto logical = Evaluator(type_code::kN, 11);
  logical.false_code = 10;
  logical.true_code = 11;
  // Cleared results are zero in the field's own format and mode, while text fields become spaces
  // of the field width.
  const Case cases[] = {
      {"integer", Field(6, 0, kModeDecimal), Evaluator(type_code::kI, 42), "    42", "     0"},
      {"hex", Field(4, 0, kModeHex), Evaluator(type_code::kW, 255), "00FF", "0000"},
      {"real", Field(6, 2, kModeDecimal), Evaluator(type_code::kR, 0, 2.5), "  2.50", "  0.00"},
      {"text", Field(3, 0, kModeDecimal), Evaluator(type_code::kS, 3, 0, "ABC"), "ABC", "   "},
      {"logical shows its false code", Field(3, 0, kModeDecimal), logical, "On", "Off"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(OnlineFieldText(c.field, c.evaluator, model, false), c.values);
    EXPECT_EQ(OnlineFieldText(c.field, c.evaluator, model, true), c.cleared);
    // Event fields are cleared only for the off-line picture without events.
    EXPECT_EQ(EventFieldText(c.field, c.evaluator, model, false, false), c.values);
    EXPECT_EQ(EventFieldText(c.field, c.evaluator, model, true, false), c.cleared);
    EXPECT_EQ(EventFieldText(c.field, c.evaluator, model, true, true), c.values);
  }
}

// FixedRealText takes a value, a count of significant digits and a count of digits after the
// point.
TEST(FieldTextReal, FixedNotation) {
  struct Case {
    double value;
    int precision;
    int digits;
    std::string expected;
  };
  // Halves round away from zero on the decimal value, yet 2.675 gives 2.67 because the stored
  // double lies below the half. A result that rounds to zero drops its minus sign. When the
  // integer part has more digits than the precision, the text switches to an exponent form with
  // the same digits, and the exponent is zero-padded to the digit count up to at most four (9
  // gives E0020). Digits after the point stop at 18, and a negative count gives none.
  const Case cases[] = {
      {3.14159, 6, 2, "3.14"},
      {0.125, 15, 2, "0.13"},    // halves go away from zero
      {-0.125, 15, 2, "-0.13"},  //
      {2.675, 15, 2, "2.67"},    // the binary value is just below the half
      {0.006, 15, 2, "0.01"},
      {0.004, 15, 2, "0.00"},
      {-0.001, 15, 2, "0.00"},  // no sign on a zero result
      {-0.0, 15, 1, "0.0"},
      {9.999, 15, 2, "10.00"},
      {123.456, 3, 2, "123.00"},  // precision limits the significant digits
      {123.456, 4, 3, "123.500"},
      {0.5, 15, 0, "1"},
      {0, 1, 0, "0"},
      {123456.0, 4, 2, "1.235E05"},  // more integer digits than the precision
      {-123456.0, 4, 0, "-1.235E5"},
      {1e20, 18, 2, "1E20"},
      {1e20, 18, 9, "1E0020"},
      {1.7976931348623157e308, 18, 2, "1.79769313486231571E308"},
      {4.9e-324, 18, 2, "0.00"},
      {42, 18, 30, "42.000000000000000000"},  // at most 18 digits after the point
      {42, 1, -3, "42"},
      {kNaN, 6, 2, "NAN"},
      {kInf, 6, 2, "INF"},
      {-kInf, 6, 2, "-INF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " " << c.precision << " " << c.digits);
    EXPECT_EQ(FixedRealText(c.value, c.precision, c.digits), c.expected);
  }
}

// ExponentRealText takes a value, a count of significant digits and a minimum count of exponent
// digits, and always writes the exponent's sign.
TEST(FieldTextReal, ExponentNotation) {
  struct Case {
    double value;
    int precision;
    int digits;
    std::string expected;
  };
  // The mantissa keeps at least one digit after the point (precision 1 still gives 5.0) and at
  // most 18 significant digits. Rounding can carry into the exponent, as 9.96 at two digits
  // becomes 1.0E+01. Exponent padding stops at four digits, while a three-digit exponent is never
  // cut.
  const Case cases[] = {
      {3.14159, 8, 2, "3.1415900E+00"},
      {-0.0625, 3, 2, "-6.25E-02"},
      {0, 4, 2, "0.000E+00"},
      {-0.0, 4, 0, "0.000E+0"},
      {1234.5, 3, 0, "1.23E+3"},
      {1234.5, 3, 7, "1.23E+0003"},  // at most 4 exponent digits are padded
      {9.96, 2, 2, "1.0E+01"},
      {1e-300, 2, 1, "1.0E-300"},
      {5, 1, 2, "5.0E+00"},
      {5, 40, 2, "5.00000000000000000E+00"},
      {kNaN, 8, 2, "NAN"},
      {-kInf, 8, 2, "-INF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " " << c.precision << " " << c.digits);
    EXPECT_EQ(ExponentRealText(c.value, c.precision, c.digits), c.expected);
  }
}

// Every type, mode and extreme value: nothing may crash, numbers are at least
// the width, texts exactly the width.
TEST(FieldText, ExtremeInputsKeepTheirShape) {
  DeviceTypeModel with_bits;
  AddBitTexts(with_bits);
  const DeviceTypeModel without_bits;
  const int32_t values[] = {
      0, 1, -1, 5, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
  const double reals[] = {0, -1e308, 1e308, 4.9e-324, kNaN, kInf, -kInf, 123.456};
  const std::string texts[] = {"", "\0"s, std::string(300, 'x')};
  const uint8_t widths[] = {0, 1, 8, 255};
  const uint8_t decimals[] = {0, 2, 200, 255};
  // Each value index also picks a real and a text by cycling through their tables, so the same
  // index combines different kinds of input, and every field is run through all four screen calls.
  for (const DeviceTypeModel* model : {&std::as_const(with_bits), &without_bits}) {
    for (int type = 0; type <= 15; ++type) {
      for (uint8_t mode = 0; mode <= 3; ++mode) {
        for (uint8_t width : widths) {
          for (uint8_t decimal : decimals) {
            for (size_t i = 0; i < std::size(values); ++i) {
              const TScreen_field field = Field(width, decimal, mode);
              const double real = reals[i % std::size(reals)];
              const std::string& text = texts[i % std::size(texts)];
              const auto parameter = Parameter(static_cast<uint8_t>(type), values[i], real, text);
              const auto evaluator = Evaluator(static_cast<uint8_t>(type), values[i], real, text);
              const std::string shown[] = {ParameterFieldText(field, parameter, *model),
                                           OnlineFieldText(field, evaluator, *model, false),
                                           OnlineFieldText(field, evaluator, *model, true),
                                           EventFieldText(field, evaluator, *model, false, true)};
              for (const std::string& s : shown) {
                SCOPED_TRACE(testing::Message()
                             << "type " << type << " mode " << int{mode} << " width " << int{width}
                             << " decimals " << int{decimal} << " value " << values[i]);
                // Untyped gives eight question marks, types from kC to kR give at least the width
                // and under forty more characters, S gives exactly the width, N is not checked,
                // and every other type gives an empty string.
                if (type == type_code::kNone) {
                  EXPECT_EQ(s, "????????");
                } else if (type >= type_code::kC && type <= type_code::kR) {
                  EXPECT_GE(s.size(), width);
                  EXPECT_LT(s.size(), size_t{width} + 40);
                } else if (type == type_code::kS) {
                  EXPECT_EQ(s.size(), width);
                } else if (type != type_code::kN) {
                  EXPECT_EQ(s, "");
                }
              }
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace kestron
