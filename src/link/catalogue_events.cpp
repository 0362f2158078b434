#include "link/catalogue.h"

namespace kestron {

void RegisterEventHandlers(HandlerTable&) {}

}  // namespace kestron
