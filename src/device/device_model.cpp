/*
 * Implements the lookups and resets of the device type model. A type letter maps to a code by its
 * position in one letter string. Name searches run linearly over a table and return an index or
 * -1. UnloadDeviceType empties only some tables, while ClearDeviceType replaces the whole model.
 */
#include "device/device_model.h"

#include <cctype>

namespace kestron {
namespace {

template <typename Table>
int FindByName(const Table& table, std::string_view name) {
  for (size_t i = 0; i < table.Count(); ++i) {
    if (table[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// A letter's index is its type code; the '?' at index 0 holds the place of kNone.
constexpr std::string_view kLetters = "?CBIWLURSNOT";

}  // namespace

std::optional<uint8_t> TypeCodeFromLetter(char letter) {
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  const size_t at = kLetters.find(upper);
  // Index 0 is refused, so '?' gives no code; for example 'w' upper-cases to W at index 4, which
  // is kW.
  if (at == std::string_view::npos || at == 0) return std::nullopt;
  return static_cast<uint8_t>(at);
}

char TypeLetterOf(uint8_t code) {
  // Codes 12 and above read as '?', like kNone.
  return code < kLetters.size() ? kLetters[code] : '?';
}

FixedTable<TScreen_field, 1000>& DeviceTypeModel::FieldsOfKind(uint8_t kind) {
  // Any kind other than parameter or on-line, including 0, selects the event fields.
  return kind == kParameterScreen ? parameter_fields
         : kind == kOnLineScreen  ? online_fields
                                  : event_fields;
}

const FixedTable<TScreen_field, 1000>& DeviceTypeModel::FieldsOfKind(uint8_t kind) const {
  return kind == kParameterScreen ? parameter_fields
         : kind == kOnLineScreen  ? online_fields
                                  : event_fields;
}

int DeviceTypeModel::FindParameter(std::string_view name) const {
  return FindByName(parameters, name);
}
int DeviceTypeModel::FindOnlineVariable(std::string_view name) const {
  return FindByName(online_variables, name);
}
int DeviceTypeModel::FindOnlineEvaluator(std::string_view name) const {
  return FindByName(online_evaluators, name);
}
int DeviceTypeModel::FindEventVariable(std::string_view name) const {
  return FindByName(event_variables, name);
}
int DeviceTypeModel::FindEventEvaluator(std::string_view name) const {
  return FindByName(event_evaluators, name);
}

const TBitDef* DeviceTypeModel::FindBitText(int number) const {
  for (const auto& bit : bit_texts) {
    if (bit.number == number) return &bit;
  }
  return nullptr;
}

// The evaluators, event variables, bit texts and channels keep their entries here, and so do the
// equation and section numbers.
void UnloadDeviceType(DeviceTypeModel& model) {
  model.static_texts.Clear();
  model.parameter_fields.Clear();
  model.online_fields.Clear();
  model.event_fields.Clear();
  model.parameters.Clear();
  model.online_variables.Clear();
  model.commands.Clear();
  model.loaded = false;
  model.equations = false;
}

void ClearDeviceType(DeviceTypeModel& model) {
  // A fresh model, so that no table, flag or number of the previous type can
  // be forgotten when a table is added.
  model = DeviceTypeModel{};
}

}  // namespace kestron
