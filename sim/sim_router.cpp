/*
 * Chooses which relay line receives later bytes, using the switching frame, and passes other bytes
 * to that line.
 */
#include "sim/sim_router.h"

#include <algorithm>

#include "link/router_table.h"

namespace kestron::sim {

void SimRouter::AddLine(uint16_t value, std::unique_ptr<SimBus> bus) {
  lines_[value] = std::move(bus);
}

FrontOutput SimRouter::Take(const std::vector<uint8_t>& bytes) {
  const auto prefix = RouterSwitchFrame(0);
  FrontOutput out;
  // Compares all but the last two bytes of a frame built with value 0. The value is read from
  // bytes 9 and 10, high byte first.
  if (bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end() - 2, bytes.begin())) {
    const uint16_t value = static_cast<uint16_t>(bytes[9] << 8 | bytes[10]);
    // An unknown value leaves no line chosen and gets no reply.
    current_.reset();
    if (lines_.contains(value)) {
      current_ = value;
      out.reply = {0x06};
    }
    return out;
  }
  // Bytes arriving with no line chosen are dropped.
  if (current_) {
    out.pass = bytes;
    out.bus = lines_.at(*current_).get();
  }
  return out;
}

}  // namespace kestron::sim
