#pragma once
// What one simulated relay keeps between requests: its parameter sets,
// clock, password, name and the rest that the functions read and change.

#include <array>
#include <cstdint>
#include <ctime>
#include <deque>
#include <string>
#include <vector>

#include "sim/sim_event_log.h"
#include "sim/sim_relay_config.h"

namespace kestron::sim {

struct SimDevice {
  SimRelayConfig config;

  std::vector<std::vector<uint8_t>> parameter_sets;  // one block per set
  size_t active_set = 0;

  // The device clock: seconds added to the host's clock (set by time frames).
  int64_t clock_offset_s = 0;
  uint16_t clock_millis = 0;

  std::array<uint8_t, 2> password{};  // 0, 0: no password
  uint32_t counters_cleared = 0;
  uint32_t evaluated_events_cleared = 0;
  uint32_t digital_events_cleared = 0;
  uint32_t resets = 0;
  std::string comm_parameters = "9600,8N2,IEC:OFF";  // the device's communication text
  bool restarted = false;
  bool upload_mode = false;

  // The on-line block it answers function 0 with; empty: no on-line data.
  std::vector<uint8_t> online_block;

  // One-by-one digital events still to give (19 data bytes each: status and record).
  std::deque<std::vector<uint8_t>> pending_events;
  SimEventLog event_log = SampleEventLog();  // events given in blocks
  // Controls received: the four table bytes of each command frame.
  std::vector<std::array<uint8_t, 4>> controls;
  // The status byte a command frame is answered with (0xFF unknown, 0 forbidden).
  uint8_t control_verdict = 0x01;

  // Memory the program reads in blocks: page -> 64 KiB image (created on demand).
  std::vector<std::pair<uint16_t, std::vector<uint8_t>>> memory;
  std::vector<uint8_t>& Page(uint16_t page);
};

}  // namespace kestron::sim
