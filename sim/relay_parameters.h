#pragma once
// A simulated relay starts with the parameter block its description's
// defaults give, as a relay fresh from the factory.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "device/device_model.h"

namespace kestron::sim {

// Encodes the description's initial values; nullopt when they do not fit a block.
std::optional<std::vector<uint8_t>> DefaultParameterBlock(const DeviceTypeModel& model);

// Loads devices_dir/type_name (coded pair first, else plain) and encodes its
// initial values; nullopt when no description loads. source names the files used.
std::optional<std::vector<uint8_t>> DefaultParameterBlock(const std::string& devices_dir,
                                                          const std::string& type_name,
                                                          std::string* source = nullptr);

}  // namespace kestron::sim
