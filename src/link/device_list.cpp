/*
 * Keeps the scan's entries and their display lines in two parallel vectors: index i of one matches
 * index i of the other, because Add appends to both or to neither.
 */
#include "link/device_list.h"

namespace kestron {

bool DeviceList::Add(DeviceListEntry entry, std::string display_line) {
  if (entries_.size() >= kCapacity) return false;
  // Overlong names are cut rather than rejected.
  if (entry.name.size() > 40) entry.name.resize(40);
  if (entry.type_name.size() > 10) entry.type_name.resize(10);
  entries_.push_back(std::move(entry));
  lines_.push_back(std::move(display_line));
  return true;
}

void DeviceList::Clear() {
  entries_.clear();
  lines_.clear();
}

std::string CompLevelText(uint8_t comp_level) {
  switch (comp_level) {
    case 0:
      return "<=I99";
    case 1:
      return ">=I01";
    default:
      return "unkn.";
  }
}

}  // namespace kestron
