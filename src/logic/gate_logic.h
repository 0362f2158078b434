#pragma once
// The output of one logic gate of the equation diagrams.

#include <array>
#include <cstdint>
#include <optional>

namespace kestron {

enum class TKapu : uint8_t { gtAnd, gtOr, gtNand, gtNor, gtXor, gtXnor };

inline constexpr uint8_t kMaxGateInputs = 17;

// Index 0 is the state of the plain wire a gate of 0 inputs draws; 1 to 17
// are the inputs.
using GateStates = std::array<bool, kMaxGateInputs + 1>;

// The output for inputs 1..inputs (0: the wire's state). nullopt for the
// exclusive gates, whose output is never computed (the gate keeps the one it
// had). inputs above 17 count as 17.
std::optional<bool> GateOutput(TKapu type, uint8_t inputs, const GateStates& states);

}  // namespace kestron
