// A scan of 11 codes at 9600 baud through the kernel's tty layer: relaysim's
// pseudo-terminal server on a thread, the engine on the real clock. Reports
// the wall time beside the floor from the simulated clock.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "link/posix_serial.h"
#include "scan_setup.h"
#include "pty_bench_line.h"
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
  bench::PtyBenchLine line(bus);
  if (!line.Ok()) {
    bench.SkipWithError(line.Error().c_str());
    return;
  }
  double wall_ms = 0;
  for (auto _ : bench) {
    ProgramState state;
    bench::SetScanRange(state);
    HandlerTable handlers;
    TMySerCom port(line.ui, state.messages, line.Opener(), line.no_server);
    port.SetStopbits(TStopbits::sb20);
    TCommThread engine(state, port, line.ui, handlers);
    state.engine.pending_job = job::kScanStart;
    const auto start = std::chrono::steady_clock::now();
    DriveEngine(
        engine, line.clock, SleepUntilSteady,
        [&] { return state.engine.comm_state == 0 && state.engine.pending_job == 0; }, 120000);
    wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                  .count();
    if (state.device_list.Count() != 3) bench.SkipWithError("scan did not find the three relays");
  }
  const double floor_ms = SimulatedFloorMs();
  bench.counters["wall_ms"] = wall_ms;
  bench.counters["floor_ms"] = floor_ms;
  bench.counters["ratio"] = floor_ms > 0 ? wall_ms / floor_ms : 0;
}
BENCHMARK(BM_ScanElevenCodesOnPty)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestron
