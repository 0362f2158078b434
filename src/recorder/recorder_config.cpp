/*
 * Reads the recorder's configuration answer and a recording's download header out of little-endian
 * fields, and scales raw analog samples.
 */
#include "recorder/recorder_config.h"

#include <algorithm>

namespace kestron {
namespace {

uint16_t U16(std::span<const uint8_t> b, size_t at) {
  // Low byte first.
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

// A fixed-width name field: up to the first NUL, trailing blanks dropped.
std::string FieldText(std::span<const uint8_t> field) {
  std::string text(field.begin(), std::find(field.begin(), field.end(), uint8_t{0}));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

double AnalogChannel::Value(int16_t raw) const {
  const double den = denominator == 0 ? 1.0 : denominator;
  // The offset is added before scaling: raw 100, offset -20 and 5/2 give (100 - 20) x 5 / 2 = 200.
  return (static_cast<double>(raw) + offset) * numerator / den;
}

size_t DigitalBytesPerSample(size_t digital_channels) {
  // Rounds up to whole 16-bit words: 17 channels need 2 words, 4 bytes.
  return (digital_channels + 15) / 16 * 2;
}

ConfigResult ParseConfiguration(std::span<const uint8_t> data) {
  ConfigResult result;
  if (data.size() < 44) {
    result.refusal = ConfigRefusal::kTooShort;
    return result;
  }
  const size_t analog = U16(data, 40);
  const size_t digital = U16(data, 42);
  // Both counts are checked before the length check, so the size sum stays small.
  if (analog > kMaxAnalogChannels) {
    result.refusal = ConfigRefusal::kTooManyAnalog;
    return result;
  }
  if (digital > kMaxDigitalChannels) {
    result.refusal = ConfigRefusal::kTooManyDigital;
    return result;
  }
  if (data.size() < 44 + 26 * analog + 16 * digital) {
    result.refusal = ConfigRefusal::kTooShort;
    return result;
  }
  for (size_t i = 1; i <= analog; ++i) {
    // Channels count from 1, so channel 1 starts at 18 + 26 = 44.
    const auto c = data.subspan(18 + 26 * i, 26);
    AnalogChannel channel;
    channel.name = FieldText(c.subspan(0, 16));
    channel.unit = FieldText(c.subspan(16, 4));
    channel.numerator = U16(c, 20);
    channel.denominator = U16(c, 22);
    // The offset field is read as signed.
    channel.offset = static_cast<int16_t>(U16(c, 24));
    result.config.analog.push_back(std::move(channel));
  }
  for (size_t j = 1; j <= digital; ++j) {
    // Digital name j starts at 28 + 26 x analog + 16 x j, so the first one follows the last analog
    // channel at 44 + 26 x analog.
    result.config.digital.push_back(FieldText(data.subspan(28 + 26 * analog + 16 * j, 16)));
  }
  return result;
}

std::optional<DownloadHeader> ParseSelection(std::span<const uint8_t> b,
                                             const TimeStamp& selected) {
  if (b.size() < 30 || !std::equal(selected.begin(), selected.end(), b.begin() + 10)) {
    return std::nullopt;
  }
  DownloadHeader h;
  // Bit 2 of the flags byte.
  h.damaged = (b[8] & 0x04) != 0;
  h.rate = U16(b, 18);
  h.pretrigger = U16(b, 22);
  // Two 16-bit words, low word first.
  h.samples = static_cast<uint32_t>(U16(b, 24)) | (static_cast<uint32_t>(U16(b, 26)) << 16);
  h.ring = U16(b, 28);
  return h;
}

bool HeaderUsable(const DownloadHeader& h) {
  return h.rate > 0 && h.pretrigger <= h.samples && h.ring <= h.pretrigger;
}

}  // namespace kestron
