#include "sim/relay_parameters.h"

#include "device/parameter_block.h"
#include "sim/relay_description.h"

namespace kestron::sim {

std::optional<std::vector<uint8_t>> DefaultParameterBlock(const DeviceTypeModel& model) {
  ParameterBlock block;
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
