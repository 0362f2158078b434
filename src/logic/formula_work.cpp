#include "logic/formula_work.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

namespace kestron::formula {
namespace {

bool IsOperator(char c) {
  return c == '*' || c == '/' || c == '+' || c == '-' || c == '&' || c == '|';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A step faults where the floating-point unit would trap: a division by zero,
// a NaN made from numbers, or an infinity made from finite values. A NaN or an
// infinity that comes in as an operand passes on without a fault.
bool Faulted(double left, double right, double result, bool division) {
  if (division && right == 0.0 && std::isfinite(left)) return true;
  if (std::isnan(result) && !std::isnan(left) && !std::isnan(right)) return true;
  return std::isinf(result) && std::isfinite(left) && std::isfinite(right);
}

// One pass of a reduction: repeatedly finds the first element (before the
// first one without an operator) whose operator is one of the two, joins it
// with the next element by step and moves the elements behind one down; the
// last element keeps its contents. step returns nullopt on a fault, which
// leaves the left value as it was.
template <typename Step>
Fault RunPass(Elements& elements, char first_op, char second_op, Fault fault, Step step) {
  Fault first_fault = Fault::None;
  for (;;) {
    size_t i = 0;
    while (i + 1 < kElementCount && elements[i].op != 0 && elements[i].op != first_op &&
           elements[i].op != second_op) {
      ++i;
    }
    // The last element never holds an operator, so i + 1 is always in range here.
    if (i + 1 >= kElementCount || elements[i].op == 0) return first_fault;
    const std::optional<double> joined =
        step(elements[i].op, elements[i].value, elements[i + 1].value);
    if (joined) {
      elements[i].value = *joined;
    } else if (first_fault == Fault::None) {
      first_fault = fault;
    }
    elements[i].op = elements[i + 1].op;
    for (size_t j = i + 2; j < kElementCount; ++j) {
      elements[j - 1].value = elements[j].value;
      elements[j - 1].op = elements[j].op;
    }
    if (elements[i].op == 0) return first_fault;
  }
}

std::optional<double> Checked(double left, double right, double result, bool division) {
  if (Faulted(left, right, result, division)) return std::nullopt;
  return result;
}

}  // namespace

std::string StripFormula(std::string_view formula) {
  std::string stripped;
  stripped.reserve(formula.size());
  for (const char c : formula) {
    if (c != ' ' && c != '\t' && c != '(' && c != ')') stripped += c;
  }
  return stripped;
}

bool SplitFormula(std::string_view formula, Elements& elements) {
  size_t k = 0;
  bool in_brackets = false;
  size_t p = 0;
  while (p < formula.size()) {
    if (!in_brackets && IsOperator(formula[p])) {
      // The formula has more operands than elements: it is reported, and the
      // operands that fit are still evaluated.
      if (k + 1 >= kElementCount) return false;
      elements[k].op = formula[p];
      ++k;
      ++p;
      // An operator at the very end leaves the next operand empty: 0.
      if (p == formula.size()) break;
    }
    // The character after an operator always starts the next operand,
    // whatever it is (so a*-3 has the operand -3).
    const char c = formula[p];
    if (c == '[') {
      in_brackets = true;
    } else if (c == ']') {
      in_brackets = false;
    }
    elements[k].token += c;
    ++p;
  }
  return true;
}

Reduction ReduceArithmetic(Elements& elements) {
  Reduction result;
  result.first_fault =
      RunPass(elements, '*', '/', Fault::MultiplyDivide, [](char op, double left, double right) {
        return op == '*' ? Checked(left, right, left * right, false)
                         : Checked(left, right, left / right, true);
      });
  const Fault additive =
      RunPass(elements, '+', '-', Fault::AddSubtract, [](char op, double left, double right) {
        return Checked(left, right, op == '+' ? left + right : left - right, false);
      });
  if (result.first_fault == Fault::None) result.first_fault = additive;
  result.value = elements[0].value;
  return result;
}

Reduction ReduceLogical(Elements& elements) {
  Reduction result;
  result.first_fault = RunPass(elements, '&', '&', Fault::LogicalAnd,
                               [](char, double left, double right) -> std::optional<double> {
                                 if (left != 1.0) return left;
                                 return Checked(left, right, left * right, false);
                               });
  RunPass(elements, '|', '|', Fault::None, [](char, double left, double right) {
    return std::optional<double>(left == 1.0 || right == 1.0 ? 1.0 : 0.0);
  });
  result.value = elements[0].value;
  return result;
}

std::optional<double> ParseConstant(std::string_view text) {
  size_t i = 0;
  const size_t n = text.size();
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < n && IsDigit(text[i])) {
    ++i;
    ++digits;
  }
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && IsDigit(text[i])) {
      ++i;
      ++digits;
    }
  }
  if (digits == 0) return std::nullopt;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponent_digits = 0;
    while (i < n && IsDigit(text[i])) {
      ++i;
      ++exponent_digits;
    }
    if (exponent_digits == 0) return std::nullopt;
  }
  if (i != n) return std::nullopt;
  // from_chars reads no "+" and, unlike strtod, ignores the locale.
  if (text.front() == '+') text.remove_prefix(1);
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<int32_t> ParseBitNumber(std::string_view text) {
  const bool has_sign = !text.empty() && (text.front() == '+' || text.front() == '-');
  const std::string_view digits = has_sign ? text.substr(1) : text;
  if (digits.empty()) return std::nullopt;
  for (const char c : digits) {
    if (!IsDigit(c)) return std::nullopt;
  }
  // from_chars reads no "+".
  if (text.front() == '+') text.remove_prefix(1);
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

uint32_t BitMask(int32_t bit_number) {
  const int32_t power = bit_number % 256;
  if (power < 0 || power > 30) return 0;
  return uint32_t{1} << power;
}

double RoundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  const double lower = std::floor(value);
  const double fraction = value - lower;  // exact for every double
  if (fraction < 0.5) return lower;
  if (fraction > 0.5) return lower + 1.0;
  return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

int32_t ToInteger32(double value) {
  const double rounded = RoundHalfEven(value);
  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (!(rounded >= -kTwoTo63 && rounded < kTwoTo63)) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(rounded)));
}

int32_t CutTo16Bits(int32_t value) {
  return static_cast<int16_t>(static_cast<uint16_t>(value));
}

}  // namespace kestron::formula
