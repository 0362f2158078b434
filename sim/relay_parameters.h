#pragma once
// A simulated relay starts with the parameter block its description's
// defaults give, as a relay fresh from the factory.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestron::sim {

// Loads devices_dir/type_name (coded pair first, else plain) and encodes its
// initial values; nullopt when no description loads. source names the files used.
std::optional<std::vector<uint8_t>> DefaultParameterBlock(const std::string& devices_dir,
                                                          const std::string& type_name,
                                                          std::string* source = nullptr);

// The size of the on-line block the description's relay sends (filled with
// zeros); nullopt when no description loads.
std::optional<size_t> OnlineBlockSize(const std::string& devices_dir, const std::string& type_name);

}  // namespace kestron::sim
