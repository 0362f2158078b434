/*
 * Builds the complete handler table by letting each part of the catalogue register its handlers in
 * turn.
 */
#include "link/catalogue.h"

namespace kestron {

void RegisterCatalogue(HandlerTable& table) {
  RegisterParameterHandlers(table);
  RegisterTimeHandlers(table);
  RegisterMaintenanceHandlers(table);
  RegisterParameterSetHandlers(table);
  RegisterEventHandlers(table);
  RegisterControlHandlers(table);
  RegisterMemoryHandlers(table);
  RegisterEventBlockHandlers(table);
  RegisterOnlineHandlers(table);
}

}  // namespace kestron
