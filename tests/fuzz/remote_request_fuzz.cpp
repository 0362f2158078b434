// Any bytes a client can send to the remote server, through its request
// parser and handling, on a line that never answers.

#include <cstddef>
#include <cstdint>
#include <span>

#include "link/remote_protocol.h"
#include "support/silent_serial.h"
#include "tarvek32/server_core.h"


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parsed = kestron::remote::ParseMessage(std::span<const uint8_t>(data, size));
  if (parsed.consumed > size) __builtin_trap();
  std::vector<kestron::tarvek::ServerLine> lines(1);
  lines[0].device = std::make_unique<kestron::testing::SilentSerialDevice>();
  lines[0].stations = {1};
  kestron::tarvek::ServerCore core(std::move(lines), size > 0 && (data[0] & 1) ? "secret" : "");
  const int first = core.AddClient();
  const int second = core.AddClient();
  // The input arrives in two pieces for two clients, with the lines ticking.
  const size_t half = size / 2;
  int64_t now = 0;
  bool open_first = true;
  bool open_second = true;
  for (size_t at = 0; at < size; at += 7) {
    const size_t n = std::min<size_t>(7, size - at);
    const std::span<const uint8_t> piece(data + at, n);
    if (at < half && open_first) open_first = core.Receive(first, piece, now);
    if (at >= half && open_second) open_second = core.Receive(second, piece, now);
    core.Tick(now += 60);
    if (core.TakeOutput(first).size() > 512 * 1024) __builtin_trap();
    core.TakeOutput(second);
  }
  core.AnnounceClose();
  core.RemoveClient(first);
  core.RemoveClient(second);
  return 0;
}
