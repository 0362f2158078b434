// A full parameter upload (get) and download (set, with echo, evaluation
// command and read-back) of the largest sample description, at 9600 and
// 38400 baud: on the in-memory line with the manual clock (the floor that
// the tick rules and the wire time allow) and through a pseudo-terminal on
// the real clock.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "device/description_loader.h"
#include "link/catalogue.h"
#include "link/posix_serial.h"
#include "pty_bench_line.h"
#include "sim/relay_parameters.h"
#include "support/engine_fixture.h"

namespace kestron {
namespace {

constexpr const char* kType = "KFP11";

// Loads the description into the state and returns the relay's default block.
std::vector<uint8_t> Prepare(ProgramState& state) {
  LoadDescription(state.device, std::string(KESTRON_DEVICES_DIR) + "/" + kType, true,
                  state.messages);
  ParameterBlock block;
  EncodeParameters(state.device, block);
  state.block_lengths.parameters = static_cast<uint16_t>(block.length);
  return {block.View().begin(), block.View().end()};
}

sim::SimRelayConfig Relay(uint32_t baud, std::vector<uint8_t> block) {
  return {1, 2, "FEEDER PROTECTION F1", kType, 1, baud, std::move(block), 1};
}

void Configure(ProgramState& state, uint32_t baud) {
  state.link.station_code = 1;
  state.link.device_code = 2;
  state.link.baud = baud;
}

// Simulated milliseconds of one job from the pending slot to idle.
double SimulatedJobMs(uint32_t baud, uint8_t job_number) {
  testing::EngineFixture f;
  f.bus.AddRelay(Relay(baud, Prepare(f.state)));
  Configure(f.state, baud);
  RegisterCatalogue(f.handlers);
  f.Start();
  f.RunUntil([] { return false; }, 200);  // past the first tick
  const int64_t start = f.clock.NowMicros();
  f.RunJob(job_number);
  return static_cast<double>(f.clock.NowMicros() - start) / 1000.0;
}

void BM_ParametersOnPty(benchmark::State& bench) {
  const auto baud = static_cast<uint32_t>(bench.range(0));
  const auto job_number = static_cast<uint8_t>(bench.range(1));
  auto state = std::make_unique<ProgramState>();
  sim::SimBus bus;
  bus.AddRelay(Relay(baud, Prepare(*state)));
  bench::PtyBenchLine line(bus);
  if (!line.Ok()) {
    bench.SkipWithError(line.Error().c_str());
    return;
  }
  Configure(*state, baud);
  HandlerTable handlers;
  RegisterCatalogue(handlers);
  TMySerCom port(line.ui, state->messages, line.Opener(), line.no_server);
  port.SetStopbits(TStopbits::sb20);
  TCommThread engine(*state, port, line.ui, handlers);
  double wall_ms = 0;
  for (auto _ : bench) {
    state->param_state = ParamState::Empty;
    state->engine.pending_job = job_number;
    const auto start = std::chrono::steady_clock::now();
    DriveEngine(
        engine, line.clock, SleepUntilSteady,
        [&] { return state->engine.comm_state == 0 && state->engine.pending_job == 0; }, 120000);
    wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                  .count();
    if (state->param_state != ParamState::FromDevice) bench.SkipWithError("the job failed");
  }
  const double floor_ms = SimulatedJobMs(baud, job_number);
  bench.counters["wall_ms"] = wall_ms;
  bench.counters["floor_ms"] = floor_ms;
  bench.counters["ratio"] = floor_ms > 0 ? wall_ms / floor_ms : 0;
  bench.SetLabel(job_number == job::kGetParameters ? "get" : "set + read-back");
}
BENCHMARK(BM_ParametersOnPty)
    ->ArgsProduct({{9600, 38400}, {job::kGetParameters, job::kSetParameters}})
    ->Iterations(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestron
