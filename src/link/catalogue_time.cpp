#include "link/catalogue.h"

namespace kestron {

void RegisterTimeHandlers(HandlerTable&) {}

}  // namespace kestron
