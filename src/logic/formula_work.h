#pragma once
// The steps of one formula evaluation that need no tables: the element
// array, splitting a formula into operands and operators, the arithmetic and
// logical reductions, and the number conversions. Used by the evaluator.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestron::formula {

// A formula holds at most this many operands (one fewer operators).
inline constexpr size_t kElementCount = 31;

struct Element {
  std::string token;  // the operand as written; empty for none
  double value = 0.0;
  char op = 0;  // the operator after this operand, 0 when none
};

using Elements = std::array<Element, kElementCount>;

// The formula without blanks, tabs, "(" and ")": brackets group nothing.
std::string StripFormula(std::string_view formula);

// Fills cleared elements from a stripped formula. Operator characters inside
// "[" ... "]" belong to the operand. False when the formula has more operands
// than elements: the split stops at the operator that would need element 31,
// and the last element keeps no operator.
bool SplitFormula(std::string_view formula, Elements& elements);

// A floating-point step that failed; the failing step leaves its value.
enum class Fault : uint8_t { None, MultiplyDivide, AddSubtract, LogicalAnd };

struct Reduction {
  double value = 0.0;
  Fault first_fault = Fault::None;
};

// "*" and "/" first, then "+" and "-", each level left to right. "&" and "|"
// are not applied: only the part before the first of them reaches the result.
Reduction ReduceArithmetic(Elements& elements);

// "&" first, then "|". An AND whose left value is exactly 1 takes the right
// value, otherwise keeps the left; an OR gives 1 when either side is exactly
// 1, else 0. Arithmetic operators are not applied.
Reduction ReduceLogical(Elements& elements);

// A bracketed constant's text: optional sign, decimal digits with an optional
// "." and an optional exponent. nullopt for anything else and for a number
// outside the range of a double.
std::optional<double> ParseConstant(std::string_view text);

// A bit number: optional sign and decimal digits within 32 bits.
std::optional<int32_t> ParseBitNumber(std::string_view text);

// 2 to the power of (n mod 256) in 32-bit arithmetic: bits 0 to 30 give their
// mask, 31 and above (and negative numbers) give 0.
uint32_t BitMask(int32_t bit_number);

// Nearest integer, halves to the even neighbour.
double RoundHalfEven(double value);

// The rounded value as a 32-bit integer result: its low 32 bits, so that a
// 32-bit unsigned value keeps its bit pattern. A value no 64-bit integer holds
// (not a number, infinite, or too large) gives 0.
int32_t ToInteger32(double value);

// The low 16 bits, sign-extended.
int32_t CutTo16Bits(int32_t value);

}  // namespace kestron::formula
