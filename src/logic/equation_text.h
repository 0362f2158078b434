#pragma once
// The text form of the equations, as printouts and the command line show
// them: Q = (A) * !(B) + (C), "!" for an inverted and "&" for a latched
// source, " * " inside an AND term and " + " between terms; an equation
// without elements reads "1" (always on) or "0".

#include <string>
#include <string_view>
#include <vector>

#include "app/messages.h"
#include "device/device_model.h"
#include "logic/equation_table.h"

namespace kestron {

enum class EquationTextLayout {
  OneLine,
  // For a printed page of 75 characters a line: once the text reaches 66 to
  // 74 characters it is filled with blanks to 75, and 141 to 149 to 150, so
  // that no operand is split between lines.
  PageLines,
};

std::string EquationText(std::string_view destination, const Equation& equation,
                         const EquationOperands& operands,
                         EquationTextLayout layout = EquationTextLayout::OneLine);

// The text of every destination of the description, in description order.
// A code that is out of range is written as far as it is valid.
std::vector<std::string> EquationTexts(const DeviceTypeModel& model,
                                       EquationTextLayout layout = EquationTextLayout::OneLine);

// "Used resources : " + the used share in percent + "% (" + used + "/" +
// maximum + ")".
std::string ResourcesLine(const DeviceTypeModel& model, const MessageCatalogue& messages);

}  // namespace kestron
