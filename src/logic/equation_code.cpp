/*
 * Converts between the 20-byte equation code and the Equation structure. Byte 19 holds the element
 * count and bytes 2 to 18 the elements: operand in the low six bits, 0x40 for inverted, 0x80 for
 * latched. Bytes 0 and 1 hold one bit per element from the second on, marking where a new term
 * starts; the first element always starts one, so it has no bit. With a count of zero, the two
 * start bytes instead tell a constant one (both 0xFF) from a constant zero.
 */
#include "logic/equation_code.h"

#include <algorithm>

namespace kestron {
namespace {

// Bytes past the end read as 0, so a short value decodes as if padded with zeros; an empty value
// is a constant zero.
uint8_t ByteAt(std::span<const uint8_t> bytes, size_t i) {
  return i < bytes.size() ? bytes[i] : 0;
}

// Element p (from 2) starts a term when its bit in byte 0 or 1 is set.
bool StartsTerm(std::span<const uint8_t> bytes, size_t p) {
  // Element 2 uses bit 0 of byte 0 and element 10 bit 0 of byte 1; for example, p = 12 gives bit
  // 10, which is bit 2 of byte 1.
  const size_t bit = p - 2;
  const uint8_t byte =
      ByteAt(bytes, bit < 8 ? equation_byte::kTermStartLow : equation_byte::kTermStartHigh);
  return (byte >> (bit % 8)) & 1;
}

}  // namespace

size_t Equation::ElementCount() const {
  size_t n = 0;
  for (const EquationTerm& term : terms) n += term.size();
  return n;
}

uint8_t EquationElementCount(std::span<const uint8_t> bytes) {
  return ByteAt(bytes, equation_byte::kCount);
}

DecodedEquation DecodeEquation(std::span<const uint8_t> bytes, size_t operand_count) {
  DecodedEquation result;
  const size_t count = EquationElementCount(bytes);
  // Only both bytes at 0xFF mean one; any other pair, even with one byte at 0xFF, is zero.
  if (count == 0) {
    result.equation.always_one =
        ByteAt(bytes, equation_byte::kTermStartLow) == equation_byte::kAlwaysOne &&
        ByteAt(bytes, equation_byte::kTermStartHigh) == equation_byte::kAlwaysOne;
    return result;
  }
  // Counts 18 to 255 give no terms at all.
  if (count > kMaxEquationElements) {
    result.complete = false;
    return result;
  }
  for (size_t p = 1; p <= count; ++p) {
    const uint8_t code = ByteAt(bytes, equation_byte::kFirstElement + p - 1);
    const EquationElement element{static_cast<uint8_t>(code & equation_byte::kOperandMask),
                                  (code & equation_byte::kInverted) != 0,
                                  (code & equation_byte::kLatched) != 0};
    // Decoding stops at the first bad operand; the terms built so far stay in the result.
    if (element.operand >= operand_count) {
      result.complete = false;
      return result;
    }
    // The first element always opens a term, so terms.back() never runs on an empty list.
    if (p == 1 || StartsTerm(bytes, p)) result.equation.terms.emplace_back();
    result.equation.terms.back().push_back(element);
  }
  return result;
}

EquationCode EncodeEquation(const Equation& equation) {
  // Zero-filled, so unused element bytes and start bits are 0.
  EquationCode code{};
  size_t p = 0;
  for (const EquationTerm& term : equation.terms) {
    // The cap can stop in the middle of a term; everything after the 17th element is dropped and
    // the count stays 17.
    for (size_t i = 0; i < term.size() && p < kMaxEquationElements; ++i) {
      ++p;
      const EquationElement& e = term[i];
      code[equation_byte::kFirstElement + p - 1] = static_cast<uint8_t>(
          (e.operand & equation_byte::kOperandMask) | (e.inverted ? equation_byte::kInverted : 0) |
          (e.latched ? equation_byte::kLatched : 0));
      // For example, terms {A,B},{C}: C is p = 3, which gives bit 1, so byte 0 becomes 0x02.
      if (i == 0 && p >= 2) {
        const size_t bit = p - 2;
        code[bit < 8 ? equation_byte::kTermStartLow : equation_byte::kTermStartHigh] |=
            static_cast<uint8_t>(1u << (bit % 8));
      }
    }
  }
  code[equation_byte::kCount] = static_cast<uint8_t>(p);
  // Only an equation without elements writes the constant; otherwise bytes 0 and 1 carry real
  // term-start bits.
  if (p == 0 && equation.always_one) {
    code[equation_byte::kTermStartLow] = equation_byte::kAlwaysOne;
    code[equation_byte::kTermStartHigh] = equation_byte::kAlwaysOne;
  }
  return code;
}

}  // namespace kestron
