// The relay side of the time functions: the relay's clock runs with the
// host's, shifted by what the last time frame set; it gives it on request
// (function 2), takes a frame after its own acknowledgement (function 3) or
// after a broadcast that every relay on the line hears (function 20).

#include <ctime>

#include "link/frame.h"
#include "sim/relay_clock.h"
#include "sim/sim_bus.h"

namespace kestron::sim {
namespace {

constexpr size_t kFrameSize = 10;

std::optional<int> FromBcd(uint8_t byte, int low, int high) {
  const int tens = byte >> 4;
  const int ones = byte & 0x0F;
  if (tens > 9 || ones > 9) return std::nullopt;
  const int value = tens * 10 + ones;
  if (value < low || value > high) return std::nullopt;
  return value;
}

// A frame the relay can take: 07 00, the BCD fields, a day of week that
// belongs to the date, and a checksum that holds.
std::optional<std::tm> TimeOfFrame(const std::vector<uint8_t>& frame) {
  if (frame.size() != kFrameSize || frame[0] != 0x07 || frame[1] != 0x00) return std::nullopt;
  if (ByteSum(frame) != 0) return std::nullopt;
  const auto second = FromBcd(frame[2], 0, 59);
  const auto minute = FromBcd(frame[3], 0, 59);
  const auto hour = FromBcd(frame[4], 0, 23);
  const auto day = FromBcd(frame[6], 1, 31);
  const auto month = FromBcd(frame[7], 1, 12);
  const auto year = FromBcd(frame[8], 0, 99);
  if (!second || !minute || !hour || !day || !month || !year) return std::nullopt;
  std::tm time{};
  time.tm_sec = *second;
  time.tm_min = *minute;
  time.tm_hour = *hour;
  time.tm_mday = *day;
  time.tm_mon = *month - 1;
  time.tm_year = (*year < 80 ? 2000 + *year : 1900 + *year) - 1900;
  time.tm_isdst = -1;
  std::tm normalised = time;
  if (std::mktime(&normalised) == -1 || normalised.tm_mday != time.tm_mday) return std::nullopt;
  if (normalised.tm_wday != frame[5]) return std::nullopt;
  return time;
}

// Function 3's frame: taken and answered with 00; a bad frame gets no answer.
std::optional<std::vector<uint8_t>> DeviceTimeFrame(SimContext& c,
                                                    const std::vector<uint8_t>& frame) {
  if (frame.size() < kFrameSize) return std::nullopt;
  const auto time = TimeOfFrame(frame);
  if (!time) return std::vector<uint8_t>{};
  SetRelayTime(c.device, *time);
  return std::vector<uint8_t>{0x00};
}

// Function 20's frame: every relay at this line speed takes it, none answers.
std::optional<std::vector<uint8_t>> BroadcastTimeFrame(SimContext& c,
                                                       const std::vector<uint8_t>& frame) {
  if (frame.size() < kFrameSize) return std::nullopt;
  if (const auto time = TimeOfFrame(frame)) {
    for (const auto& relay : c.bus.Relays()) {
      if (relay.baud != c.device.config.baud) continue;
      if (SimDevice* device = c.bus.Device(relay.station, relay.device)) {
        SetRelayTime(*device, *time);
      }
    }
  }
  return std::vector<uint8_t>{};
}

}  // namespace

void RegisterTimeFunctions(SimBus& bus) {
  bus.SetFunction(2, [](SimContext& c) {
    const std::tm now = RelayLocalTime(RelayClockMillis(c.device));
    return FramedAnswer(
        c.device.config, 2,
        {Bcd(now.tm_sec), Bcd(now.tm_min), Bcd(now.tm_hour), static_cast<uint8_t>(now.tm_wday),
         Bcd(now.tm_mday), Bcd(now.tm_mon + 1), Bcd(now.tm_year % 100)});
  });
  bus.SetFunction(3, [](SimContext& c) {
    c.bus.ExpectDataFrame(DeviceTimeFrame);
    return FramedAnswer(c.device.config, 3, {});
  });
  bus.SetFunction(20, [](SimContext& c) {
    c.bus.ExpectDataFrame(BroadcastTimeFrame);
    return std::vector<uint8_t>{};
  });
}

}  // namespace kestron::sim
