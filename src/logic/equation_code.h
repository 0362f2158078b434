#pragma once
// The equation code: the 20-byte value of an equation destination ("T"
// parameter). An equation is an OR of AND terms; each element of a term is
// one operand ("O" parameter), possibly inverted and possibly in its latched
// form. A code without elements is a constant, always zero or always one.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kestron {

inline constexpr size_t kEquationCodeSize = 20;
inline constexpr size_t kMaxEquationElements = 17;
// Operand numbers have six bits.
inline constexpr size_t kMaxEquationOperands = 64;

using EquationCode = std::array<uint8_t, kEquationCodeSize>;

// Byte positions and element code bits.
namespace equation_byte {
inline constexpr size_t kTermStartLow = 0;   // bit k: element k + 2 starts a term
inline constexpr size_t kTermStartHigh = 1;  // bit k: element k + 10 starts a term
inline constexpr size_t kFirstElement = 2;   // element p is byte p + 1
inline constexpr size_t kCount = 19;
inline constexpr uint8_t kOperandMask = 0x3F;
inline constexpr uint8_t kInverted = 0x40;
inline constexpr uint8_t kLatched = 0x80;
inline constexpr uint8_t kAlwaysOne = 0xFF;  // both term-start bytes of a constant one
}  // namespace equation_byte

struct EquationElement {
  uint8_t operand = 0;  // position among the "O" parameters, from 0
  bool inverted = false;
  bool latched = false;
  bool operator==(const EquationElement&) const = default;
};

using EquationTerm = std::vector<EquationElement>;  // never empty

struct Equation {
  std::vector<EquationTerm> terms;
  bool always_one = false;  // meaningful only without elements
  size_t ElementCount() const;
  bool operator==(const Equation&) const = default;
};

struct DecodedEquation {
  Equation equation;
  // False when the code held something out of range: an element count above
  // 17 (nothing is shown) or an operand number at or above the operand count
  // (the elements before it are shown).
  bool complete = true;
};

// The code as the editor shows it. Term-start bits beyond the count are
// ignored. bytes may be shorter than 20 (missing bytes read as 0).
DecodedEquation DecodeEquation(std::span<const uint8_t> bytes, size_t operand_count);

// The code of an equation; elements past 17 are not written.
EquationCode EncodeEquation(const Equation& equation);

// Byte 19 of a value, 0 when the value is shorter.
uint8_t EquationElementCount(std::span<const uint8_t> bytes);

}  // namespace kestron
