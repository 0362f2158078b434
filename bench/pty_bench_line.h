#pragma once
// A simulated relay line on a pseudo-terminal, served on its own thread, and
// what the engine needs to reach it on the real clock.

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "app/clock.h"
#include "link/posix_serial.h"
#include "link/remote_server.h"
#include "sim/pty_line.h"
#include "support/scripted_ui.h"

namespace kestron::bench {

// Pauses inside the engine (a scan step's 50 ms) really pass.
struct RealTimeUi : testing::ScriptedUi {
  void Wait(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

class PtyBenchLine {
 public:
  explicit PtyBenchLine(sim::SimBus& bus) : line_(bus), opener_(map_) {
    if (!line_.Open(&error_)) return;
    map_.Set(1, line_.SlavePath());
    server_ = std::thread([this] { line_.Serve([this] { return running_.load(); }); });
  }
  ~PtyBenchLine() {
    running_ = false;
    if (server_.joinable()) server_.join();
  }
  bool Ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }

  RealTimeUi ui;
  SteadyClock clock;
  NoServerConnector no_server;
  SerialOpener& Opener() { return opener_; }

 private:
  sim::PtyRelayLine line_;
  std::string error_;
  PortMap map_;
  PosixSerialOpener opener_;
  std::atomic<bool> running_{true};
  std::thread server_;
};

}  // namespace kestron::bench
