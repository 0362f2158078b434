#include "link/catalogue.h"

namespace kestron {

void RegisterCatalogue(HandlerTable& table) { RegisterParameterHandlers(table); }

}  // namespace kestron
