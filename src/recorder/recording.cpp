/*
 * Reads values out of a Recording's raw sample bytes and orders the work-file samples by time.
 * Each sample takes SampleSize() bytes: a little-endian 16-bit value per analog channel, then the
 * digital bits, lowest bit first within each byte. TimeOrder and SampleTimeMs both use the
 * header's ring, pretrigger and samples counts, so their results line up.
 */
#include "recorder/recording.h"

namespace kestron {

bool Recording::Complete() const {
  if (!HeaderUsable(header)) return false;
  // With no channels at all, any sample count counts as complete.
  if (SampleSize() == 0) return true;
  return samples.size() / SampleSize() >= header.samples;
}

int16_t Recording::Raw(uint32_t i, size_t c) const {
  // Because i is 1-based, sample 1 starts at byte 0. For example, with SampleSize 10, i = 3 and c
  // = 1 give offset 22.
  const size_t at = SampleSize() * (i - 1) + 2 * c;
  return static_cast<int16_t>(samples[at] | (samples[at + 1] << 8));
}

bool Recording::Digital(uint32_t i, size_t j) const {
  const size_t at = SampleSize() * (i - 1) + 2 * config.analog.size() + j / 8;
  return (samples[at] >> (j % 8)) & 1;
}

std::vector<uint32_t> TimeOrder(const DownloadHeader& h) {
  std::vector<uint32_t> order;
  order.reserve(h.samples);
  // For example, ring 2, pretrigger 5 and samples 8 give the order 3,4,5,1,2,6,7,8.
  for (uint32_t i = uint32_t{h.ring} + 1; i <= h.pretrigger; ++i) order.push_back(i);
  for (uint32_t i = 1; i <= h.ring; ++i) order.push_back(i);
  for (uint32_t i = uint32_t{h.pretrigger} + 1; i <= h.samples; ++i) order.push_back(i);
  return order;
}

// With ring 2 and pretrigger 5, samples 3,4,5,1,2,6 get steps −5,−4,−3,−2,−1,0, which matches
// TimeOrder. Each step is 1000 / rate ms.
double SampleTimeMs(uint32_t i, const DownloadHeader& h) {
  const int64_t index = int64_t{i} - 1;
  int64_t steps = index - h.pretrigger;  // after the trigger
  if (i <= h.ring) {
    steps = index - h.ring;
  } else if (i <= h.pretrigger) {
    steps = index - h.ring - h.pretrigger;
  }
  return static_cast<double>(steps * 1000) / h.rate;
}

uint16_t FromBcd(uint8_t value) { return static_cast<uint16_t>((value >> 4) * 10 + (value & 0x0F)); }

std::array<uint16_t, 7> TriggerTime(const TimeStamp& s) {
  const uint16_t century = s[5] >= 95 ? 1900 : 2000;
  return {static_cast<uint16_t>(century + FromBcd(s[5])),
          FromBcd(s[7]),
          FromBcd(s[6]),
          FromBcd(s[4]),
          FromBcd(s[3]),
          FromBcd(s[2]),
          static_cast<uint16_t>(s[0] | (s[1] << 8))};
}

}  // namespace kestron
