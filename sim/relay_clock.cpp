/*
 * Keeps each relay's clock as the host's wall clock plus an offset, split into whole seconds and a
 * 0..999 ms remainder. SetRelayTime writes that offset, and RelayClockMillis adds it back at each
 * reading.
 */
#include "sim/relay_clock.h"

#include <chrono>

namespace kestron::sim {
namespace {

int64_t HostMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Rounds toward minus infinity where C++ division truncates: -1500 / 1000 gives -2, leaving +500
// ms for clock_millis.
int64_t FloorDiv(int64_t value, int64_t divisor) {
  const int64_t q = value / divisor;
  return (value % divisor != 0 && value < 0) ? q - 1 : q;
}

}  // namespace

int64_t RelayClockMillis(const SimDevice& device) {
  return HostMillis() + device.clock_offset_s * 1000 + device.clock_millis;
}

std::tm RelayLocalTime(int64_t relay_millis) {
  const std::time_t seconds = static_cast<std::time_t>(FloorDiv(relay_millis, 1000));
  std::tm out{};
  localtime_r(&seconds, &out);
  return out;
}

void SetRelayTime(SimDevice& device, std::tm time) {
  time.tm_isdst = -1;
  const int64_t offset = int64_t{std::mktime(&time)} * 1000 - HostMillis();
  device.clock_offset_s = FloorDiv(offset, 1000);
  device.clock_millis = static_cast<uint16_t>(offset - device.clock_offset_s * 1000);
}

uint8_t Bcd(int value) {
  return static_cast<uint8_t>(((value / 10) % 10) << 4 | (value % 10));
}

}  // namespace kestron::sim
