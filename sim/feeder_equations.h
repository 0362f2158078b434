#pragma once
// The logic a feeder relay leaves the factory with: its trip and alarm
// outputs programmed as equations over its operands.

#include "device/device_model.h"

namespace kestron::sim {

// Writes the factory equations into the description's destinations that
// have them; destinations or operands the description lacks are skipped.
void SetFactoryEquations(DeviceTypeModel& model);

}  // namespace kestron::sim
