/*
 * Derives the editor's view of a device description: the operands from the "O" parameters, the
 * destinations from the "T" parameters, and the element budget from byte 19 of each destination's
 * code. For n names, entry k < n is operand k and entry n + k is its latched form. The budget is
 * counted again from the stored codes on every call, so a StoreEquationCode after an edit changes
 * the next RemainingResources.
 */
#include "logic/equation_table.h"

#include <algorithm>

namespace kestron {

std::vector<std::string> EquationOperands::Entries() const {
  // With names {A,B}, the entries are A, B, *A, *B.
  std::vector<std::string> entries = names;
  for (const std::string& name : names) entries.push_back("*" + name);
  return entries;
}

std::optional<size_t> EquationOperands::EntryOf(const EquationElement& element) const {
  if (element.operand >= names.size()) return std::nullopt;
  // With 3 names, a latched operand 1 is entry 3 + 1 = 4.
  return element.latched ? names.size() + element.operand : element.operand;
}

std::optional<EquationElement> EquationOperands::ElementOf(size_t entry) const {
  if (entry >= 2 * names.size()) return std::nullopt;
  // With 3 names, entry 4 gives a latched operand 1; the result is never inverted, because entries
  // carry no inversion.
  const bool latched = entry >= names.size();
  return EquationElement{static_cast<uint8_t>(latched ? entry - names.size() : entry), false,
                         latched};
}

std::string EquationOperands::EntryText(const EquationElement& element) const {
  if (element.operand >= names.size()) return {};
  return (element.latched ? "*" : "") + names[element.operand];
}

EquationOperands OperandsOf(const DeviceTypeModel& model) {
  EquationOperands operands;
  for (const TPara_valtozok& p : model.parameters) {
    // Operands past the 64th are skipped, so every listed index fits in the six operand bits.
    if (p.type == type_code::kO && operands.names.size() < kMaxEquationOperands) {
      operands.names.push_back(p.name);
    }
  }
  return operands;
}

std::vector<size_t> DestinationsOf(const DeviceTypeModel& model) {
  std::vector<size_t> destinations;
  for (size_t i = 0; i < model.parameters.Count(); ++i) {
    if (model.parameters[i].type == type_code::kT) destinations.push_back(i);
  }
  return destinations;
}

std::vector<uint8_t> EquationBytesOf(const TPara_valtozok& destination) {
  // Longer values are cut to 20 bytes; shorter ones stay short, and the decoding reads the missing
  // bytes as 0.
  const size_t n = std::min(destination.text.size(), kEquationCodeSize);
  return {destination.text.begin(), destination.text.begin() + static_cast<std::ptrdiff_t>(n)};
}

int UsedEquationElements(const DeviceTypeModel& model) {
  int used = 0;
  for (const size_t index : DestinationsOf(model)) {
    // The raw count byte is added even when the code would not decode, for example a count of 200.
    used += EquationElementCount(EquationBytesOf(model.parameters[index]));
  }
  return used;
}

int RemainingResources(const DeviceTypeModel& model) {
  return static_cast<int>(model.max_equation_elements) - UsedEquationElements(model);
}

void StoreEquationCode(TPara_valtozok& destination, const EquationCode& code) {
  // Replaces the whole value with all 20 bytes, so a shorter stored value grows to 20.
  destination.text.assign(code.begin(), code.end());
}

}  // namespace kestron
