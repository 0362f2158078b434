#pragma once
// The mouse edits of the equation editor on the equation itself: terms on
// the OR gate, elements on a term's AND gate, inversion on an element. Every
// addition takes one element of the device's shared budget (the resources)
// and is refused when none remains or the equation already has 17.

#include <cstddef>
#include <optional>

#include "logic/equation_code.h"

namespace kestron {

// Adds a term of one element (operand 0); nullopt when refused, otherwise
// the new element's position (from 1, in display order).
std::optional<size_t> AddTerm(Equation& equation, int remaining_resources);

enum class TermRemoval { Removed, LastTermHasElements, NoTerm };
// Removes the last term, only when it has one element.
TermRemoval RemoveLastTerm(Equation& equation);

// Appends an element (operand 0) to term (from 0); nullopt when refused,
// otherwise the new element's position.
std::optional<size_t> AddElement(Equation& equation, size_t term, int remaining_resources);

// Removes the last element of term (from 0); nullopt when the term has one
// element or does not exist, otherwise the removed element's position.
std::optional<size_t> RemoveElement(Equation& equation, size_t term);

// The element at position (from 1, display order); nullptr beyond the count.
EquationElement* ElementAt(Equation& equation, size_t position);
const EquationElement* ElementAt(const Equation& equation, size_t position);

// The position of the first element of term (from 0).
size_t FirstPositionOf(const Equation& equation, size_t term);

}  // namespace kestron
