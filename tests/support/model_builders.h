#pragma once
// Parameter variables for tests that build a device type model by hand.

#include <cstdint>

#include "device/device_model.h"

namespace kestron::testing {

inline TPara_valtozok Param(uint8_t type, int32_t value, int32_t minimum = 0, int32_t maximum = 1) {
  TPara_valtozok p;
  p.name = "P";
  p.type = type;
  p.value = value;
  p.minimum = minimum;
  p.maximum = maximum;
  return p;
}

}  // namespace kestron::testing
