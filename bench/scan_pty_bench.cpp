// A scan of 11 codes at 9600 baud through the kernel's tty layer: relaysim's
// pseudo-terminal server on a thread, the engine on the real clock. Reports
// the wall time beside the floor from the simulated clock.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "link/posix_serial.h"
#include "scan_setup.h"
#include "sim/pty_line.h"
#include "support/engine_fixture.h"

namespace kestron {
namespace {

double SimulatedFloorMs() {
  testing::EngineFixture f;
  bench::AddDemoRelays(f.bus);
  bench::SetScanRange(f.state);
  f.Start();
  const int64_t start = f.clock.NowMicros();
  f.RunJob(job::kScanStart);
  return static_cast<double>(f.clock.NowMicros() - start) / 1000.0;
}

void BM_ScanElevenCodesOnPty(benchmark::State& bench) {
  sim::SimBus bus;
  bench::AddDemoRelays(bus);
  sim::PtyRelayLine line(bus);
  std::string error;
  if (!line.Open(&error)) {
    bench.SkipWithError(error.c_str());
    return;
  }
  std::atomic<bool> running{true};
  std::thread server([&] { line.Serve([&] { return running.load(); }); });

  PortMap map;
  map.Set(1, line.SlavePath());
  PosixSerialOpener opener(map);
  NoServerConnector no_server;
  SteadyClock clock;
  // The scan step's 50 ms pause must really pass here.
  struct RealTimeUi : testing::ScriptedUi {
    void Wait(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  } ui;
  double wall_ms = 0;
  for (auto _ : bench) {
    ProgramState state;
    bench::SetScanRange(state);
    HandlerTable handlers;
    TMySerCom port(ui, state.messages, opener, no_server);
    port.SetStopbits(TStopbits::sb20);
    TCommThread engine(state, port, ui, handlers);
    state.engine.pending_job = job::kScanStart;
    const auto start = std::chrono::steady_clock::now();
    DriveEngine(
        engine, clock, SleepUntilSteady,
        [&] { return state.engine.comm_state == 0 && state.engine.pending_job == 0; }, 120000);
    wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                  .count();
    if (state.device_list.Count() != 3) bench.SkipWithError("scan did not find the three relays");
  }
  running = false;
  server.join();
  const double floor_ms = SimulatedFloorMs();
  bench.counters["wall_ms"] = wall_ms;
  bench.counters["floor_ms"] = floor_ms;
  bench.counters["ratio"] = floor_ms > 0 ? wall_ms / floor_ms : 0;
}
BENCHMARK(BM_ScanElevenCodesOnPty)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestron
