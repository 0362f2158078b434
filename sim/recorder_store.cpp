/*
 * Builds a simulated disturbance recorder. SampleRecorder sets up scaled analog channels and
 * digital ones, then asks FaultRecording for three recordings. FaultRecording takes each sample
 * from Waves at a time relative to the trigger, turns it into the channel's raw 16-bit count and
 * lays the samples out as the relay sends them, with the pre-trigger part rotated as a ring.
 * RecorderConfigData writes the same channel list as fixed-width fields, so the scaling it states
 * is the one FaultRecording applied when both get the same recorder.
 */
#include "sim/recorder_store.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kestron::sim {
namespace {

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutText(std::vector<uint8_t>& out, const std::string& text, size_t width) {
  for (size_t i = 0; i < width; ++i) out.push_back(i < text.size() ? text[i] : 0);
}

// Physical values at time t (ms from the trigger) of the six analog channels.
std::array<double, 6> Waves(double t, int open_ms) {
  // Radians per millisecond at 50 Hz, about 0.314, so one cycle spans 20 samples at a rate of
  // 1000.
  constexpr double kOmega = 2 * std::numbers::pi * 50 / 1000;  // per ms
  const bool fault = t >= 0 && t < open_ms;
  const bool open = t >= open_ms;
  std::array<double, 6> v{};
  for (int p = 0; p < 3; ++p) {
    const double angle = kOmega * t - p * 2 * std::numbers::pi / 3;
    double current = 300 * std::sqrt(2.0) * std::sin(angle - 0.5);
    double voltage = 66.4 * std::sqrt(2.0) * std::sin(angle);
    if (p == 0 && fault) {
      // Fault current with a decaying offset; the voltage of the faulted phase sags.
      current = 2500 * std::sqrt(2.0) * (std::sin(angle - 1.3) + std::exp(-t / 40.0) * 0.96);
      voltage *= 0.35;
    }
    // From open_ms on, every phase carries no current, while the voltages return to their healthy
    // form.
    if (open) current = 0;
    v[p] = current;
    v[3 + p] = voltage;
  }
  return v;
}

}  // namespace

SimRecorder SampleRecorder() {
  SimRecorder r;
  // The raw count is physical × denominator ÷ numerator − offset. A healthy current peak of 300·√2
  // ≈ 424 A reads about 1697, and the highest fault peak of about 6930 A reads about 27720, under
  // the 32767 clamp. A voltage peak of about 93.9 kV reads about 9390.
  for (const char* name : {"IL1", "IL2", "IL3"}) r.analog.push_back({name, "A", 1, 4, 0});
  for (const char* name : {"UL1", "UL2", "UL3"}) r.analog.push_back({name, "kV", 1, 100, 0});
  r.digital = {"General start", "Start L1", "Trip", "CB closed", "CB open", "AR blocked",
               "Earth fault", "Breaker fail"};
  r.recordings.push_back(FaultRecording(r, {0x10, 0x01, 0x07, 0x31, 0x14, 0x69, 0x03, 0x11},
                                        1000, 200, 137, 1000, 80, 120));
  r.recordings.back().flags = 0x01;
  r.recordings.push_back(FaultRecording(r, {0x2C, 0x01, 0x45, 0x02, 0x09, 0x26, 0x12, 0x12},
                                        1000, 100, 40, 600, 60, 95));
  r.recordings.push_back(FaultRecording(r, {0x00, 0x00, 0x59, 0x59, 0x23, 0x26, 0x31, 0x12},
                                        2000, 50, 50, 400, 40, 70));
  r.recordings.back().flags = 0x05;
  return r;
}

SimRecording FaultRecording(const SimRecorder& recorder, const std::array<uint8_t, 8>& stamp,
                            uint16_t rate, uint16_t pretrigger, uint16_t ring, uint32_t samples,
                            int trip_ms, int open_ms) {
  SimRecording rec;
  rec.stamp = stamp;
  rec.rate = rate;
  rec.pretrigger = pretrigger;
  rec.ring = ring;
  rec.samples = samples;
  const size_t analog = recorder.analog.size();
  // Digital channels go in 16-bit words: 8 names take (8 + 15) / 16 × 2 = 2 bytes, so each sample
  // here is 6 × 2 + 2 = 14 bytes.
  const size_t digital_bytes = (recorder.digital.size() + 15) / 16 * 2;
  const size_t size = 2 * analog + digital_bytes;
  rec.data.assign(size * samples, 0);
  for (uint32_t t = 0; t < samples; ++t) {
    // Time order t; the pre-trigger part is stored as a ring whose newest
    // sample is at position `ring`.
    const uint32_t position = t < pretrigger ? (ring + t) % pretrigger : t;
    // Sample t = pretrigger is the trigger at 0 ms; at rate 1000 each step is 1 ms.
    const double ms = (static_cast<double>(t) - pretrigger) * 1000.0 / rate;
    const auto waves = Waves(ms, open_ms);
    uint8_t* sample = rec.data.data() + size_t{position} * size;
    for (size_t c = 0; c < analog && c < waves.size(); ++c) {
      const auto& ch = recorder.analog[c];
      const double raw = waves[c] * ch.denominator / ch.numerator - ch.offset;
      const auto value = static_cast<int16_t>(std::lround(std::clamp(raw, -32767.0, 32767.0)));
      sample[2 * c] = static_cast<uint8_t>(value & 0xFF);
      sample[2 * c + 1] = static_cast<uint8_t>((static_cast<uint16_t>(value) >> 8) & 0xFF);
    }
    if (digital_bytes > 0) {
      const bool started = ms >= 0 && ms < open_ms + 20;
      const bool tripped = ms >= trip_ms && ms < open_ms + 40;
      const bool open = ms >= open_ms;
      uint8_t bits = 0;
      bits |= started ? 0x01 : 0;
      bits |= started ? 0x02 : 0;
      bits |= tripped ? 0x04 : 0;
      bits |= open ? 0 : 0x08;
      bits |= open ? 0x10 : 0;
      bits |= ms >= 0 ? 0x40 : 0;
      // Only the first digital byte is written. 0x01 and 0x02 are set while started, 0x04 while
      // tripped, 0x08 until open_ms, 0x10 from then on and 0x40 from the trigger on. 0x20, 0x80
      // and any second byte stay clear.
      sample[2 * analog] = bits;
    }
  }
  return rec;
}

// Text fields are padded with zero bytes and cut to width with no terminator, and offset goes out
// as its two's-complement bits. For the sample recorder the answer is 40 + 4 + 6 × 26 + 8 × 16 =
// 328 bytes.
std::vector<uint8_t> RecorderConfigData(const SimRecorder& r) {
  std::vector<uint8_t> data;
  PutText(data, "SIMULATED DISTURBANCE RECORDER", 40);
  PutU16(data, static_cast<uint16_t>(r.analog.size()));
  PutU16(data, static_cast<uint16_t>(r.digital.size()));
  for (const auto& ch : r.analog) {
    PutText(data, ch.name, 16);
    PutText(data, ch.unit, 4);
    PutU16(data, ch.numerator);
    PutU16(data, ch.denominator);
    PutU16(data, static_cast<uint16_t>(ch.offset));
  }
  for (const auto& name : r.digital) PutText(data, name, 16);
  return data;
}

}  // namespace kestron::sim
