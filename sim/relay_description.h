#pragma once
// A simulated relay set up from its device description: the relay keeps the
// loaded description and shapes its on-line block, its event records and
// the controls it knows after it.

#include <memory>
#include <string>

#include "device/device_model.h"
#include "sim/feeder_measurements.h"
#include "sim/sim_device.h"

namespace kestron::sim {

// Loads devices_dir/type_name, the coded pair first, else the plain pair;
// null when neither loads. source names the files used.
std::shared_ptr<DeviceTypeModel> LoadRelayDescription(const std::string& devices_dir,
                                                      const std::string& type_name,
                                                      std::string* source = nullptr);

// Gives the relay its description: an on-line block of the description's
// length, and evaluated records in its event layout (three earlier faults
// in place of the plain sample records) when that layout fits a record of
// 1..64 bytes.
void SetUpFromDescription(SimDevice& device, std::shared_ptr<DeviceTypeModel> description);

// The ratings the relay's active parameter set gives (the defaults without
// a description). Reads the set into the description's parameter values.
RelayRatings ReadRatings(SimDevice& device);

}  // namespace kestron::sim
