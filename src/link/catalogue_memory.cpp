// Function 83 hands the port to a window that reads device memory blocks
// itself; the block read and the software information live here too.

#include <algorithm>

#include "link/catalogue.h"
#include "link/comm_thread.h"
#include "link/device_memory.h"
#include "link/frame.h"

namespace kestron {
namespace {

void OnFileListAnswered(AnswerContext& c) {
  c.engine.State().engine.comm_state = job::kDocumentationReader;
  c.engine.Ui().SetBusy(false);
}

std::string Hex4(uint16_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out(4, '0');
  for (int i = 3; i >= 0; --i) {
    out[static_cast<size_t>(i)] = kDigits[value & 0xF];
    value = static_cast<uint16_t>(value >> 4);
  }
  return out;
}

// One try of a block read; the answer bytes, whatever their count.
std::vector<uint8_t> TryBlock(TCommThread& engine, uint16_t page, uint16_t address,
                              uint16_t length) {
  auto& state = engine.State();
  auto& port = engine.Port();
  UserInterface& ui = engine.Ui();
  ui.SetBusy(true);
  state.log.Add("> Getting data (" + Hex4(page) + ":" + Hex4(address));
  std::array<uint8_t, 9> request{static_cast<uint8_t>(page),    static_cast<uint8_t>(page >> 8),
                                 static_cast<uint8_t>(address), static_cast<uint8_t>(address >> 8),
                                 static_cast<uint8_t>(length),  static_cast<uint8_t>(length >> 8),
                                 0x00,
                                 0x00,
                                 0};
  request[8] = Checksum(std::span<const uint8_t>(request.data(), 8));
  engine.WriteCounted(request);
  state.log.AddHexDump(">", request);
  state.engine.rx_count = 0;
  const int limit = state.engine.baud_ticks * 3 + static_cast<int>(std::min<uint32_t>(
                                                      state.link.extra_delay, 10000));
  int idle = 0;
  while (idle < limit) {
    ui.Wait(50);
    const int waiting = port.InQueCount();
    if (waiting > 0) {
      engine.SerComRxChar(waiting);
      idle = 0;
    } else {
      ++idle;
    }
  }
  engine.SerComRxChar(port.InQueCount());
  ui.SetBusy(false);
  const auto& e = state.engine;
  std::vector<uint8_t> answer(e.rx_buffer.begin(), e.rx_buffer.begin() + e.rx_count);
  state.log.AddHexDump("<", answer);
  return answer;
}

}  // namespace

bool WaitForEngineIdle(TCommThread& engine) {
  auto& e = engine.State().engine;
  int waited_ms = 0;
  while (e.pending_job != 0 || e.comm_state != 0) {
    if (!engine.TimerRunning() || !engine.PortOpen() || waited_ms >= kTakeOverLimitMs) {
      return false;
    }
    engine.Ui().Wait(50);
    waited_ms += 50;
    engine.Tick();
  }
  return true;
}

bool TakeOverPort(TCommThread& engine) {
  auto& state = engine.State();
  auto& e = state.engine;
  // A second request while one waits (a repeated click) is not stacked on it.
  if (e.port_wanted) return false;
  e.port_wanted = true;
  // The line is taken between two jobs: a job that waits (a cyclic query the
  // main timer keeps queuing) stays pending until the port is given back.
  int waited_ms = 0;
  const auto wait = [&engine, &waited_ms](int ms) {
    engine.Ui().Wait(ms);
    waited_ms += ms;
    engine.Tick();
  };
  while (e.comm_state != job::kIdle && engine.TimerRunning() && waited_ms < kTakeOverLimitMs) {
    wait(50);
  }
  if (e.comm_state == job::kIdle && engine.TimerRunning()) {
    e.comm_state = job::kDeviceFiles;
    while (e.comm_state != job::kDocumentationReader && e.comm_state != job::kIdle &&
           engine.TimerRunning() && waited_ms < 2 * kTakeOverLimitMs) {
      wait(engine.IntervalMs());
    }
  }
  e.port_wanted = false;
  if (e.comm_state == job::kDocumentationReader) return true;
  // A lost port has said so itself; a wait that does not end says it gave up.
  if (!engine.PortWasLost() && e.comm_state != job::kIdle) {
    if (e.comm_state == job::kDeviceFiles) e.comm_state = job::kIdle;
    engine.ShowMessage(state.messages.Text(Msg::PortTakeOverTimedOut), MsgKind::Warning);
  }
  return false;
}

void ReleasePort(TCommThread& engine) {
  // A job that was pending when the port was taken runs next.
  engine.State().engine.comm_state = job::kIdle;
}

std::optional<std::vector<uint8_t>> ReadDeviceBlock(TCommThread& engine, uint16_t page,
                                                    uint16_t address, uint16_t length) {
  auto& state = engine.State();
  const bool loop = state.link.loop_mode;
  const size_t expected = size_t{length} + (loop ? 18 : 9);
  for (int attempt = 0; attempt < 2; ++attempt) {
    const auto answer = TryBlock(engine, page, address, length);
    if (answer.size() != expected) {
      state.log.Add("  Frame error!");
      ++state.log.counters.frame_errors;
      continue;
    }
    if (ByteSum(answer) != 0) {
      state.log.Add("  Checksum error!");
      ++state.log.counters.checksum_errors;
      continue;
    }
    state.log.Add("< Checksum OK!");
    const size_t from = loop ? 17 : 8;
    return std::vector<uint8_t>(answer.begin() + static_cast<long>(from),
                                answer.begin() + static_cast<long>(from + length));
  }
  engine.ShowMessage(state.messages.Text(Msg::OperationError), MsgKind::Error);
  return std::nullopt;
}

std::string SoftwareInformationText(const std::vector<uint8_t>& block,
                                    const MessageCatalogue& messages) {
  const auto part = [&block](size_t from, size_t to) {
    std::string text;
    for (size_t i = from - 1; i < to && i < block.size(); ++i) text += static_cast<char>(block[i]);
    return text;
  };
  return std::string(messages.Text(Msg::FileNameOf)) + part(1, 56) + "\r\n" +
         std::string(messages.Text(Msg::FileDateAndSize)) + part(57, 96) + "\r\n" +
         std::string(messages.Text(Msg::UploadDate)) + part(97, 112) + "\r\n" +
         std::string(messages.Text(Msg::UploaderComputerName)) + part(113, 128) + "\r\n";
}

void RegisterMemoryHandlers(HandlerTable& table) { table.SetAnswerHandler(83, OnFileListAnswered); }

}  // namespace kestron
