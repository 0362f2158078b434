// The relay side of the device debugger: function 80 prepares it, the 5-byte
// set-up message names a window of the firmware's memory, and each poll
// byte "P" is answered with the window's bytes and a check byte.

#include "link/frame.h"
#include "sim/firmware_memory.h"
#include "sim/sim_bus.h"

namespace kestron::sim {
namespace {

constexpr uint8_t kPollByte = 0x50;

std::optional<std::vector<uint8_t>> PollByte(SimContext& c, const std::vector<uint8_t>& frame) {
  if (frame.empty()) return std::nullopt;
  SimDevice& device = c.device;
  if (frame[0] != kPollByte || !device.debug_window) {
    // Not a poll: on a line without BREAKs this is the program's next
    // request, which the bus takes as such once its four bytes are in.
    if (frame.size() <= 4) return std::nullopt;
    return std::vector<uint8_t>{};
  }
  c.bus.ExpectDataFrame(PollByte);
  const int silence_after = c.faults_apply ? c.faults.debug_readings_before_silence : -1;
  if (silence_after >= 0 && device.debug_readings >= static_cast<uint32_t>(silence_after)) {
    return std::vector<uint8_t>{};
  }
  auto& page = device.Page(kFirmwarePage);
  AdvanceFirmwareMemory(page, ++device.debug_readings, c.bus.NowMicros());
  const auto& window = *device.debug_window;
  const size_t length = size_t{window.count} * (window.words ? 2 : 1);
  std::vector<uint8_t> answer;
  for (size_t i = 0; i < length; ++i) answer.push_back(page[(window.address + i) & 0xFFFF]);
  answer.push_back(Checksum(answer));
  if (c.faults_apply && c.faults.debug_bad_checksum) answer.back() ^= 0x01;
  if (c.faults_apply && c.faults.debug_short) answer.pop_back();
  return answer;
}

// Address low and high, items, width in bits, check byte: answered 0 when
// it makes sense, 0xFF otherwise.
std::optional<std::vector<uint8_t>> SetupFrame(SimContext& c, const std::vector<uint8_t>& frame) {
  if (frame.size() < 5) return std::nullopt;
  const uint8_t count = frame[2];
  const uint8_t bits = frame[3];
  const bool ok = ByteSum(frame) == 0 && count >= 1 && count <= 16 && (bits == 8 || bits == 16);
  if (!ok) return std::vector<uint8_t>{0xFF};
  c.device.debug_window = SimDevice::DebugWindow{
      static_cast<uint16_t>(frame[0] | (frame[1] << 8)), count, bits == 16};
  c.bus.ExpectDataFrame(PollByte);
  return std::vector<uint8_t>{0x00};
}

}  // namespace

void RegisterDebuggerFunctions(SimBus& bus) {
  bus.SetFunction(80, [](SimContext& c) {
    auto& page = c.device.Page(kFirmwarePage);
    if (c.device.debug_readings == 0) InitFirmwareMemory(page);
    c.device.debug_window.reset();
    c.bus.ExpectDataFrame(SetupFrame);
    return FramedAnswer(c.device.config, 80, {});
  });
}

}  // namespace kestron::sim
