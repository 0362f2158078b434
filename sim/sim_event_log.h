#pragma once
// The event lists a simulated relay gives in blocks (functions 8 to 11).

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestron::sim {

struct SimEventLog {
  uint16_t evaluated_length = 8;                // bytes per evaluated record
  std::vector<std::vector<uint8_t>> evaluated;  // in arrival order
  size_t evaluated_acknowledged = 0;            // records a "new" answer leaves out
  // Digital snapshots of 16 bytes; a "new" answer starts with the last
  // acknowledged one as its reference.
  std::vector<std::array<uint8_t, 16>> digital;
  size_t digital_acknowledged = 1;
  uint16_t pointer = 0;   // the read pointer; moves with each acknowledgement
  int pointer_moves = 0;  // answers whose echo differs (an event came meanwhile)
  uint32_t acknowledgements = 0;
};

// Three evaluated records and a reference plus three digital snapshots.
SimEventLog SampleEventLog();

}  // namespace kestron::sim
