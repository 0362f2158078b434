#pragma once
// The clock inside a simulated relay: the host's wall clock shifted by what
// the last time frame set. Event time stamps and the time answers read it.

#include <cstdint>
#include <ctime>

#include "sim/sim_device.h"

namespace kestron::sim {

// The relay's clock now, in milliseconds since the epoch.
int64_t RelayClockMillis(const SimDevice& device);

// A reading of the relay's clock as local date and time.
std::tm RelayLocalTime(int64_t relay_millis);

// Sets the relay's clock; its second starts at this moment.
void SetRelayTime(SimDevice& device, std::tm time);

// Two BCD digits of value (0..99).
uint8_t Bcd(int value);

}  // namespace kestron::sim
