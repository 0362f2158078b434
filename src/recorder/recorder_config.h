#pragma once
// What a recording is made of: the recorder's channels (answer to "A") and
// the download header of one recording (answer to "C").

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "recorder/recorder_protocol.h"

namespace kestron {

inline constexpr size_t kMaxAnalogChannels = 16;
inline constexpr size_t kMaxDigitalChannels = 64;

struct AnalogChannel {
  std::string name;  // at most 16 characters
  std::string unit;  // at most 4 characters
  uint16_t numerator = 1;
  uint16_t denominator = 1;
  int16_t offset = 0;

  // (raw + offset) x numerator / denominator; a denominator of 0 counts as 1.
  double Value(int16_t raw) const;
};

struct RecorderConfig {
  std::vector<AnalogChannel> analog;
  std::vector<std::string> digital;  // names, at most 16 characters
};

// Digital bytes per sample: 0, 2, 4, 6 or 8 for 0, 1-16, 17-32, 33-48,
// 49-64 channels.
size_t DigitalBytesPerSample(size_t digital_channels);

enum class ConfigRefusal { kNone, kTooShort, kTooManyAnalog, kTooManyDigital };

struct ConfigResult {
  RecorderConfig config;
  ConfigRefusal refusal = ConfigRefusal::kNone;
};

// The data of an "A" answer: counts at 40..43, 26 bytes per analog channel
// from 44, then 16 bytes per digital channel name. More than 16 analog or
// 64 digital channels, or an answer too short for its channels, is refused.
ConfigResult ParseConfiguration(std::span<const uint8_t> data);

struct DownloadHeader {
  uint32_t samples = 0;     // S
  uint16_t rate = 0;        // F, samples per second
  uint16_t pretrigger = 0;  // E
  uint16_t ring = 0;        // P, newest pre-trigger sample
  bool damaged = false;     // partly overwritten
};

// The whole "C" answer: the stamp at b[10..17] must be the selected one;
// flags at b[8], F b[18..19], E b[22..23], S b[24..27], P b[28..29].
std::optional<DownloadHeader> ParseSelection(std::span<const uint8_t> answer,
                                             const TimeStamp& selected);

// A header the outputs can use: F above 0, E at most S, P at most E.
bool HeaderUsable(const DownloadHeader& header);

}  // namespace kestron
