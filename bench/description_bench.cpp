// Loading device descriptions: the largest sample of the library, and a
// generated description of the full 65000 bytes per file.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "device/description_loader.h"
#include "device/description_text.h"

namespace kestron {
namespace {

std::string LargestSample() {
  std::string best;
  uintmax_t best_size = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(KESTRON_DEVICES_DIR, error)) {
    if (entry.path().extension() != ".BLK") continue;
    const auto size = entry.file_size(error);
    // Strict comparison keeps the first of equally large files in the iterator's order.
    if (size > best_size) {
      best_size = size;
      best = entry.path().string();
    }
  }
  // The loader takes the base name, so the four-character ".BLK" extension is cut off.
  return best.empty() ? best : best.substr(0, best.size() - 4);
}

void BM_LoadLargestSample(benchmark::State& bench) {
  const std::string base = LargestSample();
  if (base.empty()) {
    bench.SkipWithError("no coded description in the device library");
    return;
  }
  DeviceTypeModel model;
  const MessageCatalogue messages(2);
  for (auto _ : bench) {
    if (!LoadDescription(model, base, true, messages).Ok()) bench.SkipWithError("load failed");
  }
  bench.SetLabel(std::filesystem::path(base).filename().string() + " coded");
}
BENCHMARK(BM_LoadLargestSample)->Unit(benchmark::kMicrosecond);

// Screens full of fields and a block file full of parameters, each just
// under the size limit.
std::pair<std::string, std::string> GeneratedDescription() {
  std::string screens;
  std::string definitions;
  int field = 0;
  int row = 0;
  // Each field adds one screen line and one definition line, and every 25 fields the definitions
  // are appended to the screens under a "*" line. Field 7 gives "Setting 7 ....... #F7   unit" and
  // "#F7 P7 6 2". The #F names repeat after 1000 fields.
  while (screens.size() + definitions.size() < kMaxDescriptionBytes - 200) {
    screens += "Setting " + std::to_string(field) + " ....... #F" + std::to_string(field % 1000) +
               "   unit\r\n";
    definitions += "#F" + std::to_string(field % 1000) + " P" + std::to_string(field % 900) +
                   " 6 2\r\n";
    ++field;
    if (++row == 25) {
      screens += definitions + "*\r\n";
      definitions.clear();
      row = 0;
    }
  }
  // Definitions left over from a last group of fewer than 25 follow a final "*" line.
  screens += "*\r\n" + definitions + "%\r\n%\r\n%\r\n";
  std::string blocks;
  int p = 0;
  while (blocks.size() < kMaxDescriptionBytes - 100) {
    // One record per parameter, P0, P1 and so on, each with the same fixed lines after its name.
    blocks += "P" + std::to_string(p++) + "\r\nW\r\n0\r\n$FFFF\r\n1\r\n*\r\n";
  }
  blocks += "%\r\n%\r\n%\r\n%\r\n%\r\n%\r\n";
  return {screens, blocks};
}

void BM_LoadGeneratedFullSize(benchmark::State& bench) {
  const auto [screens, blocks] = GeneratedDescription();
  DeviceTypeModel model;
  const MessageCatalogue messages(2);
  for (auto _ : bench) {
    auto result = LoadDescriptionFromBytes(model, {screens.begin(), screens.end()}, "gen.GRA",
                                           {blocks.begin(), blocks.end()}, "gen.BLA", false,
                                           messages);
    // Keeps the unused result from being optimised away, so the load is really timed.
    benchmark::DoNotOptimize(result);
  }
  bench.counters["screen_bytes"] = static_cast<double>(screens.size());
  bench.counters["block_bytes"] = static_cast<double>(blocks.size());
}
BENCHMARK(BM_LoadGeneratedFullSize)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestron
