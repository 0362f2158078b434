/*
 * Connects a loaded device description to a simulated relay. LoadRelayDescription tries the coded
 * file pair before the plain one. SetUpFromDescription sizes the on-line block and seeds evaluated
 * records from the description's tables. ReadRatings decodes the active parameter set into the
 * description, then picks rating parameters out of it.
 */
#include "sim/relay_description.h"

#include <utility>

#include "app/messages.h"
#include "device/block_lengths.h"
#include "device/description_loader.h"
#include "device/parameter_block.h"
#include "sim/live_events.h"
#include "sim/record_packing.h"
#include "sim/relay_clock.h"

namespace kestron::sim {
namespace {

// The value of a parameter the description declares, when it is above 0.
std::optional<double> Positive(const DeviceTypeModel& model, std::string_view name) {
  const int index = model.FindParameter(name);
  // A parameter the description lacks, or one set to 0 or below, leaves the caller's default in
  // place.
  if (index < 0) return std::nullopt;
  const int32_t value = model.parameters[static_cast<size_t>(index)].value;
  if (value <= 0) return std::nullopt;
  return value;
}

}  // namespace

std::shared_ptr<DeviceTypeModel> LoadRelayDescription(const std::string& devices_dir,
                                                      const std::string& type_name,
                                                      std::string* source) {
  const std::string base = devices_dir + "/" + type_name;
  const MessageCatalogue messages(2);
  auto model = std::make_shared<DeviceTypeModel>();
  for (bool coded : {true, false}) {
    // Both attempts load into the same model object; the first pair that loads wins, and source
    // names it.
    if (!LoadDescription(*model, base, coded, messages).Ok()) continue;
    if (source) *source = base + (coded ? ".GRF/.BLK" : ".GRA/.BLA");
    return model;
  }
  return nullptr;
}

RelayRatings ReadRatings(SimDevice& device) {
  RelayRatings ratings;
  if (!device.description || device.active_set >= device.parameter_sets.size()) return ratings;
  DeviceTypeModel& model = *device.description;
  // Decoding writes into the shared description, so every holder of this pointer sees the active
  // set's values afterwards.
  DecodeParameters(model, device.parameter_sets[device.active_set]);
  // The motor relay states its full-load current in % of the CT's rating.
  ratings.full_load = Positive(model, "MotorFLC").value_or(ratings.full_load);
  ratings.vt_secondary = Positive(model, "VTsec").value_or(ratings.vt_secondary);
  ratings.ct_primary = Positive(model, "CTprim").value_or(ratings.ct_primary);
  ratings.vt_primary = Positive(model, "VTprim").value_or(ratings.vt_primary);
  return ratings;
}

void SetUpFromDescription(SimDevice& device, std::shared_ptr<DeviceTypeModel> description) {
  device.description = std::move(description);
  if (!device.description) return;
  device.online_block.assign(OnlineBlockLength(*device.description), 0);

  const size_t length = EventRecordLength(device.description->event_variables);
  // A layout of 0 bytes, or one over the limit, leaves the event log untouched.
  if (length == 0 || length > kEvaluatedRecordLimit) return;
  auto& log = device.event_log;
  log.evaluated_length = static_cast<uint16_t>(length);
  log.evaluated.clear();
  log.evaluated_acknowledged = 0;
  log.last_record_number = 0;
  // Faults of the last three days.
  const int64_t now = RelayClockMillis(device);
  for (int64_t days = 3; days >= 1; --days) {
    // Adds records oldest first, at 3, 2 and 1 days back. Each is also set back by a further days
    // × 4321357 ms, so the three fall at different times of day.
    AppendEvaluated(log, NextEvaluatedRecord(device, now - days * 86400000 - days * 4321357));
  }
}

}  // namespace kestron::sim
