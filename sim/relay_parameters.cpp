#include "sim/relay_parameters.h"

#include <memory>

#include "device/block_lengths.h"
#include "device/description_loader.h"
#include "device/parameter_block.h"

namespace kestron::sim {

std::optional<std::vector<uint8_t>> DefaultParameterBlock(const std::string& devices_dir,
                                                          const std::string& type_name,
                                                          std::string* source) {
  const std::string base = devices_dir + "/" + type_name;
  const MessageCatalogue messages(2);
  auto model = std::make_unique<DeviceTypeModel>();
  for (bool coded : {true, false}) {
    if (!LoadDescription(*model, base, coded, messages).Ok()) continue;
    ParameterBlock block;
    if (!EncodeParameters(*model, block)) return std::nullopt;
    if (source) *source = base + (coded ? ".GRF/.BLK" : ".GRA/.BLA");
    const auto view = block.View();
    return std::vector<uint8_t>(view.begin(), view.end());
  }
  return std::nullopt;
}

std::optional<size_t> OnlineBlockSize(const std::string& devices_dir, const std::string& type_name) {
  const MessageCatalogue messages(2);
  auto model = std::make_unique<DeviceTypeModel>();
  for (bool coded : {true, false}) {
    if (LoadDescription(*model, devices_dir + "/" + type_name, coded, messages).Ok()) {
      return OnlineBlockLength(*model);
    }
  }
  return std::nullopt;
}

}  // namespace kestron::sim
