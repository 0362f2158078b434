#pragma once
// Devices found by a device scan (or, off-line, the description files).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kestron {

struct DeviceListEntry {
  std::string name;       // at most 40 characters
  std::string type_name;  // at most 10 characters: base name of the description files
  uint8_t device_code = 0;
  uint16_t baud = 0;  // the speed at which the device answered
  uint8_t comp_level = 0;
};

class DeviceList {
 public:
  static constexpr size_t kCapacity = 600;

  // Adds an entry and its display line; false when the list is full.
  bool Add(DeviceListEntry entry, std::string display_line);
  void Clear();
  size_t Count() const { return entries_.size(); }
  const std::vector<DeviceListEntry>& Entries() const { return entries_; }
  const std::vector<std::string>& DisplayLines() const { return lines_; }

 private:
  std::vector<DeviceListEntry> entries_;
  std::vector<std::string> lines_;
};

// The processor version text of a compatibility level: "<=I99", ">=I01" or "unkn.".
std::string CompLevelText(uint8_t comp_level);

}  // namespace kestron
