/*
 * Turns a parameter or evaluator value into the text of its screen field. The three public field
 * functions pack their source record into a FieldValue and pass it to BuildFieldText.
 * BuildFieldText chooses by value type and field mode, then applies the rules of the screen. Reals
 * are first rounded on an 18-digit decimal expansion by ToDecimalDigits. FixedRealText or
 * ExponentRealText then lay out those digits, while NaN and infinities come out as fixed words.
 */
#include "device/field_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace kestron {
namespace {

constexpr std::string_view kNoType = "????????";
constexpr int kMinPrecision = 2;
constexpr int kMaxPrecision = 18;  // decimal digits an 80-bit real carries
constexpr int kMaxFixedDigits = 18;
constexpr int kMaxExponentDigits = 4;
// Passed as the decimals limit when only precision should bound the rounding: exponent + 9999
// always exceeds a precision of at most 18.
constexpr int kNoDecimalLimit = 9999;

// A finite real as decimal digits: value = 0.d1d2d3... x 10^exponent.
// No digits means zero; trailing zeros are dropped.
struct DecimalDigits {
  std::string digits;
  int exponent = 0;
  bool negative = false;

  // Positions outside the stored digits, before the point or past the last kept digit, read as
  // '0'.
  char DigitAt(int i) const {
    return i >= 0 && i < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(i)] : '0';
  }
};

// Rounds to at most `precision` significant digits and at most `decimals`
// digits after the point, halves away from zero. The 18 digits taken first
// are what an 80-bit real holds; rounding is then done on those digits.
DecimalDigits ToDecimalDigits(double value, int precision, int decimals) {
  DecimalDigits result;
  if (value == 0) return result;
  char buffer[48];
  // Seventeen digits after the point give 18 significant digits, as many as kMaxPrecision allows,
  // so a clamped precision never asks for more than is stored.
  std::snprintf(buffer, sizeof buffer, "%.*e", kMaxPrecision - 1, std::fabs(value));
  // buffer: d.ddddddddddddddddde+XXX
  const std::string_view text(buffer);
  const size_t e = text.find('e');
  result.digits.push_back(text[0]);
  result.digits.append(text.substr(2, e - 2));
  // The exponent is raised by one because the form here is 0.ddd, not d.ddd: 123.456 prints as
  // 1.23456...e+02 and becomes digits 123456... with exponent 3.
  result.exponent = std::atoi(buffer + e + 1) + 1;

  // Example: 123.456 with precision 5 and decimals 2 gives keep = min(5, 3 + 2) = 5; the sixth
  // digit is 6, so 12345 rounds to 12346, read as 123.46. A negative keep means the value lies
  // below half of the last decimal kept, so it becomes zero.
  const int keep = std::min(precision, result.exponent + decimals);
  if (keep < 0) return {};
  if (keep < static_cast<int>(result.digits.size())) {
    const bool round_up = result.digits[static_cast<size_t>(keep)] >= '5';
    result.digits.resize(static_cast<size_t>(keep));
    if (round_up) {
      int i = keep - 1;
      while (i >= 0 && result.digits[static_cast<size_t>(i)] == '9') {
        result.digits[static_cast<size_t>(i)] = '0';
        --i;
      }
      if (i >= 0) {
        ++result.digits[static_cast<size_t>(i)];
      } else {
        // All nines (or nothing kept): the value moves up one decade.
        result.digits.insert(result.digits.begin(), '1');
        ++result.exponent;
      }
    }
  }
  while (!result.digits.empty() && result.digits.back() == '0') result.digits.pop_back();
  // A value that rounded to nothing returns the default, whose negative flag is false, so no "-0"
  // can come out.
  if (result.digits.empty()) return {};
  result.negative = value < 0;
  return result;
}

std::optional<std::string> SpecialRealText(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  return std::nullopt;
}

void AppendExponent(std::string& out, int exponent, bool always_signed, int min_digits) {
  out.push_back('E');
  if (exponent < 0) {
    out.push_back('-');
  } else if (always_signed) {
    out.push_back('+');
  }
  const std::string number = std::to_string(std::abs(exponent));
  if (static_cast<int>(number.size()) < min_digits) {
    // Pads the magnitude with zeros: exponent 5, signed, with 3 digits gives E+005.
    out.append(static_cast<size_t>(min_digits) - number.size(), '0');
  }
  out.append(number);
}

