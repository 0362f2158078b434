// The relay side of device upkeep: its password, counters, reset, name,
// communication parameter text, restart and software upload mode.

#include <algorithm>

#include "link/frame.h"
#include "sim/sim_bus.h"

namespace kestron::sim {
namespace {

constexpr size_t kNameLength = 40;
constexpr size_t kMaxCommText = 50;
constexpr uint8_t kRefused = 0xFF;  // a frame the relay cannot take

// The byte that answers a data frame: 0 taken, another value refused,
// nullopt silence.
std::optional<uint8_t> FrameVerdict(const SimContext& c, bool frame_ok) {
  if (!frame_ok) return kRefused;
  const int ack = c.faults_apply ? c.faults.frame_ack : 0x00;
  if (ack < 0) return std::nullopt;
  return static_cast<uint8_t>(ack);
}

std::vector<uint8_t> OneByte(std::optional<uint8_t> verdict) {
  if (!verdict) return {};
  return {*verdict};
}

// 02 00, the two password bytes, checksum.
std::optional<std::vector<uint8_t>> PasswordFrame(SimContext& c,
                                                  const std::vector<uint8_t>& frame) {
  if (frame.size() < 5) return std::nullopt;
  const bool ok = frame[0] == 0x02 && frame[1] == 0x00 && ByteSum(frame) == 0;
  const auto verdict = FrameVerdict(c, ok);
  if (verdict == 0x00) c.device.password = {frame[2], frame[3]};
  return OneByte(verdict);
}

// 02 00 F0 0F FF; answered with a framed answer whose one data byte is the verdict.
std::optional<std::vector<uint8_t>> ResetFrame(SimContext& c, const std::vector<uint8_t>& frame) {
  if (frame.size() < 5) return std::nullopt;
  const std::vector<uint8_t> reset{0x02, 0x00, 0xF0, 0x0F, 0xFF};
  const auto verdict = FrameVerdict(c, frame == reset);
  if (!verdict) return std::vector<uint8_t>{};
  if (*verdict == 0x00) ++c.device.resets;
  return FramedAnswer(c.device.config, 18, {*verdict});
}

// 0x28 0x00, the name padded with spaces to 40, checksum.
std::optional<std::vector<uint8_t>> NameFrame(SimContext& c, const std::vector<uint8_t>& frame) {
  if (frame.size() < kNameLength + 3) return std::nullopt;
  const bool ok = frame[0] == kNameLength && frame[1] == 0x00 && ByteSum(frame) == 0;
  const auto verdict = FrameVerdict(c, ok);
  if (verdict == 0x00) {
    std::string name(frame.begin() + 2, frame.begin() + 2 + kNameLength);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    c.device.config.name = name;
  }
  return OneByte(verdict);
}

// Length n, 0x00, the n bytes of the text, checksum.
std::optional<std::vector<uint8_t>> CommTextFrame(SimContext& c,
                                                  const std::vector<uint8_t>& frame) {
  const size_t n = frame[0];
  if (frame.size() < n + 3) return std::nullopt;
  const bool ok = n >= 1 && n <= kMaxCommText && frame[1] == 0x00 && ByteSum(frame) == 0;
  const auto verdict = FrameVerdict(c, ok);
  if (verdict == 0x00) c.device.comm_parameters.assign(frame.begin() + 2, frame.begin() + 2 + n);
  return OneByte(verdict);
}

// A bare acknowledgement that announces a data frame.
FunctionBehaviour Announce(uint8_t function, DataFrameBehaviour frame) {
  return [function, frame](SimContext& c) {
    c.bus.ExpectDataFrame(frame);
    return FramedAnswer(c.device.config, function, {});
  };
}

}  // namespace

void RegisterMaintenanceFunctions(SimBus& bus) {
  bus.SetFunction(14, [](SimContext& c) {
    return FramedAnswer(c.device.config, 14, {c.device.password[0], c.device.password[1]});
  });
  bus.SetFunction(15, Announce(15, PasswordFrame));
  bus.SetFunction(24, [](SimContext& c) {
    c.device.password = {0, 0};
    return FramedAnswer(c.device.config, 24, {});
  });
  bus.SetFunction(25, [](SimContext& c) {
    ++c.device.counters_cleared;
    return FramedAnswer(c.device.config, 25, {});
  });
  bus.SetFunction(18, Announce(18, ResetFrame));
  bus.SetFunction(26, Announce(26, NameFrame));
  bus.SetFunction(21, [](SimContext& c) {
    // The text goes out as it is, even when its length is one a program must refuse.
    const auto& text = c.device.comm_parameters;
    std::vector<uint8_t> data(text.size() + 1);
    data[0] = static_cast<uint8_t>(text.size());
    std::copy(text.begin(), text.end(), data.begin() + 1);
    return FramedAnswer(c.device.config, 21, data);
  });
  bus.SetFunction(22, Announce(22, CommTextFrame));
  bus.SetFunction(81, [](SimContext& c) {
    c.device.restarted = true;
    return FramedAnswer(c.device.config, 81, {});
  });
  bus.SetFunction(82, [](SimContext& c) {
    c.device.upload_mode = true;
    return FramedAnswer(c.device.config, 82, {});
  });
}

}  // namespace kestron::sim
