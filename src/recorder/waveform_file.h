#pragma once
// Recordings read back for the waveform viewer: a sample file set (.zav
// and its continuation files) or a COMTRADE record (.cfg with .dat, or
// .cff), as traces of (time in ms from the trigger, value) points.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kestron {

struct Trace {
  std::string name;
  std::string unit;
  bool analog = true;
  std::vector<double> time_ms;  // ascending
  std::vector<double> value;
};

struct WaveformSet {
  std::string title;  // device and trigger time
  std::vector<Trace> traces;
};

// A .zav file and the continuation files beside it ("z01".."z09"), joined
// channel by channel. error says what was wrong.
std::optional<WaveformSet> ReadZavSet(const std::string& path, std::string& error);

// A COMTRADE record: path names the .cfg (the .dat beside it) or a .cff.
std::optional<WaveformSet> ReadComtrade(const std::string& path, std::string& error);

// Either, by the file's extension.
std::optional<WaveformSet> ReadWaveforms(const std::string& path, std::string& error);

// The value at a time: the last point at or before it (digital steps hold,
// analog traces are sampled). nullopt before the first point.
std::optional<double> ValueAt(const Trace& trace, double time_ms);

struct TraceStats {
  double rms = 0;
  double peak = 0;  // largest magnitude
  size_t points = 0;
};

// Over the points with from <= time <= to.
TraceStats StatsBetween(const Trace& trace, double from_ms, double to_ms);

}  // namespace kestron
