#include "link/catalogue.h"

namespace kestron {

void RegisterControlHandlers(HandlerTable&) {}

}  // namespace kestron