int ClampPrecision(int precision) {
  return std::clamp(precision, kMinPrecision, kMaxPrecision);
}

std::string PadLeft(std::string text, size_t width) {
  // Only adds blanks; a text already longer than width is returned whole, not cut.
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// Exactly `width` characters: cut, or filled with blanks on the right.
std::string FitToWidth(std::string_view text, size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string HexText(int32_t value, size_t width) {
  char buffer[16];
  // The cast prints a negative value as its 32-bit two's complement, so -1 gives FFFFFFFF; shorter
  // results get leading zeros up to width.
  std::snprintf(buffer, sizeof buffer, "%X", static_cast<uint32_t>(value));
  std::string out(buffer);
  if (out.size() < width) out.insert(0, width - out.size(), '0');
  return out;
}

// What the screens differ in.
// Where the screens differ: reals on the parameter and event screens keep
// width - decimals significant digits, on-line ones width; bit texts and
// empty texts follow the on-line rules on the event screen.
enum class Rules { kParameter, kOnline, kEvent };

struct FieldValue {
  uint8_t type = type_code::kNone;
  int32_t value = 0;
  double real = 0;
  // A view into the source record's string, so a FieldValue is only valid while that record lives.
  std::string_view text;
};

std::string ParameterBitText(int32_t value, const DeviceTypeModel& model) {
  if (value == 0) return " ";
  if (const TBitDef* bit = model.FindBitText(value)) return bit->text;
  // Without a matching number, value is taken as a 1-based position in the table. With numbers {5,
  // 2, 5}, value 5 gives the first entry and value 3 gives the third entry by position.
  if (value >= 1 && static_cast<size_t>(value) <= model.bit_texts.Count()) {
    return model.bit_texts[static_cast<size_t>(value) - 1].text;
  }
  return " ";
}

std::string LiveBitText(int32_t value, const DeviceTypeModel& model) {
  if (value == 0) return " ";
  const TBitDef* last = nullptr;
  // Here the last entry with the number wins and there is no positional fallback: with numbers {5,
  // 2, 5}, value 5 gives the third entry and value 3 gives a blank.
  for (const auto& bit : model.bit_texts) {
    if (bit.number == value) last = &bit;
  }
  return last != nullptr ? last->text : " ";
}

std::string BuildFieldText(const TScreen_field& field, const FieldValue& value, Rules rules,
                           const DeviceTypeModel& model) {
  const size_t width = field.width;
  switch (value.type) {
    case type_code::kNone:
      // Eight characters, whatever the field width.
      return std::string(kNoType);
    case type_code::kC:
    case type_code::kB:
    case type_code::kI:
    case type_code::kW:
    case type_code::kL:
    case type_code::kU: {
      std::string text;
      if (field.mode == kModeDecimal) {
        text = std::to_string(value.value);
      } else if (field.mode == kModeHex) {
        text = HexText(value.value, width);
      }
      // An integer field in exponent mode leaves text empty, so it shows width blanks.
      return PadLeft(std::move(text), width);
    }
    case type_code::kR: {
      std::string text;
      if (field.mode == kModeDecimal) {
        // With width 8 and decimals 2, the on-line screen keeps 8 significant digits and the
        // parameter and event screens keep 6. A width below decimals gives a negative count, which
        // ClampPrecision raises to 2.
        const int precision =
            rules == Rules::kOnline ? int{field.width} : field.width - field.decimals;
        text = FixedRealText(value.real, precision, field.decimals);
      } else if (field.mode == kModeExponent) {
        // The width serves as the significant-digit count, and the result is not cut to width.
        text = ExponentRealText(value.real, field.width, field.decimals);
      }
      return PadLeft(std::move(text), width);
    }
    case type_code::kN:
      // Bit texts are returned as stored, neither padded nor cut to width.
      return rules == Rules::kParameter ? ParameterBitText(value.value, model)
                                        : LiveBitText(value.value, model);
    case type_code::kS:
      // Only the parameter screen marks an empty text with dots; the other screens reach
      // FitToWidth and show blanks.
      if (rules == Rules::kParameter && (value.text.empty() || value.text[0] == '\0')) {
        return std::string(width, '.');
      }
      return FitToWidth(value.text, width);
    default:
      // "O" and "T" parameters, and codes no screen shows.
      return {};
  }
}

FieldValue EvaluatorValue(const TOnLine_kiertekelo& evaluator, bool cleared) {
  if (cleared) {
    // Cleared means zero and empty text, except that an N evaluator takes its false_code, so its
    // field shows that bit text.
    return {evaluator.type, evaluator.type == type_code::kN ? evaluator.false_code : 0, 0, {}};
  }
  return {evaluator.type, evaluator.value, evaluator.real, evaluator.text};
}

}  // namespace

std::string FixedRealText(double value, int precision, int digits) {
  if (auto special = SpecialRealText(value)) return *special;
  precision = ClampPrecision(precision);
  digits = std::clamp(digits, 0, kMaxFixedDigits);
  const DecimalDigits decimal = ToDecimalDigits(value, precision, digits);
  std::string out = decimal.negative ? "-" : "";
  // Example: 1234567 with precision 4 and digits 2 rounds to digits 1235 with exponent 7 > 4,
  // giving 1.235E06; the exponent gets at least min(digits, 4) digits and no plus sign.
  if (decimal.exponent > precision) {
    // Too many integer digits for the precision: short scientific form.
    out.push_back(decimal.digits[0]);
    if (decimal.digits.size() > 1) {
      out.push_back('.');
      out.append(decimal.digits, 1);
    }
    AppendExponent(out, decimal.exponent - 1, false, std::min(digits, kMaxExponentDigits));
    return out;
  }
  if (decimal.exponent > 0) {
    // Example: 0.05 with precision 6 and digits 3 leaves digits 5 with exponent -1, so the integer
    // part is 0 and DigitAt(-1), DigitAt(0), DigitAt(1) give .050. Zero has no digits and comes
    // out as 0.000.
    for (int i = 0; i < decimal.exponent; ++i) out.push_back(decimal.DigitAt(i));
  } else {
    out.push_back('0');
  }
  if (digits > 0) {
    out.push_back('.');
    for (int i = 0; i < digits; ++i) out.push_back(decimal.DigitAt(decimal.exponent + i));
  }
  return out;
}

std::string ExponentRealText(double value, int precision, int digits) {
  if (auto special = SpecialRealText(value)) return *special;
  precision = ClampPrecision(precision);
  digits = std::clamp(digits, 0, kMaxExponentDigits);
  // Only precision bounds the rounding. The mantissa always shows precision digits padded with
  // zeros, and the exponent is signed with at least digits digits: 12345 with precision 4 and
  // digits 2 gives 1.235E+04.
  const DecimalDigits decimal = ToDecimalDigits(value, precision, kNoDecimalLimit);
  std::string out = decimal.negative ? "-" : "";
  out.push_back(decimal.DigitAt(0));
  out.push_back('.');
  for (int i = 1; i < precision; ++i) out.push_back(decimal.DigitAt(i));
  AppendExponent(out, decimal.digits.empty() ? 0 : decimal.exponent - 1, true, digits);
  return out;
}

std::string ParameterFieldText(const TScreen_field& field, const TPara_valtozok& parameter,
                               const DeviceTypeModel& model) {
  return BuildFieldText(field,
                        {parameter.type, parameter.value, parameter.real_value, parameter.text},
                        Rules::kParameter, model);
}

std::string OnlineFieldText(const TScreen_field& field, const TOnLine_kiertekelo& evaluator,
                            const DeviceTypeModel& model, bool offline) {
  // Off-line, every on-line field shows the cleared value.
  return BuildFieldText(field, EvaluatorValue(evaluator, offline), Rules::kOnline, model);
}

std::string EventFieldText(const TScreen_field& field, const TOnLine_kiertekelo& evaluator,
                           const DeviceTypeModel& model, bool offline, bool events_loaded) {
  // Event fields are cleared only while off-line with no events loaded; once events are loaded,
  // their values show even off-line.
  return BuildFieldText(field, EvaluatorValue(evaluator, offline && !events_loaded), Rules::kEvent,
                        model);
}

}  // namespace kestron
