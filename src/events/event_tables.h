#pragma once
// The evaluated and the digital event tables, kept together in the program state.

#include "events/digital_events.h"
#include "events/evaluated_events.h"

namespace kestron {

struct EventTables {
  EvaluatedEventTable evaluated;
  DigitalEventTable digital;
};

}  // namespace kestron
