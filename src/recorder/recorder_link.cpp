/*
 * Drives the recorder exchange over the engine's port. SendCommand and SendBlockRequest write
 * frames and count the bytes sent. WaitComm polls the receive queue in 50 ms steps through
 * ui_.Wait until the expected count is there or the queue stops changing. It then collects the
 * bytes through the engine's receive buffer.
 */
#include "recorder/recorder_link.h"

#include <algorithm>

#include "link/frame.h"

namespace kestron {
namespace {

constexpr int kStepMs = 50;
constexpr int kServerFramePauseMs = 500;
constexpr int kMoveEarlyAbove = 500;

}  // namespace

void RecorderLink::Log(std::string line) {
  if (state_.log.Enabled()) state_.log.Add(std::move(line));
}

void RecorderLink::WriteCounted(std::span<const uint8_t> bytes) {
  // Empty frames are skipped, so the sent-bytes counter only counts real writes.
  if (bytes.empty()) return;
  engine_.Port().Write(bytes.data(), static_cast<int>(bytes.size()));
  state_.log.counters.bytes_sent += static_cast<uint32_t>(bytes.size());
}

void RecorderLink::SendCommand(uint8_t command, std::span<const uint8_t> second_frame) {
  Log(std::string(RecorderCommandLogLine(command)));
  TMySerCom& port = engine_.Port();
  // Through a remote server only the function code goes out; any second frame follows after a 500
  // ms pause.
  if (port.IsRemoteServer()) {
    port.PurgeIn();
    port.SendFunctionCode(command);
    if (!second_frame.empty()) {
      ui_.Wait(kServerFramePauseMs);
      WriteCounted(second_frame);
    }
    return;
  }
  // On a direct line a break and an equally long silence, 200 ms below 300 baud and 50 ms
  // otherwise, come before the request.
  const int pause = state_.link.baud < 300 ? 200 : 50;
  port.PurgeIn();
  port.PurgeOut();
  port.SetBreakState(true);
  ui_.Wait(pause);
  port.SetBreakState(false);
  ui_.Wait(pause);
  // Drops whatever arrived around the break, so it cannot join the answer.
  port.PurgeIn();
  const auto request = BuildRequest(state_.link.station_code, state_.link.device_code, command);
  WriteCounted(request);
  if (!second_frame.empty()) {
    ui_.Wait(kStepMs);
    WriteCounted(second_frame);
  }
}

void RecorderLink::SendBlockRequest(uint16_t block) {
  Log(block == kHeaderBlock ? "> checking header..." : "> Asking datablock...");
  WriteCounted(BlockRequest(block));
}

std::optional<std::vector<uint8_t>> RecorderLink::WaitComm(uint16_t expected, EchoKind echo) {
  auto& e = state_.engine;
  TMySerCom& port = engine_.Port();
  // Bytes taken early (a long answer) stay in RxBuffer; the rest joins them.
  e.rx_count = 0;
  const uint64_t limit = uint64_t{e.baud_ticks} + state_.link.extra_delay;
  uint64_t unchanged = 0;
  int last = -1;
  while (true) {
    ui_.Wait(kStepMs);
    int queued = port.InQueCount();
    // Stops only when buffer plus queue match the expected count exactly; more bytes than that
    // wait for silence.
    if (expected != 0 && e.rx_count + queued == expected) break;
    // Over 500 queued bytes are moved into the engine's buffer early, which raises rx_count.
    if (queued > kMoveEarlyAbove) {
      engine_.SerComRxChar(queued);
      queued = port.InQueCount();
    }
    // last starts at -1, so the first round always counts as a change. With baud_ticks 10 and
    // extra delay 4, the loop ends after 15 unchanged rounds, about 750 ms.
    if (queued == last) {
      if (++unchanged > limit) break;
    } else {
      unchanged = 0;
      last = queued;
    }
  }
  engine_.SerComRxChar(port.InQueCount());
  std::vector<uint8_t> bytes(e.rx_buffer.begin(), e.rx_buffer.begin() + e.rx_count);
  if (state_.log.Enabled()) state_.log.AddHexDump("<", bytes);
  // In loop mode only a Delete echo can fail.
  if (LoopMode() && !RemoveLoopEcho(bytes, echo)) return std::nullopt;
  return bytes;
}

}  // namespace kestron
