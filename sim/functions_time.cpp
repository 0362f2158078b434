#include "sim/sim_bus.h"

namespace kestron::sim {

void RegisterTimeFunctions(SimBus&) {}

}  // namespace kestron::sim
