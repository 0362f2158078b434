#include "link/catalogue.h"

namespace kestron {

void RegisterMemoryHandlers(HandlerTable&) {}

}  // namespace kestron
