#pragma once
// What one simulated relay keeps between requests: its parameter sets,
// clock, password, name and the rest that the functions read and change.

#include <array>
#include <cstdint>
#include <ctime>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/recorder_store.h"
#include "sim/sim_event_log.h"
#include "sim/sim_relay_config.h"

namespace kestron {
struct DeviceTypeModel;
}

namespace kestron::sim {

struct SimDevice {
  SimRelayConfig config;

  // The description the relay was set up from (null: none). Its on-line
  // variables shape the on-line block, its event variables the records of
  // new events, its controls are the codes the relay knows. Its parameter
  // values are overwritten with the active set's whenever the relay reads them.
  std::shared_ptr<DeviceTypeModel> description;
  // The bus clock when the relay was added: its measurements and its new
  // events follow the time since.
  int64_t started_us = 0;
  // A new evaluated record and digital snapshot every period (0: never);
  // periods_served counts the periods whose events were made.
  int64_t event_period_us = 0;
  uint64_t periods_served = 0;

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
  std::string comm_parameters;  // the device's communication text (CommParameterText)
  bool restarted = false;
  bool upload_mode = false;

  // The on-line block it answers function 0 with; empty: no on-line data.
  std::vector<uint8_t> online_block;

  // One-by-one digital events still to give (19 data bytes each: status and record).
  std::deque<std::vector<uint8_t>> pending_events;
  SimEventLog event_log = SampleEventLog();  // events given in blocks
  // Controls received: the four table bytes of each command frame.
  std::vector<std::array<uint8_t, 4>> controls;
  // The status byte a command frame with a known code is answered with (0
  // forbidden). A relay with a description knows only its controls' codes and
  // answers others 0xFF (unknown); one without knows every code.
  uint8_t control_verdict = 0x01;

  // The debugger's memory window (function 80 and its set-up message) and
  // the readings given since; the firmware's variables live in page 0.
  struct DebugWindow {
    uint16_t address = 0;
    uint8_t count = 0;
    bool words = false;
  };
  std::optional<DebugWindow> debug_window;
  uint32_t debug_readings = 0;

  // Memory the program reads in blocks: page -> 64 KiB image (created on demand).
  std::vector<std::pair<uint16_t, std::vector<uint8_t>>> memory;
  std::vector<uint8_t>& Page(uint16_t page);

  // The disturbance recorder and its recordings.
  SimRecorder recorder = SampleRecorder();
};

}  // namespace kestron::sim
