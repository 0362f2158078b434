#pragma once
// What a simulated relay measures at a moment: a feeder (or motor) under a
// load that drifts slowly around its rating, computed from the time since
// the relay started and a seed that tells relays apart. The same inputs
// always give the same values.

#include <cstdint>

namespace kestron::sim {

// The ratings the relay's settings give, in the units of its measurements.
struct RelayRatings {
  double full_load = 100;     // phase current at full load, 0.01 x In
  double vt_secondary = 100;  // rated secondary voltage, V
  double ct_primary = 1;      // phase CT primary current, A
  double vt_primary = 1;      // VT primary voltage, 0.1 kV
};

struct Measurements {
  double ia = 0, ib = 0, ic = 0;     // phase currents, 0.01 x In
  double io = 0;                     // earth current, 0.01 x In
  double uab = 0, ubc = 0, uca = 0;  // line voltages, 0.01 V secondary
  double uo = 0;                     // residual voltage, 0.01 V secondary
  double frequency = 0;              // mHz
  double power = 0;                  // active power, 0.1 kW primary
  double reactive = 0;               // reactive power, 0.1 kvar primary
  double power_factor = 0;           // x 1000
  double energy = 0;                 // exported energy, kWh
  double thermal = 0;                // thermal image, % of the trip level
  double temperature = 0;            // inside the relay, 0.1 deg C
  double unbalance = 0;              // largest phase deviation from the mean, %
};

Measurements MeasureAt(double seconds, uint32_t seed, const RelayRatings& ratings);

// A number in [0, 1) drawn from seed and k alone.
double Unit(uint32_t seed, uint32_t k);

}  // namespace kestron::sim
