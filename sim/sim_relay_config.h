#pragma once
// How a simulated relay is set up: its address, identity and speed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestron::sim {

struct SimRelayConfig {
  uint8_t station = 0;
  uint8_t device = 0;
  std::string name;        // sent as 40 bytes, padded with spaces
  std::string type_name;   // base name of its description files, at most 9 characters
  uint8_t comp_level = 1;  // 0 or 1: what the whole identification answer sums to
  uint32_t baud = 9600;
  // The parameter block of each parameter set (built from the description's
  // defaults); empty: the relay has no parameters to give.
  std::vector<uint8_t> parameter_block;
  int parameter_sets = 1;
};

// Parses "STATION:DEVICE:NAME:TYPE[:BAUD[:COMPLEVEL]]".
std::optional<SimRelayConfig> ParseRelaySpec(const std::string& text);

}  // namespace kestron::sim
