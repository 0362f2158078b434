/*
 * Builds the sample files, the text export and the continuation file names from a Recording.
 * SampleFileShares splits TimeOrder into runs of kSamplesPerFile, SampleFileNames names one file
 * per run, and RangeBases gives each analog channel a range base. SampleFileImage writes an
 * 86-byte header, then for each analog channel a channel record followed by one point per sample.
 * For each digital channel it writes a record and points only at the first sample, the last sample
 * and each change. Integers are little-endian, and reals are Real48 values from EncodeReal48.
 */
#include "recorder/sample_files.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "recorder/real48.h"

namespace kestron {
namespace {

void PutU16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

void PutI32(std::string& out, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutReal(std::string& out, double v) {
  const Real48 r = EncodeReal48(v);
  out.append(reinterpret_cast<const char*>(r.data()), r.size());
}

// Text cut to `keep` characters and padded with zero bytes to `width`.
void PutField(std::string& out, const std::string& text, size_t keep, size_t width) {
  std::string field = text.substr(0, keep);
  field.resize(width, '\0');
  out += field;
}

void PutTriggerTime(std::string& out, const TimeStamp& stamp) {
  for (uint16_t v : TriggerTime(stamp)) PutU16(out, v);
}

void PutChannelRecord(std::string& out, const Recording& r, bool analog, const std::string& name,
                      const std::string& unit, int32_t points, double range) {
  // The layout is the analog flag, the 14-byte trigger time, the name and unit fields, the point
  // count, −range and +range, then fixed fill of 12 0xFF bytes and 32 zero bytes.
  out.push_back(analog ? 1 : 0);
  PutTriggerTime(out, r.stamp);
  PutField(out, name, 16, 17);
  PutField(out, analog ? unit : std::string(), 4, 5);
  PutI32(out, points);
  PutReal(out, -range);
  PutReal(out, range);
  out.append(8, '\xFF');
  out.append(4, '\xFF');
  out.append(32, '\0');
}

void PutPoint(std::string& out, double time_ms, double value) {
  PutReal(out, time_ms);
  PutReal(out, value);
}

// The unit group of a channel: 'A', 'V', 'k' (kV) or 'K' (kA); 0 for none.
char UnitGroup(const std::string& unit) {
  if (unit.empty()) return 0;
  const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(unit[0])));
  const char second =
      unit.size() > 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(unit[1]))) : 0;
  // Only the first two letters count, upper-cased. KV and KA get the distinct codes 'k' and 'K' so
  // they do not join the V or A groups.
  if (first == 'A') return 'A';
  if (first == 'V') return 'V';
  if (first == 'K' && second == 'V') return 'k';
  if (first == 'K' && second == 'A') return 'K';
  return 0;
}

}  // namespace

size_t SampleFileCount(uint32_t samples) {
  // For example, 10000 samples need 3 files. 0 samples still give 1 file, and 50000 samples are
  // capped at 10.
  const size_t files = (size_t{samples} + kSamplesPerFile - 1) / kSamplesPerFile;
  return std::clamp<size_t>(files, 1, kMaxSampleFiles);
}

std::vector<std::string> SampleFileNames(const std::string& chosen, size_t count) {
  // The first "." of the file's own name: a dot in a folder name is no extension.
  const size_t name_start = chosen.find_last_of('/') == std::string::npos
                                ? 0
                                : chosen.find_last_of('/') + 1;
  const size_t dot = chosen.find('.', name_start);
  // For example, "d/a.b/rec.zav" gives the base "d/a.b/rec.", so file 2 is "d/a.b/rec.z01".
  const std::string base = dot == std::string::npos ? chosen : chosen.substr(0, dot + 1);
  std::vector<std::string> names{chosen};
  for (size_t k = 1; k < count; ++k) {
    names.push_back(base + "z0" + std::to_string(k));
  }
  return names;
}

