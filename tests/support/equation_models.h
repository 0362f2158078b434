#pragma once
// Device type models with equations, for the equation tests: operands
// ("O") and destinations ("T", each with a cleared 21-byte value) in the
// order given, and the element budget.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "device/device_model.h"

namespace kestron::testing {

inline void AddEquationParameter(DeviceTypeModel& model, const std::string& name, uint8_t type) {
  TPara_valtozok p;
  p.name = name;
  p.type = type;
  if (type == type_code::kT) p.text.assign(21, '\0');
  model.parameters.Add(p);
}

inline DeviceTypeModel EquationModel(std::initializer_list<const char*> operands,
                                     std::initializer_list<const char*> destinations,
                                     uint16_t max_elements) {
  DeviceTypeModel model;
  for (const char* name : operands) AddEquationParameter(model, name, type_code::kO);
  for (const char* name : destinations) AddEquationParameter(model, name, type_code::kT);
  model.equations = true;
  model.max_equation_elements = max_elements;
  model.loaded = true;
  return model;
}

// The value of a destination as bytes.
inline std::vector<uint8_t> ValueBytes(const TPara_valtozok& p) {
  return {p.text.begin(), p.text.end()};
}

}  // namespace kestron::testing
