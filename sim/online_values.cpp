#include "sim/online_values.h"

#include <cmath>
#include <optional>
#include <string>

#include "sim/record_packing.h"

namespace kestron::sim {
namespace {

// Flag bytes whose normal state is not all clear. The sample feeder relay
// is ready with its breaker closed, its watchdog relay energised and LED 1
// lit, and now and then a short general start (I> start) shows; the motor
// relay's motor runs.
struct FlagByte {
  std::string_view type;
  std::string_view name;
  uint32_t normal;
  uint32_t start;  // bits set during a start
};
constexpr FlagByte kFlagBytes[] = {
    {"KFP11", "Status", 0x11, 0x02},  {"KFP11", "ProtFlags", 0x0000, 0x0001},
    {"KFP11", "Outputs", 0x80, 0x00}, {"KFP11", "LEDs", 0x01, 0x00},
    {"KMP41", "Status", 0x01, 0x00},
};

// A start lasts 3 s and comes every 4 minutes.
bool StartShowing(const OnlineMoment& m) {
  const double at = std::fmod(m.seconds + 240 * Unit(m.seed, 40), 240.0);
  return at < 3;
}

std::optional<int64_t> FlagValue(std::string_view name, const OnlineMoment& m) {
  for (const auto& f : kFlagBytes) {
    if (f.type == m.type_name && f.name == name) {
      return f.normal | (StartShowing(m) ? f.start : 0);
    }
  }
  return std::nullopt;
}

// Counters that stand still while nothing happens.
struct Counter {
  std::string_view name;
  int64_t value;
};
constexpr Counter kCounters[] = {
    {"TripCnt", 12}, {"CBOps", 37}, {"ARCnt", 9}, {"ARLockCnt", 1}, {"StartCnt", 143},
};

int64_t NumberOf(std::string_view name, const OnlineMoment& m, const Measurements& x) {
  if (const auto flags = FlagValue(name, m)) return *flags;
  for (const auto& c : kCounters) {
    if (c.name == name) return c.value;
  }
  const struct {
    std::string_view name;
    double value;
  } measured[] = {
      {"Ia", x.ia},
      {"Ib", x.ib},
      {"Ic", x.ic},
      {"Io", x.io},
      {"Uab", x.uab},
      {"Ubc", x.ubc},
      {"Uca", x.uca},
      {"Uo", x.uo},
      {"Freq", x.frequency},
      {"Pw", x.power},
      {"Qvar", x.reactive},
      {"PF", x.power_factor},
      {"Energy", x.energy},
      {"ThLevel", x.thermal},
      {"Temp", x.temperature},
      {"Unbal", x.unbalance},
      // Three days up when the simulation started.
      {"Uptime", 259200 + m.seconds},
      {"RunHours", 12873 + m.seconds / 3600},
  };
  for (const auto& entry : measured) {
    if (entry.name == name) return std::llround(entry.value);
  }
  if (name == "ActSet") return static_cast<int64_t>(m.active_set);
  return 0;  // InhibitTime and whatever the relay does not measure
}

// Bit k of the table's bit variables flips every one to four minutes.
bool BitState(uint32_t k, const OnlineMoment& m) {
  const double period = 60 + 180 * Unit(m.seed, 100 + k);
  const double phase = period * 2 * Unit(m.seed, 200 + k);
  return static_cast<int64_t>((m.seconds + phase) / period) % 2 == 1;
}

}  // namespace

std::vector<uint8_t> OnlineBlockAt(const DeviceTypeModel& model, const OnlineMoment& moment) {
  const Measurements measured = MeasureAt(moment.seconds, moment.seed, moment.ratings);
  uint32_t bit = 0;
  return PackOnlineBlock(model.online_variables, [&](const TOnLIne_valtozok& v) {
    PackedValue value;
    if (v.type == type_code::kN) {
      value.number = BitState(bit++, moment) ? 1 : 0;
    } else if (v.type == type_code::kS) {
      value.text = std::string(kFirmwareText);
    } else {
      value.number = NumberOf(v.name, moment, measured);
    }
    return value;
  });
}

}  // namespace kestron::sim
