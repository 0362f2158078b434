/*
 * Writes equations as text. EquationText starts with "name = " and adds each piece through add,
 * which pads the text for a page layout after every piece. EquationTexts decodes each destination
 * against the operand list before formatting it, so only the part before a bad element is written.
 * ResourcesLine gives the used budget in percent and in counts.
 */
#include "logic/equation_text.h"

#include <cstdio>

namespace kestron {
namespace {

void PadToLineEnd(std::string& text) {
  const size_t n = text.size();
  // Both checks use the length from before padding, so at most one applies. A piece that leaves
  // the text at 70 characters pads it to 75, and the next piece starts a new line; a piece that
  // jumps from 64 to 80 gets no padding.
  if (n >= 66 && n <= 74) text.resize(75, ' ');
  if (n >= 141 && n <= 149) text.resize(150, ' ');
}

}  // namespace

std::string EquationText(std::string_view destination, const Equation& equation,
                         const EquationOperands& operands, EquationTextLayout layout) {
  std::string text = std::string(destination) + " = ";
  const auto add = [&](std::string_view piece) {
    text += piece;
    if (layout == EquationTextLayout::PageLines) PadToLineEnd(text);
  };
  if (equation.ElementCount() == 0) {
    add(equation.always_one ? "1" : "0");
    return text;
  }
  for (size_t t = 0; t < equation.terms.size(); ++t) {
    for (size_t i = 0; i < equation.terms[t].size(); ++i) {
      const EquationElement& e = equation.terms[t][i];
      // The first element of each later term is preceded by " + ", and every other element after
      // the first by " * ".
      if (t > 0 || i > 0) add(i == 0 ? " + " : " * ");
      // Decoded equations never reach "?", but an Equation built by a caller may hold an operand
      // that is not listed.
      const std::string name = e.operand < operands.Count() ? operands.names[e.operand] : "?";
      add(std::string(e.inverted ? "!" : "") + (e.latched ? "&" : "") + "(" + name + ")");
    }
  }
  return text;
}

std::vector<std::string> EquationTexts(const DeviceTypeModel& model, EquationTextLayout layout) {
  const EquationOperands operands = OperandsOf(model);
  std::vector<std::string> texts;
  for (const size_t index : DestinationsOf(model)) {
    const TPara_valtozok& destination = model.parameters[index];
    const DecodedEquation decoded = DecodeEquation(EquationBytesOf(destination), operands.Count());
    texts.push_back(EquationText(destination.name, decoded.equation, operands, layout));
  }
  return texts;
}

std::string ResourcesLine(const DeviceTypeModel& model, const MessageCatalogue& messages) {
  const int used = UsedEquationElements(model);
  const int maximum = model.max_equation_elements;
  // A maximum of 0 gives 0% instead of a division by zero; 17 used of 68 gives 25.
  const double percent = maximum > 0 ? 100.0 * used / maximum : 0.0;
  char share[32];
  // %.15g drops trailing zeros: 25 prints as "25", and 100/3 as "33.3333333333333".
  std::snprintf(share, sizeof share, "%.15g", percent);
  return std::string(messages.Text(Msg::UsedResources)) + share + "% (" + std::to_string(used) +
         "/" + std::to_string(maximum) + ")";
}

}  // namespace kestron
