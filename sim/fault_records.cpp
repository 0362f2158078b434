#include "sim/fault_records.h"

#include <cmath>
#include <string_view>
#include <utility>

#include "sim/record_packing.h"
#include "sim/relay_clock.h"

namespace kestron::sim {
namespace {

struct FaultKind {
  int code;
  double ia, ib, ic;  // phase currents, x full load
  double io;          // earth current, x In
  int64_t duration_ms;
  // 0.01 ohm primary: on the factory line data (10 km at 0.30 ohm/km) the
  // faults lie at 62 %, 85 % and 14 % of the line.
  int64_t reactance;
  int64_t shot;       // auto-reclose shot started
  int64_t thermal;    // %
  // Bit variables set, by the names of both sample relays separated by
  // blanks; a relay has those of its own description.
  std::string_view flags;
};

constexpr FaultKind kKinds[] = {
    // A two-phase fault cleared by I>> (a short circuit for a motor).
    {1, 8.2, 7.9, 1.05, 0.04, 85, 186, 1, 64, "EvStL1 EvStL2 EvTrI2 EvARStart EvScTrip"},
    // An earth fault on L3 cleared by Io> (an unbalance trip for a motor).
    {2, 0.98, 1.02, 3.1, 1.45, 540, 255, 1, 58, "EvStL3 EvStN EvTrIo1 EvARStart EvUnbTrip"},
    // A long overload: thermal trip.
    {3, 1.28, 1.31, 1.26, 0.02, 42000, 0, 0, 100, "EvThTrip"},
    // A three-phase fault cleared by I>>> after a breaker failure re-trip
    // (a stalled rotor for a motor).
    {4, 5.2, 5.1, 5.3, 0.06, 160, 42, 0, 71, "EvStL1 EvStL2 EvStL3 EvTrI3 EvCBF EvStall"},
};

bool Has(std::string_view names, std::string_view name) {
  while (!names.empty()) {
    const size_t blank = names.find(' ');
    if (names.substr(0, blank) == name) return true;
    if (blank == std::string_view::npos) break;
    names.remove_prefix(blank + 1);
  }
  return false;
}

// The value of an event variable by its name; the time fields are BCD, as
// the relays keep them, and unknown names read 0.
int64_t NumberOf(std::string_view name, const FaultKind& kind, const FaultMoment& m,
                 const std::tm& time) {
  const int64_t millis = ((m.relay_millis % 1000) + 1000) % 1000;
  const double full = m.ratings.full_load;
  const struct {
    std::string_view name;
    int64_t value;
  } fields[] = {
      {"EvNo", m.number},
      {"EvCode", kind.code},
      {"EvSet", static_cast<int64_t>(m.active_set)},
      {"EvYear", Bcd(time.tm_year % 100)},
      {"EvMon", Bcd(time.tm_mon + 1)},
      {"EvDay", Bcd(time.tm_mday)},
      {"EvHour", Bcd(time.tm_hour)},
      {"EvMin", Bcd(time.tm_min)},
      {"EvSec", Bcd(time.tm_sec)},
      {"EvMs", Bcd(static_cast<int>(millis / 100)) << 8 | Bcd(static_cast<int>(millis % 100))},
      {"EvIa", std::llround(kind.ia * full)},
      {"EvIb", std::llround(kind.ib * full)},
      {"EvIc", std::llround(kind.ic * full)},
      {"EvIo", std::llround(kind.io * 100)},
      {"EvDur", kind.duration_ms},
      {"EvXp", kind.reactance},
      {"EvShot", kind.shot},
      {"EvThLev", kind.thermal},
      {"EvTh", kind.thermal},
  };
  for (const auto& field : fields) {
    if (field.name == name) return field.value;
  }
  return 0;
}

FixedTable<TOnLIne_valtozok, 1000> MakePlainVariables() {
  FixedTable<TOnLIne_valtozok, 1000> table;
  for (const auto& [name, type] :
       {std::pair{"EvCode", type_code::kB}, std::pair{"EvIa", type_code::kW},
        std::pair{"EvXp", type_code::kI}, std::pair{"EvShot", type_code::kB}}) {
    TOnLIne_valtozok v;
    v.name = name;
    v.type = type;
    table.Add(v);
  }
  return table;
}

}  // namespace

std::vector<uint8_t> FaultRecord(const FixedTable<TOnLIne_valtozok, 1000>& variables,
                                 const FaultMoment& moment) {
  const FaultKind& kind = kKinds[(moment.number + std::size(kKinds) - 1) % std::size(kKinds)];
  const std::tm time = RelayLocalTime(moment.relay_millis);
  return PackEventRecord(variables, [&](const TOnLIne_valtozok& v) {
    PackedValue value;
    if (v.type == type_code::kN) {
      value.number = Has(kind.flags, v.name) ? 1 : 0;
    } else if (v.type != type_code::kS) {
      value.number = NumberOf(v.name, kind, moment, time);
    }
    return value;
  });
}

const FixedTable<TOnLIne_valtozok, 1000>& PlainEventVariables() {
  static const FixedTable<TOnLIne_valtozok, 1000> table = MakePlainVariables();
  return table;
}

}  // namespace kestron::sim
