#pragma once
// One downloaded recording held in memory: its channels, header, trigger
// stamp and the samples exactly as the device sent them (the work file's
// contents), with the time order and the values the outputs need.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "recorder/recorder_config.h"
#include "recorder/recorder_protocol.h"

namespace kestron {

struct Recording {
  RecorderConfig config;
  DownloadHeader header;
  TimeStamp stamp{};
  std::string device_name;
  std::vector<uint8_t> samples;  // S samples of SampleSize() bytes, then padding

  size_t SampleSize() const {
    return 2 * config.analog.size() + DigitalBytesPerSample(config.digital.size());
  }
  // The samples hold all S samples and the header is usable.
  bool Complete() const;

  // Sample i is 1-based in work file order; channels c and j are 0-based.
  int16_t Raw(uint32_t i, size_t c) const;
  double Value(uint32_t i, size_t c) const { return config.analog[c].Value(Raw(i, c)); }
  bool Digital(uint32_t i, size_t j) const;
};

// Work file sample numbers in time order: P+1..E, 1..P, E+1..S.
std::vector<uint32_t> TimeOrder(const DownloadHeader& header);

// Milliseconds from the trigger of work file sample i (1-based).
double SampleTimeMs(uint32_t i, const DownloadHeader& header);

// Year (four digits), month, day, hour, minute, second, millisecond: the
// decimal readings of the BCD stamp; the year is 19xx from a year byte of
// 95 upwards, 20xx below.
std::array<uint16_t, 7> TriggerTime(const TimeStamp& stamp);

// The decimal reading of a BCD byte.
uint16_t FromBcd(uint8_t value);

}  // namespace kestron
