#pragma once
// The disturbance recorder of a simulated relay: its channels and the
// recordings it keeps, made from synthetic fault waveforms (50 Hz currents
// and voltages, a fault at the trigger, a trip and the breaker opening).

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace kestron::sim {

struct SimAnalogChannel {
  std::string name;
  std::string unit;
  uint16_t numerator = 1;
  uint16_t denominator = 1;
  int16_t offset = 0;
};

struct SimRecording {
  uint8_t flags = 0;  // bit 0 acknowledged, bit 2 partly overwritten
  std::array<uint8_t, 8> stamp{};
  uint16_t rate = 1000;
  uint16_t pretrigger = 0;
  uint16_t ring = 0;
  uint32_t samples = 0;
  std::vector<uint8_t> data;  // the samples as the relay sends them
};

struct SimRecorder {
  bool present = true;
  bool updated = false;  // the list answer's "record updated" bit
  std::vector<SimAnalogChannel> analog;
  std::vector<std::string> digital;
  std::vector<SimRecording> recordings;
  // The recording the last selection named (index), -1 for none.
  int selected = -1;
  uint32_t blocks_served = 0;       // since the last selection
  std::set<uint32_t> failed_blocks;  // blocks already answered badly once
};

// Six analog channels (three currents in A, three voltages in kV), eight
// digital channels, and three recordings: an acknowledged one, a new one
// and a partly overwritten one.
SimRecorder SampleRecorder();

// One recording of the sample recorder's channels: a phase-to-earth fault on
// phase 1 at the trigger, a trip at trip_ms and the breaker open at open_ms.
SimRecording FaultRecording(const SimRecorder& recorder, const std::array<uint8_t, 8>& stamp,
                            uint16_t rate, uint16_t pretrigger, uint16_t ring, uint32_t samples,
                            int trip_ms, int open_ms);

// The data of the configuration answer ("A").
std::vector<uint8_t> RecorderConfigData(const SimRecorder& recorder);

}  // namespace kestron::sim
