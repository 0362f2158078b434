#include "sim/feeder_measurements.h"

#include <algorithm>
#include <cmath>

namespace kestron::sim {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kSqrt3 = 1.7320508075688772;

// A slow wave of the given period (s) and amplitude, its phase set by the seed.
double Wave(double seconds, double period, double amplitude, uint32_t seed, uint32_t k) {
  return amplitude * std::sin(kTwoPi * (seconds / period + Unit(seed, k)));
}

}  // namespace

double Unit(uint32_t seed, uint32_t k) {
  // splitmix64 of the pair.
  uint64_t z = (uint64_t{seed} << 32 | k) + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) / 9007199254740992.0;  // 2^53
}

Measurements MeasureAt(double seconds, uint32_t seed, const RelayRatings& ratings) {
  Measurements m;
  const double t = std::max(seconds, 0.0);

  // Load in per unit of full load: a ten-minute swing and a faster ripple,
  // kept within 0.8 .. 1.1; each phase a little off the mean.
  const double load =
      std::clamp(0.95 + Wave(t, 600, 0.09, seed, 1) + Wave(t, 97, 0.03, seed, 2), 0.8, 1.1);
  const auto phase = [&](uint32_t k) {
    return std::clamp(load * (1 + Wave(t, 300 + 40.0 * k, 0.02, seed, 10 + k)), 0.8, 1.1);
  };
  m.ia = ratings.full_load * phase(0);
  m.ib = ratings.full_load * phase(1);
  m.ic = ratings.full_load * phase(2);
  m.io = 2 + Wave(t, 130, 1, seed, 3);  // 0.01 .. 0.03 x In
  const double mean = (m.ia + m.ib + m.ic) / 3;
  m.unbalance =
      mean > 0
          ? 100 * std::max({std::abs(m.ia - mean), std::abs(m.ib - mean), std::abs(m.ic - mean)}) /
                mean
          : 0;

  // Voltages within about 1.5 % of the rating, falling a little with the load.
  const double nominal = ratings.vt_secondary * 100;
  const double common = 1 + Wave(t, 450, 0.008, seed, 4) - 0.01 * (load - 0.95);
  m.uab = nominal * (common + Wave(t, 31, 0.002, seed, 5));
  m.ubc = nominal * (common + Wave(t, 37, 0.002, seed, 6));
  m.uca = nominal * (common + Wave(t, 41, 0.002, seed, 7));
  m.uo = 100 + Wave(t, 180, 40, seed, 8);  // about 1 % of a 100 V secondary

  m.frequency = 50000 + Wave(t, 240, 28, seed, 9) + Wave(t, 23, 8, seed, 20);  // 49.964..50.036

  const double pf = 0.92 + Wave(t, 520, 0.035, seed, 21);
  m.power_factor = 1000 * pf;
  const double kv = m.uab / 100 / ratings.vt_secondary * ratings.vt_primary / 10;
  const double amps = mean / 100 * ratings.ct_primary;
  const double kva = kSqrt3 * kv * amps;
  m.power = 10 * kva * pf;
  m.reactive = 10 * kva * std::sqrt(std::max(0.0, 1 - pf * pf));
  // Energy grows with the power at the mean load.
  const double mean_kw =
      kSqrt3 * ratings.vt_primary / 10 * 0.95 * ratings.full_load / 100 * ratings.ct_primary * 0.92;
  m.energy = 1250000 + 250000 * Unit(seed, 22) + mean_kw * t / 3600;

  // The thermal image follows the slow part of the load only.
  const double slow = 0.95 + Wave(t, 600, 0.09, seed, 1);
  m.thermal = std::clamp(100 * slow * slow / 1.21, 0.0, 99.0);
  m.temperature = 385 + Wave(t, 900, 15, seed, 23);
  return m;
}

}  // namespace kestron::sim
