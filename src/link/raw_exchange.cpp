/*
 * Drives the port directly around the engine's normal loop, using the engine's receive buffer as
 * the collection point. Writes reset rx_count, SerComRxChar moves waiting bytes into the buffer,
 * and Received copies out its first rx_count bytes.
 */
#include "link/raw_exchange.h"

#include <algorithm>

#include "link/baud.h"
#include "link/comm_thread.h"
#include "link/frame.h"

namespace kestron {
namespace {

constexpr int kRoundMs = 50;
// The engine's receive buffer is emptied into once this much waits in the port.
constexpr int kMoveAbove = 500;

std::vector<uint8_t> Received(TCommThread& engine) {
  const auto& e = engine.State().engine;
  return std::vector<uint8_t>(e.rx_buffer.begin(), e.rx_buffer.begin() + e.rx_count);
}

}  // namespace

void SendRawRequest(TCommThread& engine, uint8_t function) {
  ProgramState& state = engine.State();
  TMySerCom& port = engine.Port();
  if (port.IsRemoteServer()) {
    port.PurgeIn();
    port.SendFunctionCode(function);
    return;
  }
  // Below 300 baud the break and the pause after it last 200 ms each; otherwise 50 ms each.
  const int pause = state.link.baud < 300 ? 200 : 50;
  port.PurgeIn();
  port.PurgeOut();
  port.SetBreakState(true);
  engine.Ui().Wait(pause);
  port.SetBreakState(false);
  engine.Ui().Wait(pause);
  port.PurgeIn();
  const auto frame = BuildRequest(state.link.station_code, state.link.device_code, function);
  engine.WriteCounted(frame);
}

void WriteRaw(TCommThread& engine, std::span<const uint8_t> bytes) {
  engine.Port().PurgeIn();
  engine.State().engine.rx_count = 0;
  engine.WriteCounted(bytes);
}

std::vector<uint8_t> WaitRawAnswer(TCommThread& engine, size_t expected) {
  ProgramState& state = engine.State();
  TMySerCom& port = engine.Port();
  auto& e = state.engine;
  e.rx_count = 0;
  // Extra delay is capped at 10000 rounds. For example, baud_ticks 4 and extra_delay 2 give a
  // limit of 6, so the loop ends after seven silent 50 ms rounds.
  const uint64_t limit = uint64_t{e.baud_ticks} + std::min<uint32_t>(state.link.extra_delay, 10000);
  uint64_t unchanged = 0;
  size_t last = 0;
  while (unchanged <= limit) {
    engine.Ui().Wait(kRoundMs);
    const int waiting = std::max(port.InQueCount(), 0);
    const size_t total = e.rx_count + static_cast<size_t>(waiting);
    if (expected != 0 && total == expected) break;
    // Large backlogs are moved into the engine buffer during the wait. Total stays the same across
    // a move, since rx_count grows by what the port queue loses.
    if (waiting > kMoveAbove) engine.SerComRxChar(waiting);
    if (total == last) {
      ++unchanged;
    } else {
      unchanged = 0;
      last = total;
    }
  }
  // Whatever is still in the port after the wait is moved in before the copy is taken.
  engine.SerComRxChar(port.InQueCount());
  auto answer = Received(engine);
  state.log.AddHexDump("<", answer);
  return answer;
}

std::vector<uint8_t> TakeReceived(TCommThread& engine) {
  engine.State().engine.rx_count = 0;
  engine.SerComRxChar(engine.Port().InQueCount());
  auto answer = Received(engine);
  engine.State().log.AddHexDump("<", answer);
  return answer;
}

}  // namespace kestron
