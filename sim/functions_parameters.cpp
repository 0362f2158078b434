// The relay side of the parameter functions: giving the active set's block,
// taking a download (stream, echo, evaluation command), and the parameter
// sets.

#include <algorithm>

#include "link/frame.h"
#include "sim/sim_bus.h"

namespace kestron::sim {
namespace {

std::vector<uint8_t>& ActiveBlock(SimDevice& device) {
  return device.parameter_sets[device.active_set];
}

// After the echo: 0xF0 makes the relay take the block.
std::optional<std::vector<uint8_t>> EvaluationCommand(SimContext& c,
                                                      const std::vector<uint8_t>& frame,
                                                      std::vector<uint8_t> block) {
  if (frame[0] != 0xF0) return std::vector<uint8_t>{};
  const int verdict = c.faults_apply ? c.faults.evaluation_answer : 0x00;
  if (verdict < 0) return std::vector<uint8_t>{};
  if (verdict == 0x00) ActiveBlock(c.device) = std::move(block);
  return std::vector<uint8_t>{static_cast<uint8_t>(verdict)};
}

// The download stream: 16-bit length, the block, checksum; echoed back whole.
std::optional<std::vector<uint8_t>> ParameterStream(SimContext& c,
                                                    const std::vector<uint8_t>& stream) {
  if (stream.size() < 2) return std::nullopt;
  const size_t length = stream[0] | (stream[1] << 8);
  if (stream.size() < length + 3) return std::nullopt;
  // A relay keeps a stream only when its checksum holds.
  if (ByteSum(stream) != 0) return std::vector<uint8_t>{};
  std::vector<uint8_t> block(stream.begin() + 2, stream.end() - 1);
  c.bus.ExpectDataFrame([block](SimContext& next, const std::vector<uint8_t>& frame) {
    return EvaluationCommand(next, frame, block);
  });
  std::vector<uint8_t> echo = stream;
  if (c.faults_apply) {
    if (c.faults.local_param_echo) echo[0] = echo[1] = 0;
    if (c.faults.wrong_echo && echo.size() > 3) echo[2] ^= 0x01;
    if (c.faults.short_echo) echo.pop_back();
    if (c.faults.no_echo) echo.clear();
  }
  return echo;
}

// The switch frame: 02 00, set number, 00, checksum; no answer.
std::optional<std::vector<uint8_t>> SwitchFrame(SimContext& c, const std::vector<uint8_t>& frame) {
  if (frame.size() < 5) return std::nullopt;
  const int set = frame[2];
  if (ByteSum(frame) == 0 && frame[0] == 0x02 && frame[1] == 0x00 && set >= 1 &&
      static_cast<size_t>(set) <= c.device.parameter_sets.size()) {
    c.device.active_set = static_cast<size_t>(set - 1);
  }
  return std::vector<uint8_t>{};
}

}  // namespace

void RegisterParameterFunctions(SimBus& bus) {
  bus.SetFunction(28, [](SimContext& c) {
    const auto sets = static_cast<uint8_t>(c.device.parameter_sets.size());
    const auto active = static_cast<uint8_t>(c.device.active_set + 1);
    return FramedAnswer(c.device.config, 28, {0x00, 0x00, active, 0x00, sets, 0x00});
  });
  bus.SetFunction(29, [](SimContext& c) {
    c.bus.ExpectDataFrame(SwitchFrame);
    return FramedAnswer(c.device.config, 29, {});
  });
  bus.SetFunction(1, [](SimContext& c) {
    const auto& block = ActiveBlock(c.device);
    std::vector<uint8_t> data(block.size() + 2);
    data[0] = static_cast<uint8_t>(block.size() % 256);
    data[1] = static_cast<uint8_t>(block.size() / 256);
    std::copy(block.begin(), block.end(), data.begin() + 2);
    return FramedAnswer(c.device.config, 1, data);
  });
  bus.SetFunction(13, [](SimContext& c) {
    c.bus.ExpectDataFrame(ParameterStream);
    return FramedAnswer(c.device.config, 13, {});
  });
}

}  // namespace kestron::sim