std::vector<double> RangeBases(const Recording& r) {
  const size_t a = r.config.analog.size();
  std::vector<double> maxima(a, 0.0);
  for (size_t c = 0; c < a; ++c) {
    for (uint32_t i = 1; i <= r.header.samples; ++i) {
      // The largest absolute scaled value over every sample of the channel.
      maxima[c] = std::max(maxima[c], std::fabs(r.Value(i, c)));
    }
  }
  std::vector<double> bases = maxima;
  for (size_t c = 0; c < a; ++c) {
    const char group = UnitGroup(r.config.analog[c].unit);
    if (!group) continue;
    for (size_t o = 0; o < a; ++o) {
      // The loop includes the channel itself. For example, an "A" channel peaking at 100 and an
      // "a" channel peaking at 250 both get 250, while a "kA" channel keeps its own peak.
      if (UnitGroup(r.config.analog[o].unit) == group) bases[c] = std::max(bases[c], maxima[o]);
    }
  }
  return bases;
}

std::vector<std::vector<uint32_t>> SampleFileShares(const DownloadHeader& header) {
  const std::vector<uint32_t> order = TimeOrder(header);
  const size_t files = SampleFileCount(header.samples);
  std::vector<std::vector<uint32_t>> shares;
  for (size_t k = 0; k < files; ++k) {
    // Clamping keeps each share inside the order. With more than 46800 samples, the shares cover
    // only the first 46800 in time order, and 0 samples give one empty share.
    const size_t from = std::min(order.size(), k * kSamplesPerFile);
    const size_t to = std::min(order.size(), from + kSamplesPerFile);
    shares.emplace_back(order.begin() + static_cast<long>(from),
                        order.begin() + static_cast<long>(to));
  }
  return shares;
}

std::string SampleFileImage(const Recording& r, const std::vector<double>& bases,
                            std::span<const uint32_t> samples) {
  std::string out;
  // The header is 3 + 1 + 33 + 14 + 2 + 1 + 32 = 86 bytes.
  out.append("ZM\0", 3);
  out.push_back(1);
  PutField(out, r.device_name, 32, 33);
  PutTriggerTime(out, r.stamp);
  PutU16(out, static_cast<uint16_t>(r.config.analog.size() + r.config.digital.size()));
  out.push_back(0);
  out.append(32, '\0');

  for (size_t c = 0; c < r.config.analog.size(); ++c) {
    const auto& channel = r.config.analog[c];
    PutChannelRecord(out, r, true, channel.name, channel.unit,
                     static_cast<int32_t>(samples.size()), 1.2 * bases[c]);
    for (uint32_t i : samples) PutPoint(out, SampleTimeMs(i, r.header), r.Value(i, c));
  }
  for (size_t j = 0; j < r.config.digital.size(); ++j) {
    // A point at the first sample, at every change and at the last sample.
    std::vector<uint32_t> points;
    for (size_t n = 0; n < samples.size(); ++n) {
      const bool last = n + 1 == samples.size();
      // n == 0 is tested first, so samples[n − 1] is never read at n = 0. A single-sample share
      // gives one point.
      if (n == 0 || last || r.Digital(samples[n], j) != r.Digital(samples[n - 1], j)) {
        points.push_back(samples[n]);
      }
    }
    // Digital channels take no unit and a range of ±1.0, with 1.0 or 0.0 for each point.
    PutChannelRecord(out, r, false, r.config.digital[j], {}, static_cast<int32_t>(points.size()),
                     1.0);
    for (uint32_t i : points) PutPoint(out, SampleTimeMs(i, r.header), r.Digital(i, j) ? 1.0 : 0.0);
  }
  return out;
}

std::string TextExport(const Recording& r) {
  std::string out = std::to_string(r.config.analog.size()) + "\r\n";
  for (uint32_t i : TimeOrder(r.header)) {
    for (size_t c = 0; c < r.config.analog.size(); ++c) {
      // Writes raw device values rather than the scaled Value.
      out += std::to_string(r.Raw(i, c));
      out += ' ';
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace kestron
