#include "device/block_lengths.h"

namespace kestron {
namespace {

// Size of the non-"N" types; "N" is counted by the run logic.
template <typename Table, typename SizeOf>
uint32_t PackedLength(const Table& table, SizeOf size_of) {
  uint32_t length = 0;
  int bits_in_run = 0;
  for (const auto& entry : table) {
    if (entry.type == type_code::kN) {
      if (bits_in_run % 8 == 0) ++length;  // a run's first bit, or a full byte, opens a byte
      ++bits_in_run;
      continue;
    }
    bits_in_run = 0;
    length += size_of(entry);
  }
  return length;
}

}  // namespace

uint32_t IntegerBytes(uint8_t type) {
  switch (type) {
    case type_code::kC:
    case type_code::kB:
      return 1;
    case type_code::kI:
    case type_code::kW:
      return 2;
    case type_code::kL:
    case type_code::kU:
      return 4;
    default:
      return 0;
  }
}

uint32_t ParameterBlockLength(const DeviceTypeModel& model) {
  return PackedLength(model.parameters, [](const TPara_valtozok& p) -> uint32_t {
    if (p.type == type_code::kS) return static_cast<uint32_t>(p.minimum) % 256;
    if (p.type == type_code::kT) return 20;
    return IntegerBytes(p.type);
  });
}

uint32_t OnlineBlockLength(const DeviceTypeModel& model) {
  return PackedLength(model.online_variables, [](const TOnLIne_valtozok& v) -> uint32_t {
    if (v.type == type_code::kS) return static_cast<uint32_t>(v.value) % 256;
    return IntegerBytes(v.type);
  });
}

}  // namespace kestron
