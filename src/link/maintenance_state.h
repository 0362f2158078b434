#pragma once
// What the maintenance functions (password, rename, communication
// parameters) take from the windows and give back to them, and the state of
// the device password gate for this run.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kestron {

// A device's communication parameter text holds 1 to 50 bytes.
inline constexpr size_t kCommTextMaxLength = 50;
// A device name on the wire: padded with spaces to this length.
inline constexpr size_t kDeviceNameLength = 40;

// Whether device_password holds what the device has. Only a password that
// was read lets a protected operation go ahead: a lost or damaged answer
// must not pass for "no password".
enum class PasswordRead : uint8_t { NotYet, Read, Failed };

struct MaintenanceState {
  // The device password as read by function 14 (job 26): first and second
  // byte; 0, 0 means the device has none.
  std::array<uint8_t, 2> device_password{};
  PasswordRead password_read = PasswordRead::NotYet;

  // Inputs of the windows: the password that job 27 sets and the name that
  // job 21 gives the device.
  std::array<uint8_t, 2> new_password{};
  std::string new_name;

  // Communication parameter text: as the device last gave it (function 21;
  // comm_text_updates counts the good answers so the dialog sees a new one),
  // and the text the dialog wants sent with function 22.
  std::vector<uint8_t> comm_text;
  uint32_t comm_text_updates = 0;
  std::vector<uint8_t> comm_text_to_send;

  // The protocol monitor's "Close com port after execute": after the device
  // entered the software upload mode, communication is paused.
  bool close_port_after_upload = true;

  // The device password gate: given once per run; the service mode lifts it.
  bool password_given = false;
  bool service_mode = false;

  // Status bar panels 1 ("Device: " + name after a rename) and 2
  // ("Password entered" or "Service mode"); empty shows nothing.
  std::string device_panel;
  std::string password_panel;
};

}  // namespace kestron
