/*
 * Turns a variable table, plus a callback that gives each variable its value, into the two byte
 * layouts the header describes. Both packers walk the table once in order and call value_of once
 * per entry. Entries that are not bits go through BytesOf: a fixed-length text for "S", a clamped
 * little-endian integer for the listed integer types, and nothing for any other type. The on-line
 * packer gives every bit run bytes of its own. The event packer keeps a write position that a
 * short bit run does not move on, so the next value lands on the run's byte.
 */
#include "sim/record_packing.h"

#include <algorithm>

#include "device/block_lengths.h"

namespace kestron::sim {
namespace {

// The number as the type's bytes hold it, low byte first.
std::vector<uint8_t> IntegerBytesOf(uint8_t type, int64_t number) {
  int64_t low = 0;
  int64_t high = 0;
  // A type not listed here gives no bytes. The listed ones clamp, so 70000 for kW goes out as
  // 65535 and -40000 for kI goes out as -32768.
  switch (type) {
    case type_code::kC:
    case type_code::kB:
      high = 0xFF;
      break;
    case type_code::kI:
      low = -32768;
      high = 32767;
      break;
    case type_code::kW:
      high = 0xFFFF;
      break;
    case type_code::kL:
      low = INT32_MIN;
      high = INT32_MAX;
      break;
    case type_code::kU:
      high = UINT32_MAX;
      break;
    default:
      return {};
  }
  // The cast keeps a negative number in two's complement, so the low bytes of -1 are all 0xFF.
  const auto raw = static_cast<uint64_t>(std::clamp(number, low, high));
  std::vector<uint8_t> bytes(IntegerBytes(type));
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(raw >> (8 * i));
  return bytes;
}

std::vector<uint8_t> TextBytesOf(const TOnLIne_valtozok& v, const std::string& text) {
  // Only the low byte of the variable's value field counts: 266 gives 10 characters, and 256 gives
  // an empty text.
  const size_t n = static_cast<uint32_t>(v.value) % 256;
  std::string out = text.substr(0, n);
  out.resize(n, ' ');
  return {out.begin(), out.end()};
}

// The bytes a non-bit variable takes.
std::vector<uint8_t> BytesOf(const TOnLIne_valtozok& v, const PackedValue& value) {
  if (v.type == type_code::kS) return TextBytesOf(v, value.text);
  return IntegerBytesOf(v.type, value.number);
}

}  // namespace

std::vector<uint8_t> PackOnlineBlock(const FixedTable<TOnLIne_valtozok, 1000>& variables,
                                     const ValueOf& value_of) {
  std::vector<uint8_t> out;
  uint8_t mask = 0;  // 0: no bit run open
  for (const auto& v : variables) {
    const PackedValue value = value_of(v);
    if (v.type == type_code::kN) {
      if (mask == 0) {
        mask = 1;
        out.push_back(0);
      }
      if (value.number != 0) out.back() |= mask;
      // After an eighth bit the shift wraps mask to 0, so a ninth bit opens another byte.
      mask = static_cast<uint8_t>(mask << 1);
      continue;
    }
    // Any other type ends the run, even one that adds no bytes. With W taking two bytes, N, N, W,
    // N packs into 1 + 2 + 1 = 4 bytes.
    mask = 0;
    const auto bytes = BytesOf(v, value);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

std::vector<uint8_t> PackEventRecord(const FixedTable<TOnLIne_valtozok, 1000>& variables,
                                     const ValueOf& value_of) {
  std::vector<uint8_t> out;
  std::vector<uint8_t> bits_used;  // per byte: the bits a run wrote there
  size_t position = 0;
  uint8_t mask = 1;
  const auto reach = [&](size_t end) {
    if (out.size() < end) {
      out.resize(end, 0);
      bits_used.resize(end, 0);
    }
  };
  for (size_t i = 0; i < variables.Count(); ++i) {
    const auto& v = variables[i];
    const PackedValue value = value_of(v);
    if (v.type == type_code::kN) {
      if (i > 0 && variables[i - 1].type != type_code::kN) mask = 1;
      reach(position + 1);
      out[position] =
          static_cast<uint8_t>(value.number != 0 ? out[position] | mask : out[position] & ~mask);
      bits_used[position] |= mask;
      mask = static_cast<uint8_t>(mask << 1);
      if (mask == 0) {
        mask = 1;
        ++position;
      }
      continue;
    }
    const auto bytes = BytesOf(v, value);
    reach(position + bytes.size());
    for (size_t k = 0; k < bytes.size(); ++k) {
      uint8_t& target = out[position + k];
      const uint8_t keep = bits_used[position + k];
      // A run's bits keep their values and the value fills only the other bits. N = 1, N = 0, then
      // B = 0xFF gives the single byte 0xFD, where the on-line block would give two bytes.
      target = static_cast<uint8_t>((bytes[k] & ~keep) | (target & keep));
    }
    position += bytes.size();
  }
  return out;
}

size_t EventRecordLength(const FixedTable<TOnLIne_valtozok, 1000>& variables) {
  return PackEventRecord(variables, [](const TOnLIne_valtozok&) { return PackedValue{}; }).size();
}

}  // namespace kestron::sim
