// Any bytes as a router.dat file.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "link/router_table.h"

// Every parsed entry must have a name no wider than kRouterNameWidth, and building a switch frame
// from the value of each entry must not crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto table =
      kestron::ParseRouterTable(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const auto& entry : table.entries) {
    if (entry.name.size() > kestron::kRouterNameWidth) __builtin_trap();
    kestron::RouterSwitchFrame(entry.value);
  }
  return 0;
}
