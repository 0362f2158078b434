/*
 * Computes a gate's output from how many of inputs 1..n are high; a gate of no inputs passes the
 * wire's state, and the exclusive gates get none.
 */
#include "logic/gate_logic.h"

#include <algorithm>

namespace kestron {

std::optional<bool> GateOutput(TKapu type, uint8_t inputs, const GateStates& states) {
  const uint8_t n = std::min(inputs, kMaxGateInputs);
  if (n == 0) return states[0];
  // Index 0, the wire, is left out. With n = 3 and two inputs high, AND gives false and OR true.
  const auto high =
      static_cast<uint8_t>(std::count(states.begin() + 1, states.begin() + 1 + n, true));
  switch (type) {
    case TKapu::gtAnd:
      return high == n;
    case TKapu::gtNand:
      return high != n;
    case TKapu::gtOr:
      return high > 0;
    case TKapu::gtNor:
      return high == 0;
    case TKapu::gtXor:
    case TKapu::gtXnor:
      break;
  }
  return std::nullopt;
}

}  // namespace kestron
