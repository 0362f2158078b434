/*
 * Builds the parameter block a simulated relay starts with. A copy of the description gets the
 * feeder ratings where its limits allow, the factory equations are set on it, and the result is
 * encoded. The path-based overload loads a description and hands it to the first overload.
 */
#include "sim/relay_parameters.h"

#include "device/parameter_block.h"
#include "sim/feeder_equations.h"
#include "sim/relay_description.h"

namespace kestron::sim {

namespace {

// Ratings a simulated relay leaves the factory with (the description's lowest
// values would read 1 A and 0.1 kV): a 400 A feeder on a 20 kV bar.
struct FactorySetting {
  const char* name;
  int32_t value;
};
constexpr FactorySetting kFeederSettings[] = {{"CTprim", 400}, {"IoCTprim", 100}, {"VTprim", 200}};

}  // namespace

std::optional<std::vector<uint8_t>> DefaultParameterBlock(const DeviceTypeModel& description) {
  DeviceTypeModel model = description;
  for (const FactorySetting& setting : kFeederSettings) {
    const int index = model.FindParameter(setting.name);
    if (index < 0) continue;
    TPara_valtozok& p = model.parameters[static_cast<size_t>(index)];
    // A rating outside the parameter's minimum..maximum, or a name the description lacks, leaves
    // the description's own value.
    if (setting.value >= p.minimum && setting.value <= p.maximum) p.value = setting.value;
  }
  SetFactoryEquations(model);
  ParameterBlock block;
  // A failed encoding yields nullopt rather than a partial block.
  if (!EncodeParameters(model, block)) return std::nullopt;
  const auto view = block.View();
  return std::vector<uint8_t>(view.begin(), view.end());
}

std::optional<std::vector<uint8_t>> DefaultParameterBlock(const std::string& devices_dir,
                                                          const std::string& type_name,
                                                          std::string* source) {
  const auto model = LoadRelayDescription(devices_dir, type_name, source);
  if (!model) return std::nullopt;
  return DefaultParameterBlock(*model);
}

}  // namespace kestron::sim
