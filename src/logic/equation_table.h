#pragma once
// The equations of a loaded device description: its operands ("O"
// parameters), its destinations ("T" parameters, each holding one equation
// code) and the element budget they share.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "device/device_model.h"
#include "logic/equation_code.h"

namespace kestron {

// The operand list of the editor: the operand names in description order,
// then the same names with "*" in front (their latched forms). Only the
// first 64 operands can be written in a code, so only they are listed.
struct EquationOperands {
  std::vector<std::string> names;  // the operands, without "*"

  size_t Count() const { return names.size(); }
  // Every entry: names, then "*" names.
  std::vector<std::string> Entries() const;
  // The entry an element shows; nullopt when its operand is not listed.
  std::optional<size_t> EntryOf(const EquationElement& element) const;
  // The element an entry stands for (not inverted); nullopt past the list.
  std::optional<EquationElement> ElementOf(size_t entry) const;
  // "*" + name for a latched element, the name otherwise.
  std::string EntryText(const EquationElement& element) const;
};

EquationOperands OperandsOf(const DeviceTypeModel& model);

// Indices of the "T" parameters in description order.
std::vector<size_t> DestinationsOf(const DeviceTypeModel& model);

// The element counts (byte 19) of all destinations added up.
int UsedEquationElements(const DeviceTypeModel& model);
// The description's maximum less the used elements; negative when the
// codes claim more than the maximum.
int RemainingResources(const DeviceTypeModel& model);

// The code held by a destination parameter (its first 20 bytes).
std::vector<uint8_t> EquationBytesOf(const TPara_valtozok& destination);
// Writes a code as the destination's value.
void StoreEquationCode(TPara_valtozok& destination, const EquationCode& code);

}  // namespace kestron
