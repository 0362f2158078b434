// Live data costs: one refresh of 1000 on-line evaluators, and decoding plus
// listing a full table of 512 digital events.

#include <benchmark/benchmark.h>

#include "events/digital_events.h"
#include "logic/formula_evaluator.h"

namespace kestron {
namespace {

void BM_EvaluateThousandOnlineEvaluators(benchmark::State& bench) {
  DeviceTypeModel model;
  // Forty online variables, V0 to V39, give the formulas their operands.
  for (int i = 0; i < 40; ++i) {
    model.online_variables.Add({"V" + std::to_string(i), type_code::kW, i * 37, 0, ""});
  }
  const char* formulas[] = {"V1*3/100+V2", "[V3-V4]*0.5", "V5&V6|V7", "!V8$3", "V9*CTprim/5"};
  const uint8_t types[] = {type_code::kR, type_code::kR, type_code::kN, type_code::kN,
                           type_code::kI};
  // The i % 5 index pairs each formula with its type, so the 1000 evaluators are 200 copies of
  // five formula and type pairs.
  for (int i = 0; i < 1000; ++i) {
    TOnLine_kiertekelo e;
    e.name = "E" + std::to_string(i);
    e.type = types[i % 5];
    e.formula = formulas[i % 5];
    e.false_code = 1;
    e.true_code = 2;
    model.online_evaluators.Add(e);
  }
  // CTprim is the name the fifth formula reads. It is held in the parameters table, not among the
  // online variables.
  TPara_valtozok ct;
  ct.name = "CTprim";
  ct.type = type_code::kW;
  ct.value = 600;
  model.parameters.Add(ct);
  const MessageCatalogue messages(2);
  for (auto _ : bench) {
    // The empty callback adds no work of its own to the timing.
    auto outcome = EvaluateAllOnline(model, messages, [] {});
    benchmark::DoNotOptimize(outcome);
  }
  bench.SetLabel("one refresh of 1000 evaluators");
}
BENCHMARK(BM_EvaluateThousandOnlineEvaluators)->Unit(benchmark::kMicrosecond);

void BM_ListFullDigitalTable(benchmark::State& bench) {
  DeviceTypeModel model;
  // Every channel's two codes, 100 and 101, refer to the two bit texts added below.
  for (size_t n = 0; n < kChannelCount; ++n) {
    model.channels[n] = {"Channel " + std::to_string(n + 1), 100, 101};
  }
  model.bit_texts.Add({kBitTextE, 100, "off"});
  model.bit_texts.Add({kBitTextE, 101, "ON"});
  const MessageCatalogue messages(2);
  DigitalEventTable table;
  table.count = kEventTableRecords;
  for (size_t i = 0; i < kEventTableRecords; ++i) {
    auto& r = table.records[i];
    r = {0x07, 0x00, 0x01, 0x42, 0x10, 0x24, 0x17, 0x05};  // ms, s, min, h, year, day, month
    // Truncation to eight bits varies the channel bytes. Record 7 gives 259, stored as 3, and 77.
    r[8] = static_cast<uint8_t>(i * 37);                   // channel bits change every record
    r[9] = static_cast<uint8_t>(i * 11);
  }
  for (auto _ : bench) {
    // Clearing first keeps only one listing's lines, so the counter below reports a single table.
    table.lines.clear();
    ListDigitalEvents(table, model, messages);
    benchmark::DoNotOptimize(table.lines.data());
  }
  bench.counters["lines"] = static_cast<double>(table.lines.size());
}
BENCHMARK(BM_ListFullDigitalTable)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestron
