/*
 * Maps the speed enum to bit rates through one table and derives timing values from a rate: idle
 * ticks, tick and write time-outs, byte time and the halving step of the automatic search.
 */
#include "link/baud.h"

#include <array>

namespace kestron {
namespace {
constexpr std::array<uint32_t, 9> kRates = {150, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400};
}

// The enum's order matches kRates index by index.
uint32_t BaudValue(TBaudrates rate) { return kRates[static_cast<size_t>(rate)]; }

std::optional<TBaudrates> BaudFromValue(uint32_t value) {
  for (size_t i = 0; i < kRates.size(); ++i) {
    if (kRates[i] == value) return static_cast<TBaudrates>(i);
  }
  return std::nullopt;
}

uint16_t BaudTicksFor(uint32_t baud, bool remote_server) {
  if (remote_server) return 10;
  if (baud <= 150) return 10;
  if (baud <= 300) return 8;
  if (baud <= 600) return 5;
  if (baud <= 1200) return 3;
  if (baud <= 2400) return 2;
  return 1;
}

int BreakTickMs(uint32_t baud) { return (baud == 150 || baud == 300) ? 200 : 50; }

int WriteTimeoutMs(uint32_t baud) {
  if (baud < 300) return 200;
  if (baud < 1200) return 100;
  return 10;
}

int64_t ByteTimeMicros(uint32_t baud) {
  if (baud == 0) return 0;
  // Rounded up: at 9600 baud, (11,000,000 + 9599) / 9600 = 1146 µs.
  return (11LL * 1000000LL + baud - 1) / baud;
}

std::optional<uint32_t> HalvedBaud(uint32_t baud) {
  if (baud < 151) return std::nullopt;
  return baud / 2;
}

}  // namespace kestron
