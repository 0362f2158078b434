/*
 * Tests the simulated relay's on-line data as the program reads and evaluates it. The block must
 * have the length the description gives, and the values must stay within bounds for the default
 * settings while still moving over time. State fields must show the expected texts, and the values
 * must follow changed CT and VT settings. The same clock moment must give identical blocks, and a
 * description without on-line variables must give an empty block.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "device/block_lengths.h"
#include "device/parameter_block.h"
#include "live_relay_fixture.h"
#include "operation/online_data.h"

namespace kestron {
namespace {

using testing::LiveRelaySetup;

// An inclusive range that a shown value must stay within at every sample.
struct Bound {
  const char* name;
  double low;
  double high;
};

struct Expected {
  const char* type;
  size_t block_length;
  std::vector<Bound> bounds;                 // the first one must move
  std::map<std::string, std::string> texts;  // state fields as the screen shows them
};

// With the description's default settings: In-based currents, a 100 V
// secondary on a 0.1 kV primary, a motor full-load current of 20 % of In.
const Expected kRelays[] = {
    {"KFP11",
     64,
     {{"IaIn", 0.8, 1.1},
      {"IbIn", 0.8, 1.1},
      {"IcIn", 0.8, 1.1},
      {"IoIn", 0.0, 0.05},
      {"FreqHz", 49.95, 50.05},
      {"UabkV", 0.098, 0.102},
      {"UbckV", 0.098, 0.102},
      {"UcakV", 0.098, 0.102},
      {"PFR", 0.85, 0.96},
      {"ThLev", 0, 100},
      {"TempC", 20, 60}},
     {{"RdyS", "READY"}, {"CBPos", "CLOSED"}, {"CBBad", ""}, {"WdS", "OK"}, {"SelfChk", "OK"}}},
    {"KMP41",
     19,
     {{"IaFLC", 0.8, 1.1},
      {"IbFLC", 0.8, 1.1},
      {"IcFLC", 0.8, 1.1},
      {"ThLev", 0, 100},
      {"UnbPct", 0, 10}},
     {{"RunS", "RUNNING"}, {"TripS", ""}, {"InhibitN", ""}}},
};

// Strips leading and trailing spaces; an all-space text becomes empty.
std::string Trimmed(std::string text) {
  text.erase(0, text.find_first_not_of(' '));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The on-line screen's texts by field name.
std::map<std::string, std::string> FieldTexts(DeviceTypeModel& model) {
  const OnlineFieldTexts texts = RefreshOnlineFields(model, false);
  std::map<std::string, std::string> out;
  for (size_t i = 0; i < texts.texts.size(); ++i) {
    // Fields without a text are left out, and each kept text is keyed by its field's variable
    // name.
    if (texts.texts[i]) out[model.online_fields[i].variable] = Trimmed(*texts.texts[i]);
  }
  return out;
}

TEST(SimLiveOnline, TheBlockFitsTheDescriptionAndShowsAFeederThatMoves) {
  for (const Expected& relay : kRelays) {
    SCOPED_TRACE(relay.type);
    LiveRelaySetup f(relay.type);
    EXPECT_EQ(OnlineBlockLength(f.state.device), relay.block_length);
    std::set<double> first_values;
    std::set<std::vector<uint8_t>> blocks;
    std::map<std::string, std::set<int32_t>> bits;
    constexpr int kSamples = 40;
    for (int sample = 0; sample < kSamples; ++sample) {
      // Wait takes seconds, so the 40 samples span 40 × 47 = 1880 s of the manual clock.
      f.Wait(47);
      ASSERT_TRUE(f.RunJob(job::kOnlineData));
      // A block of another length would have stopped the program with a message.
      ASSERT_TRUE(f.ui.messages.empty()) << f.ui.Texts().front();
      ASSERT_FALSE(f.state.close_requested);
      ASSERT_EQ(f.state.online.block.size(), relay.block_length);
      blocks.insert(f.state.online.block);
      for (const Bound& b : relay.bounds) {
        const double shown = f.Online(b.name);
        EXPECT_GE(shown, b.low) << b.name << " at sample " << sample;
        EXPECT_LE(shown, b.high) << b.name << " at sample " << sample;
      }
      first_values.insert(f.Online(relay.bounds.front().name));
      const auto texts = FieldTexts(f.state.device);
      for (const auto& [name, text] : relay.texts) EXPECT_EQ(texts.at(name), text) << name;
      for (const auto& v : f.state.device.online_variables) {
        // Each variable of type N collects its distinct values; a bit that showed exactly two of
        // them counts as toggled below.
        if (v.type == type_code::kN) bits[v.name].insert(v.value);
      }
    }
    EXPECT_GE(first_values.size(), 4u) << relay.bounds.front().name << " hardly moves";
    // At least 20 of the 40 sampled blocks must differ from one another.
    EXPECT_GE(blocks.size(), kSamples / 2u);
    const size_t toggled = std::count_if(
        bits.begin(), bits.end(), [](const auto& entry) { return entry.second.size() == 2; });
    EXPECT_GE(toggled, 2u) << "state bits do not toggle";
  }
}

TEST(SimLiveOnline, VoltageCurrentAndPowerFollowTheRelaysSettings) {
  LiveRelaySetup f("KFP11");
  // 400 A CTs and a 20 kV VT, in the program and in the relay's active set.
  for (auto& p : f.state.device.parameters) {
    if (p.name == "CTprim") p.value = 400;
    if (p.name == "VTprim") p.value = 200;
  }
  ParameterBlock block;
  ASSERT_TRUE(EncodeParameters(f.state.device, block));
  // The same encoded block becomes the relay's parameter set 0, so the relay and the program work
  // from equal settings.
  f.Relay().parameter_sets[0].assign(block.View().begin(), block.View().end());

  for (int sample = 0; sample < 5; ++sample) {
    f.Wait(113);
    ASSERT_TRUE(f.RunJob(job::kOnlineData));
    const double kv = f.Online("UabkV");
    EXPECT_NEAR(kv, 20, 0.4);
    // The current in amperes is the In-based value times the 400 A primary, within 2 A.
    EXPECT_NEAR(f.Online("IaA"), 400 * f.Online("IaIn"), 2);
    const double amps = 400 * f.Online("IavgIn");
    // Three-phase power is √3·U·I·PF in kW from kV and A. For example, 20 kV, 400 A and a factor
    // of 0.9 give about 12 470 kW, and the check allows 2 %.
    const double kw = std::sqrt(3.0) * kv * amps * f.Online("PFR");
    EXPECT_NEAR(f.Online("PkW"), kw, 0.02 * kw) << "sample " << sample;
  }
}

TEST(SimLiveOnline, TheSameMomentGivesTheSameBlock) {
  LiveRelaySetup a("KFP11");
  LiveRelaySetup b("KFP11");
  // Two fixtures built alike and moved to the same clock time must yield equal blocks.
  a.Wait(1234.5);
  b.Wait(1234.5);
  ASSERT_TRUE(a.RunJob(job::kOnlineData));
  ASSERT_TRUE(b.RunJob(job::kOnlineData));
  EXPECT_EQ(a.state.online.block, b.state.online.block);
}

TEST(SimLiveOnline, ADescriptionWithoutOnlineVariablesGivesAnEmptyBlock) {
  testing::EngineFixture f;
  f.AddRelay(1, 2, "R", "T");
  // An empty type model gives the relay no on-line variables.
  sim::SetUpFromDescription(*f.bus.Device(1, 2), std::make_shared<DeviceTypeModel>());
  f.state.link.station_code = 1;
  f.state.link.device_code = 2;
  RegisterCatalogue(f.handlers);
  f.Start();
  ASSERT_TRUE(f.RunJob(job::kOnlineData));
  ASSERT_TRUE(f.RunJob(job::kOnlineData));
  EXPECT_TRUE(f.LogHas("< Zero On-Line block length"));
  EXPECT_TRUE(f.bus.Device(1, 2)->online_block.empty());
}

}  // namespace
}  // namespace kestron
