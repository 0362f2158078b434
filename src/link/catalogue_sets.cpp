#include "link/catalogue.h"

namespace kestron {

void RegisterParameterSetHandlers(HandlerTable&) {}

}  // namespace kestron
