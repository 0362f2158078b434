#include "sim/sim_bus.h"

namespace kestron::sim {

void RegisterMaintenanceFunctions(SimBus&) {}

}  // namespace kestron::sim
