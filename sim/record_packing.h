#pragma once
// Packs values into the byte layouts the program decodes: the on-line block
// and an evaluated event record. Both walk a variable table in order; they
// differ in how runs of bit variables ("N") share bytes.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "device/device_model.h"

namespace kestron::sim {

// What one variable is given: a number for the integer and bit types (kept
// within the type's range; a bit is set when the number is not 0), a text
// for "S" (cut or filled with blanks to the variable's length).
struct PackedValue {
  int64_t number = 0;
  std::string text;
};

using ValueOf = std::function<PackedValue(const TOnLIne_valtozok&)>;

// The on-line block: bit runs start on a fresh byte, and a byte a run
// leaves partly used is consumed when the run ends. "S" takes the low byte
// of the variable's value in characters; "R" and the other types nothing.
// Its length is OnlineBlockLength of the same table.
std::vector<uint8_t> PackOnlineBlock(const FixedTable<TOnLIne_valtozok, 1000>& variables,
                                     const ValueOf& value_of);

// An evaluated event record: a bit run that is not the table's first entry
// and follows another type starts at bit 0 of the current byte, and the
// position moves on only when a byte's eighth bit is taken, so a shorter run
// shares its byte with what follows. Where a value lands on bits of such a
// byte, the bits win.
std::vector<uint8_t> PackEventRecord(const FixedTable<TOnLIne_valtozok, 1000>& variables,
                                     const ValueOf& value_of);

// The bytes such a record takes, whatever its values.
size_t EventRecordLength(const FixedTable<TOnLIne_valtozok, 1000>& variables);

// Appends a 16-bit value, low byte first, as every word on the line goes.
inline void AppendWord(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

}  // namespace kestron::sim
