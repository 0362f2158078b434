#include "link/catalogue.h"

namespace kestron {

void RegisterMaintenanceHandlers(HandlerTable&) {}

}  // namespace kestron
