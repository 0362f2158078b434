#pragma once
// Small recordings for the output tests, with values that show their order.

#include <string>
#include <vector>

#include "recorder/recording.h"

namespace kestron::testing {

// A recording whose analog channel 1 holds the work file sample number and
// whose digital channels follow the given function of it.
inline Recording MakeRecording(uint32_t samples, uint16_t pretrigger, uint16_t ring, uint16_t rate,
                        std::vector<AnalogChannel> analog, size_t digital,
                        bool (*bit)(uint32_t i, size_t j) = nullptr) {
  Recording r;
  r.config.analog = std::move(analog);
  for (size_t j = 0; j < digital; ++j) r.config.digital.push_back("D" + std::to_string(j + 1));
  r.header = {samples, rate, pretrigger, ring, false};
  r.stamp = {0x2C, 0x01, 0x45, 0x02, 0x09, 0x26, 0x12, 0x11};
  r.device_name = "FEEDER PROTECTION F1";
  r.samples.assign(r.SampleSize() * samples, 0);
  for (uint32_t i = 1; i <= samples; ++i) {
    uint8_t* s = r.samples.data() + r.SampleSize() * (i - 1);
    for (size_t c = 0; c < r.config.analog.size(); ++c) {
      const auto v = static_cast<int16_t>(c == 0 ? i % 30000 : -static_cast<int>(i % 1000));
      s[2 * c] = static_cast<uint8_t>(v & 0xFF);
      s[2 * c + 1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
    }
    for (size_t j = 0; bit && j < digital; ++j) {
      if (bit(i, j)) s[2 * r.config.analog.size() + j / 8] |= static_cast<uint8_t>(1 << (j % 8));
    }
  }
  return r;
}

inline AnalogChannel Channel(std::string unit, uint16_t num = 1, uint16_t den = 1, int16_t offset = 0) {
  return {"CH", std::move(unit), num, den, offset};
}

}  // namespace kestron::testing
