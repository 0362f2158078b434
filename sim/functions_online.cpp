// The relay side of the on-line data (function 0): a 16-bit length and the
// relay's on-line block. The first byte counts up with every answer, so a
// demonstration shows values that move.

#include <algorithm>

#include "sim/sim_bus.h"

namespace kestron::sim {

void RegisterOnlineFunctions(SimBus& bus) {
  bus.SetFunction(0, [](SimContext& c) {
    auto& block = c.device.online_block;
    const size_t length = std::min<size_t>(block.size(), 0xFFFF);
    std::vector<uint8_t> data;
    data.reserve(length + 2);
    data.push_back(static_cast<uint8_t>(length & 0xFF));
    data.push_back(static_cast<uint8_t>(length >> 8));
    for (size_t i = 0; i < length; ++i) data.push_back(block[i]);
    if (!block.empty()) ++block[0];
    return FramedAnswer(c.device.config, 0, data);
  });
}

}  // namespace kestron::sim
