#pragma once
// How many bytes the parameter block and the on-line block of a description
// take: fixed sizes per type, runs of "N" bits packed eight to a byte.

#include <cstdint>

#include "device/device_model.h"

namespace kestron {

// Bytes of the integer types C, B, I, W, L and U in a block; 0 for the others.
uint32_t IntegerBytes(uint8_t type);

// Bytes of the parameter block the description declares ("R" and "O" take
// none, "S" its length modulo 256, "T" 20).
uint32_t ParameterBlockLength(const DeviceTypeModel& model);

// Bytes of the on-line block: "C" and "B" 1, "I" and "W" 2, "L" and "U" 4,
// "N" runs packed, "S" its length modulo 256; "R" counts nothing.
uint32_t OnlineBlockLength(const DeviceTypeModel& model);

}  // namespace kestron
