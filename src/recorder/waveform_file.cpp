/*
 * Reads recordings back into WaveformSet traces. ReadWaveforms picks the reader by extension: cfg,
 * cff and dat go to ReadComtrade, anything else to ReadZavSet. ReadZavSet walks the names from
 * SampleFileNames and lets ReadOneZav append each file's points to the traces the first file
 * created, checking every count against the bytes left. ReadComtrade gathers configuration and
 * data text, from two files or by splitting a combined file at its section marks, and
 * ParseComtrade turns them into scaled, time-shifted traces. ValueAt and StatsBetween then query a
 * single trace.
 */
#include "recorder/waveform_file.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "app/atomic_file.h"
#include "recorder/real48.h"
#include "recorder/sample_files.h"

namespace kestron {
namespace {

// Each file read is capped at 256 MiB (256 << 20 bytes).
constexpr size_t kMaxFileBytes = size_t{256} << 20;

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Extension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  // A dot inside a folder name is not an extension: "/a.b/c" gives "", and "x.CFG" gives "cfg".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return Lower(path.substr(dot + 1));
}

std::string Field(const uint8_t* at, size_t width) {
  std::string text(reinterpret_cast<const char*>(at), width);
  // A fixed-width field cut at its first NUL; with no NUL the full width is kept.
  return text.substr(0, text.find('\0'));
}

// One sample file: appends its points to the traces (made on the first file).
bool ReadOneZav(const std::string& bytes, WaveformSet& set, bool first, std::string& error) {
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t size = bytes.size();
  // Each file must hold at least the header and start with 'Z', 'M', 0.
  if (size < kSampleFileHeaderSize || b[0] != 'Z' || b[1] != 'M' || b[2] != 0) {
    error = "not a sample file";
    return false;
  }
  // Little-endian 16-bit channel count at bytes 51 and 52.
  const size_t channels = b[51] | (b[52] << 8);
  // Only the first file sets the title and creates one empty trace per channel; later files must
  // have the same count and append to those traces in channel order.
  if (first) {
    char when[64];
    const auto u16 = [&](size_t at) { return b[at] | (b[at + 1] << 8); };
    // Seven little-endian 16-bit words from byte 37 on are printed as the date and time with
    // milliseconds.
    std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d.%03d", u16(37), u16(39),
                  u16(41), u16(43), u16(45), u16(47), u16(49));
    set.title = Field(b + 4, 33) + "  " + when;
    set.traces.assign(channels, Trace{});
  } else if (channels != set.traces.size()) {
    error = "the continuation files have another channel count";
    return false;
  }
  size_t at = kSampleFileHeaderSize;
  for (size_t c = 0; c < channels; ++c) {
    // Written as size - at so it cannot wrap; at never exceeds size because every earlier advance
    // was checked.
    if (size - at < kChannelRecordSize) {
      error = "the file ends inside a channel record";
      return false;
    }
    Trace& trace = set.traces[c];
    trace.analog = b[at] == 1;
    trace.name = Field(b + at + 15, 17);
    trace.unit = Field(b + at + 32, 5);
    const int32_t count = static_cast<int32_t>(b[at + 37] | (b[at + 38] << 8) |
                                               (b[at + 39] << 16) | (uint32_t{b[at + 40]} << 24));
    at += kChannelRecordSize;
    // A negative count, or more points than the remaining bytes hold, rejects the file before any
    // point of this channel is pushed.
    if (count < 0 || static_cast<size_t>(count) > (size - at) / kPointSize) {
      error = "a channel's point count runs past the end of the file";
      return false;
    }
    for (int32_t p = 0; p < count; ++p, at += kPointSize) {
      // Each point is two consecutive 6-byte Real48 numbers, time first.
      trace.time_ms.push_back(DecodeReal48(std::span<const uint8_t, 6>(b + at, 6)));
      trace.value.push_back(DecodeReal48(std::span<const uint8_t, 6>(b + at + 6, 6)));
    }
  }
  return true;
}

