#pragma once
// The program and one simulated relay (station 1, device 2) that both know a
// sample description: the relay plays it, the program decodes and evaluates
// what it sends, all on the manual clock.

#include <gtest/gtest.h>

#include <string>

#include "app/settings_file.h"
#include "device/device_type.h"
#include "link/catalogue.h"
#include "sim/relay_description.h"
#include "sim/relay_parameters.h"
#include "support/engine_fixture.h"

namespace kestron::testing {

struct LiveRelaySetup : EngineFixture {
  explicit LiveRelaySetup(const std::string& type) {
    const std::string base = DefaultDeviceLibrary() + "/" + type;
    EXPECT_EQ(LoadDeviceType(state, ui, base, false), LoadOutcome::Loaded) << type;
    auto description = sim::LoadRelayDescription(DefaultDeviceLibrary(), type);
    EXPECT_NE(description, nullptr) << type;
    std::vector<uint8_t> parameters;
    if (description) parameters = sim::DefaultParameterBlock(*description).value_or(parameters);
    AddRelay(1, 2, "LIVE RELAY", type, 9600, 1, parameters);
    sim::SetUpFromDescription(Relay(), std::move(description));
    state.link.station_code = 1;
    state.link.device_code = 2;
    RegisterCatalogue(handlers);
    Start();
  }

  sim::SimDevice& Relay() { return *bus.Device(1, 2); }

  // Moves the clock on by whole seconds.
  void Wait(double seconds) { clock.Advance(static_cast<int64_t>(seconds * 1e6)); }

  // A shown value: the real result of an "R" evaluator, else the integer one.
  double Shown(const FixedTable<TOnLine_kiertekelo, 1000>& evaluators,
               const std::string& name) const {
    for (const auto& e : evaluators) {
      if (e.name == name) return e.type == type_code::kR ? e.real : e.value;
    }
    ADD_FAILURE() << "no evaluator " << name;
    return 0;
  }
  double Online(const std::string& name) const {
    return Shown(state.device.online_evaluators, name);
  }
  double Event(const std::string& name) const { return Shown(state.device.event_evaluators, name); }
};

}  // namespace kestron::testing
