#pragma once
// The process-wide state: one object created at start, passed by reference
// to everything that needs it, and replaced in parts, never reallocated.

#include <optional>
#include <array>
#include <cstdint>
#include <string>

#include "app/access_log.h"
#include "app/desktop_session.h"
#include "app/messages.h"
#include "device/device_model.h"
#include "device/parameter_block.h"
#include "events/event_tables.h"
#include "link/device_list.h"
#include "link/device_session.h"
#include "link/frame.h"
#include "link/maintenance_state.h"
#include "link/protocol_log.h"
#include "operation/online_data.h"
#include "operation/time_handling.h"

namespace kestron {

// Where and how the link talks to the devices.
struct LinkSettings {
  uint8_t station_code = 0;
  uint8_t device_code = 0;  // the device currently addressed
  uint8_t device_from = 0;  // range of a device scan
  uint8_t device_to = 10;
  int port_number = 1;  // 1-10: COM1-COM10; 0: the remote server
  uint32_t baud = 9600;
  bool auto_baud = false;       // automatic speed search
  uint32_t extra_delay = 0;     // extra idle ticks before an answer counts as ended
  uint8_t extra_break_time = 0;  // ms added to the pause after the break
  bool loop_mode = false;       // fibre optic loop: every sent byte comes back first
  std::string dcom_computer;    // computer of the remote server; empty = this one
};

inline constexpr size_t kRxBufferSize = 8192;
inline constexpr size_t kRxOverflowLimit = 8000;

// The command engine's variables (one engine exists at a time).
struct EngineVars {
  uint8_t comm_state = 0;   // current job, 0 = idle
  uint8_t pending_job = 0;  // taken when comm_state is 0
  uint8_t job_request = 0;  // placed by main-window actions, handed over by the main timer
  uint8_t send_phase = 0;   // 1-4 while a request frame goes out
  uint8_t awaited_code = 0;
  std::array<uint8_t, 4> tx_frame{};
  std::array<uint8_t, kRxBufferSize> rx_buffer{};
  uint16_t rx_count = 0;
  uint16_t tick_limit = 0;
  uint16_t idle_ticks = 0;
  uint16_t last_in_count = 0;
  uint16_t cool_down = 0;
  uint32_t scan_code = 0;
  uint16_t baud_ticks = 1;
  uint8_t comp_level = 0;
  bool port_open = false;
  // Why the job taken last failed: the monitor line of the check that
  // rejected its answer; empty while it has not failed.
  std::string failure;
  // The port went away under the engine (unplugged adapter, closed line):
  // the engine closed it and stopped; a new engine is needed to go on.
  bool port_lost = false;
  // A window waits to take the port over (software information, documents).
  bool port_wanted = false;
};

// Progress of a device scan, shown by the device selection window.
struct ScanProgress {
  int maximum = 0;
  int position = 0;
};

// The last identification answer taken by "check device".
struct Identification {
  std::string name;
  std::string type_name;
  uint8_t comp_level = 0;
};

// Menu items whose state the link changes.
struct MenuState {
  bool download_enabled = true;
  bool comm_params_dialog_open = false;
  // The main window is to pause communication (close the port) at its next
  // look at the menus.
  bool pause_communication_requested = false;
};

// Where the values of the parameter window came from.
enum class ParamState { Empty, FromDevice, FromFile, Modified };

struct ProgramState {
  MessageCatalogue messages;
  DeviceTypeModel device;
  LinkSettings link;
  EngineVars engine;
  ProtocolLog log;
  DeviceList device_list;
  ScanProgress scan_progress;
  Identification identified;
  BlockLengths block_lengths;
  MenuState menus;
  AccessLog access_log;
  // The router line the last switch chose: channel << 8 | key.
  std::optional<uint16_t> router_channel;
  // Codes given on the command line; 256 = not given.
  uint16_t command_line_station = 256;
  uint16_t command_line_device = 256;
  // The parameter block as last received or encoded, and the copy sent in a
  // download (the device's echo is compared with it).
  ParameterBlock parameter_block;
  ParameterBlock sent_block;
  ParamState param_state = ParamState::Empty;
  // The first parameter-set query after a load is still to be made.
  bool first_param_set_query_due = false;
  // Parameter sets, one-by-one events, the control to issue.
  DeviceSession session;
  // A fatal error asked the main window to close (the normal close follows).
  bool close_requested = false;
  // Length of the last communication parameter text sent (its acknowledgement
  // is that long plus 3 in loop mode).
  uint16_t comm_text_length = 0;
  // Password, rename and communication parameter inputs and results.
  MaintenanceState maintenance;
  TimeSettings time;  // time to send and the device time shown
  EventTables events;  // evaluated and digital events as received or loaded
  OnlineState online;  // the last on-line block and its freshness
  DesktopSession desktop;  // the selected type and the desktop program's modes
};

}  // namespace kestron
