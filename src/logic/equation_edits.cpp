/*
 * Edits an Equation in place and reports positions numbered from 1 across all terms in order.
 * Additions check the 17-element cap and the caller's remaining budget through RoomForOneMore.
 * Removals take only the last element of a term, or a last term that has one element, so every
 * term keeps at least one element. ElementAt maps a position back to its element.
 */
#include "logic/equation_edits.h"

#include <utility>

namespace kestron {
namespace {

bool RoomForOneMore(const Equation& equation, int remaining_resources) {
  // Both limits must hold: 16 elements with 0 remaining is refused, and so is 17 with 5 remaining.
  return equation.ElementCount() < kMaxEquationElements && remaining_resources >= 1;
}

}  // namespace

// Sums the sizes of the earlier terms: with {A,B},{C}, term 1 starts at 3. A term past the end
// gives one past the last element.
size_t FirstPositionOf(const Equation& equation, size_t term) {
  size_t position = 1;
  for (size_t t = 0; t < term && t < equation.terms.size(); ++t) {
    position += equation.terms[t].size();
  }
  return position;
}

std::optional<size_t> AddTerm(Equation& equation, int remaining_resources) {
  if (!RoomForOneMore(equation, remaining_resources)) return std::nullopt;
  equation.terms.push_back({EquationElement{}});
  // The new term is the last one, so the position of its only element equals the new element
  // count.
  return equation.ElementCount();
}

TermRemoval RemoveLastTerm(Equation& equation) {
  if (equation.terms.empty()) return TermRemoval::NoTerm;
  // Such a term is refused; its extra elements must first be taken off with RemoveElement.
  if (equation.terms.back().size() > 1) return TermRemoval::LastTermHasElements;
  equation.terms.pop_back();
  return TermRemoval::Removed;
}

std::optional<size_t> AddElement(Equation& equation, size_t term, int remaining_resources) {
  if (term >= equation.terms.size() || !RoomForOneMore(equation, remaining_resources)) {
    return std::nullopt;
  }
  equation.terms[term].push_back(EquationElement{});
  // With {A},{B,C}, adding to term 0 gives {A,X}, and X is at 1 + 2 - 1 = 2; B and C move up one
  // position.
  return FirstPositionOf(equation, term) + equation.terms[term].size() - 1;
}

std::optional<size_t> RemoveElement(Equation& equation, size_t term) {
  if (term >= equation.terms.size() || equation.terms[term].size() <= 1) return std::nullopt;
  // Computed before pop_back, while the term still holds the element being removed.
  const size_t position = FirstPositionOf(equation, term) + equation.terms[term].size() - 1;
  equation.terms[term].pop_back();
  return position;
}

const EquationElement* ElementAt(const Equation& equation, size_t position) {
  if (position == 0) return nullptr;
  // Walks the terms, subtracting their sizes: position 3 in {A,B},{C} gives p = 2, which becomes 0
  // after the first term, so the result is C.
  size_t p = position - 1;
  for (const EquationTerm& term : equation.terms) {
    if (p < term.size()) return &term[p];
    p -= term.size();
  }
  return nullptr;
}

EquationElement* ElementAt(Equation& equation, size_t position) {
  // The cast only removes the const that as_const added; the equation passed in is not const.
  return const_cast<EquationElement*>(ElementAt(std::as_const(equation), position));
}

}  // namespace kestron
