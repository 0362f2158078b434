#pragma once
// The event lists a simulated relay gives in blocks (functions 8 to 11).

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestron::sim {

// A relay keeps at most this many records of each list; the oldest go first.
inline constexpr size_t kEventLogCapacity = 512;
// Evaluated records are 1 to this many bytes long.
inline constexpr size_t kEvaluatedRecordLimit = 64;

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
  uint32_t last_record_number = 0;  // the number the newest evaluated record carries
};

// Three evaluated records and a reference plus three digital snapshots.
SimEventLog SampleEventLog();

// Appends a record, dropping the oldest when the list is full; records
// already acknowledged stay acknowledged.
void AppendEvaluated(SimEventLog& log, std::vector<uint8_t> record);
void AppendDigital(SimEventLog& log, const std::array<uint8_t, 16>& snapshot);

}  // namespace kestron::sim