std::vector<std::string> Split(const std::string& line, char by) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    // Yields one more field than separators: "a,,b" gives a, empty, b, and "" gives one empty
    // field.
    const size_t end = line.find(by, start);
    out.push_back(line.substr(start, end - start));
    if (end == std::string::npos) return out;
    start = end + 1;
  }
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // Strips a trailing CR so CRLF files split like LF files.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

struct CfgChannel {
  // The default scale is the identity, value = 1 * raw + 0.
  double a = 1, b = 0;
};

bool ParseComtrade(const std::string& cfg, const std::string& dat, WaveformSet& set,
                   std::string& error) {
  const auto lines = Lines(cfg);
  size_t n = 0;
  // next returns an empty field list once the lines run out, so a short file fails the size checks
  // instead of reading past the end.
  const auto next = [&] { return n < lines.size() ? Split(lines[n++], ',') : std::vector<std::string>{}; };
  auto head = next();
  auto counts = next();
  if (head.size() < 2 || counts.size() < 3) {
    error = "not a COMTRADE configuration";
    return false;
  }
  // atol reads only the leading number, so count fields like "8A" and "4D" give 8 and 4.
  const long analog = std::atol(counts[1].c_str());
  const long digital = std::atol(counts[2].c_str());
  // Counts above 4096 are refused, which also bounds the channel loops below.
  if (analog < 0 || digital < 0 || analog > 4096 || digital > 4096) {
    error = "impossible channel counts";
    return false;
  }
  std::vector<CfgChannel> scale;
  for (long i = 0; i < analog; ++i) {
    const auto f = next();
    if (f.size() < 10) {
      error = "an analog channel line is short";
      return false;
    }
    Trace t;
    t.name = f[1];
    t.unit = f[4];
    set.traces.push_back(t);
    // Fields 5 and 6 are multiplier a and offset b; a value is a * raw + b, e.g. a = 0.5, b = 1
    // turns raw 10 into 6.
    scale.push_back({std::atof(f[5].c_str()), std::atof(f[6].c_str())});
  }
  for (long i = 0; i < digital; ++i) {
    const auto f = next();
    if (f.size() < 2) {
      error = "a digital channel line is short";
      return false;
    }
    Trace t;
    t.name = f[1];
    t.analog = false;
    set.traces.push_back(t);
  }
  next();  // line frequency
  const auto rate_count = next();
  const long rates = rate_count.empty() ? 0 : std::atol(rate_count[0].c_str());
  double rate = 0;
  // Only the first rate is kept; further rate lines are read and skipped, at most 1000.
  for (long r = 0; r < rates && r < 1000; ++r) {
    const auto f = next();
    if (r == 0 && !f.empty()) rate = std::atof(f[0].c_str());
  }
  // The first-sample stamp, trigger stamp, data file type and time multiplier follow in this
  // order.
  const std::string first = n < lines.size() ? lines[n++] : "";
  const std::string trigger = n < lines.size() ? lines[n++] : "";
  const std::string format = Lower(n < lines.size() ? lines[n++] : "");
  const auto mult_fields = next();
  const double timemult = mult_fields.empty() ? 1.0 : std::atof(mult_fields[0].c_str());
  set.title = head[1] + "  " + trigger;
  // Trigger offset from the first sample, in ms, from the two time stamps' seconds.
  const auto seconds_of = [](const std::string& stamp) {
    const auto parts = Split(stamp, ',');
    if (parts.size() < 2) return 0.0;
    const auto hms = Split(parts[1], ':');
    if (hms.size() < 3) return 0.0;
    return std::atof(hms[0].c_str()) * 3600 + std::atof(hms[1].c_str()) * 60 +
           std::atof(hms[2].c_str());
  };
  // The date field is ignored: first 10:00:00.0 and trigger 10:00:00.1 give 100 ms.
  double offset_ms = (seconds_of(trigger) - seconds_of(first)) * 1000;
  // 23:59:59.9 to 00:00:00.1 gives -86399800 ms, plus one day 200 ms.
  if (offset_ms < 0) offset_ms += 86400000;  // across midnight

  const size_t na = static_cast<size_t>(analog);
  const size_t nd = static_cast<size_t>(digital);
  auto add = [&](long number, double stamp_us, const std::vector<double>& raw,
                 const std::vector<int>& states) {
    // With a rate, time comes from the 1-based sample number: at 1000 Hz sample 21 is 20 ms;
    // without one, the microsecond stamp times timemult is turned into ms. Every time is then
    // shifted so the trigger sits at 0.
    const double t = rate > 0 ? (number - 1) * 1000.0 / rate : stamp_us * timemult / 1000.0;
    for (size_t c = 0; c < na; ++c) {
      set.traces[c].time_ms.push_back(t - offset_ms);
      set.traces[c].value.push_back(scale[c].a * raw[c] + scale[c].b);
    }
    for (size_t j = 0; j < nd; ++j) {
      set.traces[na + j].time_ms.push_back(t - offset_ms);
      set.traces[na + j].value.push_back(states[j]);
    }
  };
  if (format == "ascii") {
    for (const auto& line : Lines(dat)) {
      const auto f = Split(line, ',');
      // Blank lines are skipped; every other line needs a number, a stamp and one field per
      // channel.
      if (line.empty()) continue;
      if (f.size() < 2 + na + nd) {
        error = "a data line is short";
        return false;
      }
      std::vector<double> raw;
      for (size_t c = 0; c < na; ++c) raw.push_back(std::atof(f[2 + c].c_str()));
      std::vector<int> states;
      // Any non-zero digital field counts as 1.
      for (size_t j = 0; j < nd; ++j) states.push_back(std::atoi(f[2 + na + j].c_str()) != 0);
      add(std::atol(f[0].c_str()), std::atof(f[1].c_str()), raw, states);
    }
  } else if (format == "binary") {
    // Record: 4-byte number, 4-byte stamp, 2 bytes per analog channel, then 16 digital states per
    // 2-byte word; e.g. 3 analog and 17 digital give 8 + 6 + 4 = 18 bytes.
    const size_t size = 8 + 2 * na + 2 * ((nd + 15) / 16);
    const auto* b = reinterpret_cast<const uint8_t*>(dat.data());
    // A trailing partial record is ignored.
    for (size_t at = 0; at + size <= dat.size(); at += size) {
      const auto u32 = [&](size_t p) {
        return static_cast<uint32_t>(b[p] | b[p + 1] << 8 | b[p + 2] << 16 | uint32_t{b[p + 3]} << 24);
      };
      std::vector<double> raw;
      for (size_t c = 0; c < na; ++c) {
        // Analog samples are signed 16-bit little-endian.
        raw.push_back(static_cast<int16_t>(b[at + 8 + 2 * c] | (b[at + 9 + 2 * c] << 8)));
      }
      std::vector<int> states;
      for (size_t j = 0; j < nd; ++j) {
        const size_t word = at + 8 + 2 * na + 2 * (j / 16);
        // Digital channel j is bit j % 16 of word j / 16.
        states.push_back(((b[word] | (b[word + 1] << 8)) >> (j % 16)) & 1);
      }
      add(static_cast<long>(u32(at)), u32(at + 4), raw, states);
    }
  } else {
    // Any other data file type is refused, named in lower case.
    error = "data format not read: " + format;
    return false;
  }
  return true;
}

}  // namespace

