/*
 * Converts the device's communication parameter bytes to the dialog's view and back, each field at
 * a fixed offset, rewriting the edited fields in place. A short text is handled both ways: missing
 * bytes read as 0 and writes past the end are skipped, so bytes 4, 5, 9, 10, 13 and from 16 on
 * keep what the device sent.
 */
#include "link/comm_params_text.h"

#include <algorithm>

namespace kestron {
namespace {

uint8_t ByteAt(std::span<const uint8_t> text, size_t offset) {
  return offset < text.size() ? text[offset] : 0;
}

template <size_t N>
uint32_t ListedOr9600(uint32_t value, const std::array<uint32_t, N>& list) {
  // Any rate not listed becomes 9600, including 0 read from a missing byte.
  return std::find(list.begin(), list.end(), value) != list.end() ? value : 9600;
}

void Put(std::vector<uint8_t>& text, size_t offset, uint8_t value) {
  if (offset < text.size()) text[offset] = value;
}

void PutU16(std::vector<uint8_t>& text, size_t offset, uint32_t value) {
  Put(text, offset, static_cast<uint8_t>(value & 0xFF));
  Put(text, offset + 1, static_cast<uint8_t>((value >> 8) & 0xFF));
}

}  // namespace

CommParamsView ShowCommParams(std::span<const uint8_t> text) {
  const auto u16 = [&](size_t offset) {
    // Little-endian: bytes 0x00, 0x4B give 0x4B00 = 19200.
    return static_cast<uint32_t>(ByteAt(text, offset) | (ByteAt(text, offset + 1) << 8));
  };
  CommParamsView view;
  view.kestrona_baud = ListedOr9600(u16(0), kKestronaBauds);
  view.device = ByteAt(text, 2);
  view.station = ByteAt(text, 3);
  view.optical_loop = ByteAt(text, 6) != 0;
  view.front_connector = ByteAt(text, 7) != 0;
  view.rtu_optical_loop = ByteAt(text, 8) != 0;
  view.iec103 = ByteAt(text, 11) != 0;
  view.link_address = ByteAt(text, 12);
  view.rtu_baud = ListedOr9600(u16(14), kRtuBauds);
  return view;
}

void CollectCommParams(const CommParamsView& view, std::vector<uint8_t>& text) {
  PutU16(text, 0, view.kestrona_baud);
  Put(text, 2, view.device);
  Put(text, 3, view.station);
  Put(text, 6, view.optical_loop ? 1 : 0);
  Put(text, 7, view.front_connector ? 1 : 0);
  Put(text, 8, view.rtu_optical_loop ? 1 : 0);
  Put(text, 11, view.iec103 ? 1 : 0);
  Put(text, 12, view.link_address);
  PutU16(text, 14, view.rtu_baud);
}

}  // namespace kestron
