// Any bytes as a device description, plain and coded. The input is a flag
// byte (bit 0: coded), the screen file, the separator 00 01 02 03, and the
// block file; tests/fuzz/make_seeds.sh turns the sample library into inputs.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "device/block_lengths.h"
#include "device/description_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool coded = (data[0] & 1) != 0;
  const uint8_t separator[] = {0, 1, 2, 3};
  const uint8_t* begin = data + 1;
  const uint8_t* end = data + size;
  const uint8_t* split = std::search(begin, end, separator, separator + 4);
  std::vector<uint8_t> screen(begin, split);
  std::vector<uint8_t> block;
  if (split != end) block.assign(split + 4, end);
  // The model is large: one per process, reused as the program reuses its tables.
  static kestron::DeviceTypeModel model;
  static const kestron::MessageCatalogue messages(2);
  const auto result = kestron::LoadDescriptionFromBytes(model, std::move(screen), "fuzz.GRA",
                                                        std::move(block), "fuzz.BLA", coded,
                                                        messages);
  if (result.Ok()) {
    kestron::ParameterBlockLength(model);
    kestron::OnlineBlockLength(model);
    for (const auto& field : model.parameter_fields) {
      if (field.width == 0 && field.variable.size() > 20) __builtin_trap();
    }
  }
  return 0;
}
