#pragma once
// The simulated relay's firmware variables that the device debugger
// watches: where they live in page 0 and how they change between readings.
// sim/relaysim.map is the matching link map for the debugger's symbol list.

#include <cstdint>
#include <vector>

namespace kestron::sim {

inline constexpr uint16_t kFirmwarePage = 0;

// Puts the variables' first values into the page.
void InitFirmwareMemory(std::vector<uint8_t>& page);
// Moves the changing variables on by one reading (counter, clock, load).
void AdvanceFirmwareMemory(std::vector<uint8_t>& page, uint32_t reading, int64_t now_us);

}  // namespace kestron::sim
