#pragma once
// A router in front of several relay lines. The switching frame
// (0x55 0xAA 0xAA 0x55 "route" channel key) chooses the line that later
// bytes reach; a frame whose channel and key match no line of the router
// leaves it on no line. It answers a switch it took with one byte 0x06.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "sim/line_front.h"
#include "sim/sim_bus.h"

namespace kestron::sim {

class SimRouter : public LineFront {
 public:
  // A line behind the router, reached with the value channel << 8 | key.
  void AddLine(uint16_t value, std::unique_ptr<SimBus> bus);
  FrontOutput Take(const std::vector<uint8_t>& bytes) override;

  std::optional<uint16_t> Current() const { return current_; }

 private:
  std::map<uint16_t, std::unique_ptr<SimBus>> lines_;
  std::optional<uint16_t> current_;
};

}  // namespace kestron::sim
