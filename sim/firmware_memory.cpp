#include "sim/firmware_memory.h"

#include <cmath>
#include <string_view>

namespace kestron::sim {
namespace {

// Addresses of the variables, as sim/relaysim.map lists them.
constexpr size_t kPollCount = 0x8000;     // unsigned int: readings given
constexpr size_t kClockMs = 0x8002;       // unsigned int: milliseconds of the clock
constexpr size_t kLoadCurrent = 0x8004;   // int: phase current in 0.1 A, swinging
constexpr size_t kUptime = 0x8006;        // unsigned long: seconds, two words
constexpr size_t kRelayName = 0x8010;     // <array>: 16 characters
constexpr size_t kTripFlags = 0x8020;     // unsigned char
constexpr size_t kTemperature = 0x8021;   // char: degrees, signed
constexpr size_t kSetpoints = 0x8030;     // <struct>: 16 bytes

void PutWord(std::vector<uint8_t>& page, size_t at, uint16_t value) {
  page[at] = static_cast<uint8_t>(value);
  page[at + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

void InitFirmwareMemory(std::vector<uint8_t>& page) {
  if (page.size() < 0x10000) page.resize(0x10000, 0);
  constexpr std::string_view kName = "KESTRON RELAY\r\n";
  for (size_t i = 0; i < kName.size(); ++i) page[kRelayName + i] = static_cast<uint8_t>(kName[i]);
  page[kTripFlags] = 0x41;
  page[kTemperature] = static_cast<uint8_t>(-7);
  for (size_t i = 0; i < 16; ++i) page[kSetpoints + i] = static_cast<uint8_t>(0x10 * (i % 8) + i);
  PutWord(page, 0xFFFE, 0xFFFE);
}

void AdvanceFirmwareMemory(std::vector<uint8_t>& page, uint32_t reading, int64_t now_us) {
  PutWord(page, kPollCount, static_cast<uint16_t>(reading));
  PutWord(page, kClockMs, static_cast<uint16_t>((now_us / 1000) % 60000));
  const double swing = std::sin(static_cast<double>(reading) * 0.3);
  PutWord(page, kLoadCurrent, static_cast<uint16_t>(static_cast<int16_t>(std::lround(1200 * swing))));
  const auto uptime = static_cast<uint32_t>(now_us / 1000000);
  PutWord(page, kUptime, static_cast<uint16_t>(uptime));
  PutWord(page, kUptime + 2, static_cast<uint16_t>(uptime >> 16));
  page[kTripFlags] = static_cast<uint8_t>(0x41 + reading % 3);
}

}  // namespace kestron::sim
