#pragma once
// The on-line block of a relay set up from a description: each on-line
// variable gets a value that fits its name (currents, voltages, frequency,
// power, counters, state bits), packed as the description lays it out.
// Variables the relay does not know read 0.

#include <cstdint>
#include <string_view>
#include <vector>

#include "device/device_model.h"
#include "sim/feeder_measurements.h"

namespace kestron::sim {

struct OnlineMoment {
  double seconds = 0;  // since the relay started
  uint32_t seed = 0;   // tells relays apart
  size_t active_set = 0;
  std::string_view type_name;  // the relay type: where status bytes mean different things
  RelayRatings ratings;
};

// The firmware version relays give in their text variables.
inline constexpr std::string_view kFirmwareText = "V3.12.04";

std::vector<uint8_t> OnlineBlockAt(const DeviceTypeModel& model, const OnlineMoment& moment);

}  // namespace kestron::sim