std::optional<WaveformSet> ReadZavSet(const std::string& path, std::string& error) {
  WaveformSet set;
  const auto names = SampleFileNames(path, kMaxSampleFiles);
  for (size_t k = 0; k < names.size(); ++k) {
    std::string bytes;
    // A missing first file is an error; a missing later file only ends the set.
    if (!ReadWholeFile(names[k], bytes, kMaxFileBytes)) {
      if (k == 0) {
        error = "cannot read " + path;
        return std::nullopt;
      }
      break;  // no more continuation files
    }
    if (!ReadOneZav(bytes, set, k == 0, error)) {
      // The error is prefixed with the file that caused it.
      error = names[k] + ": " + error;
      return std::nullopt;
    }
  }
  return set;
}

std::optional<WaveformSet> ReadComtrade(const std::string& path, std::string& error) {
  WaveformSet set;
  std::string cfg;
  std::string dat;
  // A .cff holds both parts: the configuration runs from the CFG mark to the INF or DAT mark,
  // whichever comes first, and the data starts on the line after the DAT mark.
  if (Extension(path) == "cff") {
    std::string whole;
    if (!ReadWholeFile(path, whole, kMaxFileBytes)) {
      error = "cannot read " + path;
      return std::nullopt;
    }
    const std::string cfg_mark = "--- file type: CFG ---";
    const size_t cfg_at = whole.find(cfg_mark);
    const size_t dat_at = whole.find("--- file type: DAT ");
    const size_t inf_at = whole.find("--- file type: INF ---");
    if (cfg_at == std::string::npos || dat_at == std::string::npos) {
      error = "not a combined COMTRADE file";
      return std::nullopt;
    }
    const size_t cfg_end = std::min(inf_at, dat_at);
    cfg = whole.substr(cfg_at + cfg_mark.size(), cfg_end - cfg_at - cfg_mark.size());
    const size_t dat_line_end = whole.find('\n', dat_at);
    if (dat_line_end == std::string::npos) {
      error = "no data in the combined file";
      return std::nullopt;
    }
    dat = whole.substr(dat_line_end + 1);
    // Drops the line break left after the CFG mark, CRLF or LF.
    if (!cfg.empty() && (cfg[0] == '\r' || cfg[0] == '\n')) cfg.erase(0, cfg[0] == '\r' ? 2 : 1);
  } else {
    // The base is the path without its extension; an upper-case .CFG path tries .DAT before .dat,
    // others the reverse.
    const size_t dot = path.find_last_of('.');
    const std::string base = path.substr(0, dot);
    const bool upper = dot != std::string::npos && path.substr(dot + 1) == "CFG";
    if (!ReadWholeFile(base + ".cfg", cfg, kMaxFileBytes) &&
        !ReadWholeFile(base + ".CFG", cfg, kMaxFileBytes)) {
      error = "cannot read " + base + ".cfg";
      return std::nullopt;
    }
    if (!ReadWholeFile(base + (upper ? ".DAT" : ".dat"), dat, kMaxFileBytes) &&
        !ReadWholeFile(base + (upper ? ".dat" : ".DAT"), dat, kMaxFileBytes)) {
      error = "cannot read " + base + ".dat";
      return std::nullopt;
    }
  }
  if (!ParseComtrade(cfg, dat, set, error)) return std::nullopt;
  return set;
}

