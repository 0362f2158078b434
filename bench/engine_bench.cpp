// The engine on the in-memory line with a manual clock: how many jobs a
// second of CPU runs, and how long a scan takes on the simulated clock (the
// floor that the tick rules and the wire time allow).

#include <benchmark/benchmark.h>

#include "scan_setup.h"
#include "support/engine_fixture.h"

namespace kestron {
namespace {

void BM_CheckDeviceJob(benchmark::State& bench) {
  testing::EngineFixture f;
  f.AddRelay(1, 2, "FEEDER PROTECTION F1", "KFP11");
  f.state.log.SetEnabled(false);
  f.state.link.station_code = 1;
  f.state.link.device_code = 2;
  f.Start();
  for (auto _ : bench) {
    if (!f.RunJob(job::kCheckDevice)) bench.SkipWithError("job did not end");
  }
  bench.SetItemsProcessed(bench.iterations());
  bench.SetLabel("jobs: identify + 21-tick cool-down");
}
BENCHMARK(BM_CheckDeviceJob);

void BM_ScanElevenCodesSimulated(benchmark::State& bench) {
  double simulated_ms = 0;
  for (auto _ : bench) {
    testing::EngineFixture f;
    bench::AddDemoRelays(f.bus);
    f.state.log.SetEnabled(false);
    bench::SetScanRange(f.state);
    f.Start();
    const int64_t start = f.clock.NowMicros();
    if (!f.RunJob(job::kScanStart) || f.state.device_list.Count() != 3) {
      bench.SkipWithError("scan did not find the three relays");
    }
    simulated_ms = static_cast<double>(f.clock.NowMicros() - start) / 1000.0;
  }
  bench.counters["floor_ms"] = simulated_ms;
}
BENCHMARK(BM_ScanElevenCodesSimulated);

}  // namespace
}  // namespace kestron
