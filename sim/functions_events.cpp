// The relay side of events read one by one, the event clearing commands,
// controls, and memory reads after function 83.

#include <algorithm>

#include "device/device_model.h"
#include "link/frame.h"
#include "sim/sim_bus.h"

namespace kestron::sim {
namespace {

constexpr uint8_t kUnknownCommand = 0xFF;

// Whether the relay knows the control's code bytes: a relay with a
// description knows its controls only, one without knows every code.
bool KnowsControl(const SimDevice& device, const std::array<uint8_t, 4>& code) {
  if (!device.description) return true;
  for (const TCommand& command : device.description->commands) {
    const std::array<uint8_t, 4> known{command.first_code, command.second_code,
                                       static_cast<uint8_t>(command.third_code & 0xFF),
                                       static_cast<uint8_t>(command.third_code >> 8)};
    if (known == code) return true;
  }
  return false;
}

// The command frame: 04 00, the control's four bytes, checksum; answered
// with a 7-byte block whose byte 2 is the verdict.
std::optional<std::vector<uint8_t>> CommandFrame(SimContext& c, const std::vector<uint8_t>& frame) {
  if (frame.size() < 7) return std::nullopt;
  if (ByteSum(frame) != 0 || frame[0] != 0x04 || frame[1] != 0x00) return std::vector<uint8_t>{};
  const std::array<uint8_t, 4> code{frame[2], frame[3], frame[4], frame[5]};
  c.device.controls.push_back(code);
  const uint8_t status = KnowsControl(c.device, code) ? c.device.control_verdict : kUnknownCommand;
  std::vector<uint8_t> verdict{0x04, 0x00, status, frame[2], frame[3], frame[4]};
  verdict.push_back(Checksum(verdict));
  return verdict;
}

// A block read: page, address, length (16-bit each), 00 00, checksum; the
// answer repeats the eight request bytes, then the data and a checksum.
// The relay stays ready for the next block.
std::optional<std::vector<uint8_t>> BlockRead(SimContext& c, const std::vector<uint8_t>& frame) {
  if (frame.size() < 9) return std::nullopt;
  c.bus.ExpectDataFrame(BlockRead);
  if (ByteSum(frame) != 0) return std::vector<uint8_t>{};
  const uint16_t page = static_cast<uint16_t>(frame[0] | (frame[1] << 8));
  const size_t address = frame[2] | (frame[3] << 8);
  const size_t length = frame[4] | (frame[5] << 8);
  const auto& memory = c.device.Page(page);
  std::vector<uint8_t> answer(frame.begin(), frame.begin() + 8);
  for (size_t i = 0; i < length; ++i) {
    answer.push_back(address + i < memory.size() ? memory[address + i] : 0);
  }
  answer.push_back(Checksum(answer));
  return answer;
}

}  // namespace

void RegisterEventAndControlFunctions(SimBus& bus) {
  bus.SetFunction(35, [](SimContext& c) {
    auto& pending = c.device.pending_events;
    std::vector<uint8_t> data(2, 0x00);
    if (!pending.empty() && pending.front().size() == 19) {
      data.resize(21);
      data[0] = 19;
      std::copy(pending.front().begin(), pending.front().end(), data.begin() + 2);
    }
    return FramedAnswer(c.device.config, 35, data);
  });
  bus.SetFunction(36, [](SimContext& c) {
    if (!c.device.pending_events.empty()) c.device.pending_events.pop_front();
    return FramedAnswer(c.device.config, 36, {});
  });
  bus.SetFunction(16, [](SimContext& c) {
    ++c.device.evaluated_events_cleared;
    return FramedAnswer(c.device.config, 16, {});
  });
  bus.SetFunction(17, [](SimContext& c) {
    ++c.device.digital_events_cleared;
    return FramedAnswer(c.device.config, 17, {});
  });
  bus.SetFunction(39, [](SimContext& c) {
    c.bus.ExpectDataFrame(CommandFrame);
    return FramedAnswer(c.device.config, 39, {});
  });
  bus.SetFunction(83, [](SimContext& c) {
    c.bus.ExpectDataFrame(BlockRead);
    return FramedAnswer(c.device.config, 83, {});
  });
}

}  // namespace kestron::sim