std::optional<WaveformSet> ReadWaveforms(const std::string& path, std::string& error) {
  const std::string ext = Extension(path);
  // A .dat path works too, as ReadComtrade uses only the base name for separate files.
  if (ext == "cfg" || ext == "cff" || ext == "dat") return ReadComtrade(path, error);
  return ReadZavSet(path, error);
}

std::optional<double> ValueAt(const Trace& trace, double time_ms) {
  // upper_bound finds the first point after time_ms, so the one before it is the last at or
  // before; with times 0, 10, 20, time 15 gives the point at 10.
  const auto it = std::upper_bound(trace.time_ms.begin(), trace.time_ms.end(), time_ms);
  if (it == trace.time_ms.begin()) return std::nullopt;
  return trace.value[static_cast<size_t>(it - trace.time_ms.begin()) - 1];
}

TraceStats StatsBetween(const Trace& trace, double from_ms, double to_ms) {
  // Reversed bounds are swapped, so the order of the arguments does not matter.
  if (from_ms > to_ms) std::swap(from_ms, to_ms);
  TraceStats stats;
  double sum = 0;
  for (size_t i = 0; i < trace.time_ms.size(); ++i) {
    if (trace.time_ms[i] < from_ms || trace.time_ms[i] > to_ms) continue;
    // RMS is the root of the mean square of the points inside the range; with no points rms and
    // peak stay 0.
    sum += trace.value[i] * trace.value[i];
    stats.peak = std::max(stats.peak, std::fabs(trace.value[i]));
    ++stats.points;
  }
  if (stats.points) stats.rms = std::sqrt(sum / static_cast<double>(stats.points));
  return stats;
}

}  // namespace kestron
