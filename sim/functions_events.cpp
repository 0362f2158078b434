#include "sim/sim_bus.h"

namespace kestron::sim {

void RegisterEventAndControlFunctions(SimBus&) {}

}  // namespace kestron::sim
