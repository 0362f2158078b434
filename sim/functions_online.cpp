// The relay side of the on-line data (function 0): a 16-bit length and the
// relay's on-line block. A relay set up from a description with on-line
// variables measures a living feeder: its block is made anew for each
// answer from the time since the relay started. Otherwise the first byte of
// its fixed block counts up with every answer, so values still move.

#include <algorithm>

#include "device/device_model.h"
#include "operation/online_data.h"
#include "sim/online_values.h"
#include "sim/relay_description.h"
#include "sim/sim_bus.h"

namespace kestron::sim {
namespace {

// A description's block is measured when it has one that a 16-bit length holds.
bool MeasuresLive(const SimDevice& device) {
  return device.description && !device.online_block.empty() &&
         device.online_block.size() <= kOnlineBlockMaxBytes;
}

uint32_t SeedOf(const SimRelayConfig& config) {
  return uint32_t{config.station} << 8 | config.device;
}

}  // namespace

void RegisterOnlineFunctions(SimBus& bus) {
  bus.SetFunction(0, [](SimContext& c) {
    auto& device = c.device;
    auto& block = device.online_block;
    if (MeasuresLive(device)) {
      OnlineMoment moment;
      moment.seconds = static_cast<double>(c.bus.NowMicros() - device.started_us) / 1e6;
      moment.seed = SeedOf(device.config);
      moment.active_set = device.active_set;
      moment.type_name = device.config.type_name;
      moment.ratings = ReadRatings(device);
      block = OnlineBlockAt(*device.description, moment);
    }
    const size_t length = std::min<size_t>(block.size(), 0xFFFF);
    std::vector<uint8_t> data;
    data.reserve(length + 2);
    data.push_back(static_cast<uint8_t>(length & 0xFF));
    data.push_back(static_cast<uint8_t>(length >> 8));
    for (size_t i = 0; i < length; ++i) data.push_back(block[i]);
    if (!block.empty() && !MeasuresLive(device)) ++block[0];
    return FramedAnswer(device.config, 0, data);
  });
}

}  // namespace kestron::sim
