// The recorder's outputs and download: writing the ten-file maximum against
// plain sequential writing of as many bytes, and a whole download at 38400
// baud on the in-memory line against the wire time of its bytes.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/atomic_file.h"
#include "link/baud.h"
#include "link/catalogue.h"
#include "recorder/recorder_session.h"
#include "recorder/sample_files.h"
#include "sim/recorder_store.h"
#include "support/engine_fixture.h"

namespace kestron {
namespace {

// 46 800 samples of 16 analog and 64 digital channels, values that change.
Recording LargestRecording() {
  Recording r;
  for (int c = 0; c < 16; ++c) r.config.analog.push_back({"CH", c < 8 ? "A" : "kV", 1, 10, 0});
  r.config.digital.assign(64, "D");
  r.header = {46800, 1000, 500, 200, false};
  r.samples.resize(r.SampleSize() * 46800);
  uint32_t x = 12345;
  for (auto& b : r.samples) {
    x = x * 1103515245 + 12345;
    b = static_cast<uint8_t>(x >> 24);
  }
  // Digital channels change rarely, as they do.
  for (uint32_t i = 0; i < 46800; ++i) {
    for (size_t d = 0; d < 8; ++d) r.samples[r.SampleSize() * i + 32 + d] = (i / 997) % 2 ? 0xA5 : 0x5A;
  }
  return r;
}

std::string TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "recbench_XXXXXX").string();
  return ::mkdtemp(pattern.data()) ? pattern : std::string(".");
}

size_t g_bytes_written = 0;

void BM_WriteTenSampleFiles(benchmark::State& bench) {
  const Recording r = LargestRecording();
  const std::string dir = TempFolder();
  for (auto _ : bench) {
    const auto bases = RangeBases(r);
    const auto shares = SampleFileShares(r.header);
    const auto names = SampleFileNames(dir + "/max.zav", shares.size());
    size_t bytes = 0;
    for (size_t k = 0; k < shares.size(); ++k) {
      const std::string image = SampleFileImage(r, bases, shares[k]);
      bytes += image.size();
      if (!WriteFileAtomically(names[k], image)) bench.SkipWithError("write failed");
    }
    g_bytes_written = bytes;
  }
  bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations() * g_bytes_written));
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WriteTenSampleFiles)->Unit(benchmark::kMillisecond);

// The same number of bytes written in one go to ten files, with the same
// flush to disk: the floor the sample file writer is measured against.
void BM_PlainSequentialWrite(benchmark::State& bench) {
  if (g_bytes_written == 0) g_bytes_written = 10 * 4'500'000;
  const std::string dir = TempFolder();
  const std::string block(g_bytes_written / 10, 'x');
  for (auto _ : bench) {
    for (int k = 0; k < 10; ++k) {
      if (!WriteFileAtomically(dir + "/plain" + std::to_string(k), block)) {
        bench.SkipWithError("write failed");
      }
    }
  }
  bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations() * g_bytes_written));
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PlainSequentialWrite)->Unit(benchmark::kMillisecond);

struct NoPanel : RecorderPanel {};

// A download of the sample relay's 1000-sample recording (56 blocks) at
// 38400 baud on the simulated clock: line_use is the wire time of every
// byte sent and received divided by the time the download took.
void BM_DownloadAt38400Simulated(benchmark::State& bench) {
  double line_use = 0;
  double simulated_ms = 0;
  for (auto _ : bench) {
    testing::EngineFixture f;
    f.AddRelay(1, 2, "FEEDER PROTECTION F1", "T", 38400);
    f.state.log.SetEnabled(false);
    f.state.link.station_code = 1;
    f.state.link.device_code = 2;
    f.state.link.baud = 38400;
    RegisterCatalogue(f.handlers);
    f.Start();
    f.port->SetBaudRate(TBaudrates::br38400);
    f.state.engine.baud_ticks = BaudTicksFor(38400, false);
    NoPanel panel;
    RecorderSession session(f.state, *f.engine, f.ui, panel);
    session.work_file = TempFolder() + "/zirker.bak";
    if (!session.List()) bench.SkipWithError("no list");
    const auto sent = f.state.log.counters.bytes_sent;
    const auto received = f.state.log.counters.bytes_received;
    const int64_t start = f.clock.NowMicros();
    OutputChoice out{OutputKind::Text, session.work_file + ".txt", {}};
    if (session.Download(0, out) != DownloadOutcome::Saved) bench.SkipWithError("download failed");
    const int64_t took = f.clock.NowMicros() - start;
    const uint64_t bytes = (f.state.log.counters.bytes_sent - sent) +
                           (f.state.log.counters.bytes_received - received);
    line_use = static_cast<double>(bytes) * ByteTimeMicros(38400) / static_cast<double>(took);
    simulated_ms = static_cast<double>(took) / 1000.0;
    std::filesystem::remove_all(std::filesystem::path(session.work_file).parent_path());
  }
  bench.counters["line_use"] = line_use;
  bench.counters["simulated_ms"] = simulated_ms;
}
BENCHMARK(BM_DownloadAt38400Simulated)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace kestron
