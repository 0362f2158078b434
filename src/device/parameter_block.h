#pragma once
// The parameter block: the byte image of all parameter values in declaration
// order, as the device keeps it and as parameter files hold it.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "device/device_model.h"

namespace kestron {

inline constexpr size_t kParameterBufferSize = 8192;

struct ParameterBlock {
  std::array<uint8_t, kParameterBufferSize> bytes{};
  int32_t length = 0;
  std::span<const uint8_t> View() const {
    return {bytes.data(), static_cast<size_t>(std::max(length, 0))};
  }
};

// Builds the block from the current values. False (and length 0) when the
// description declares more than the buffer holds.
bool EncodeParameters(const DeviceTypeModel& model, ParameterBlock& block);

struct DecodeResult {
  bool lengths_match = false;
  uint32_t consumed = 0;  // bytes the description's parameters take
};

// Reads the values from the block. Only values that lie wholly inside the
// block are read; when the description needs another number of bytes the
// result says so and the values read so far stay.
DecodeResult DecodeParameters(DeviceTypeModel& model, std::span<const uint8_t> block);

// The download stream: two length bytes, the block, and a checksum that
// makes all bytes add up to 0.
std::vector<uint8_t> DownloadStream(std::span<const uint8_t> block);

// Its monitor lines: "> Downloading parameter block:" and the bytes.
std::vector<std::string> DownloadStreamLog(std::span<const uint8_t> stream);

// Every value back to its initial one: minimum, real minimum, "." text,
// code-0 equation text.
void ResetParameters(DeviceTypeModel& model);

// Every equation destination ("T") back to 21 characters of code 0.
void ClearEquations(DeviceTypeModel& model);

}  // namespace kestron
