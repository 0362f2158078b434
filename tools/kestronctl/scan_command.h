#pragma once
// kestronctl's link commands: scan a station for devices, identify one.

#include <cstdint>
#include <optional>

#include "link/modem_dialer.h"
#include <string>

#include "link/port_map.h"

namespace kestron::ctl {

struct LinkOptions {
  std::string port = "COM1";  // COMn or a device path
  PortMap port_map;
  uint32_t baud = 9600;
  bool auto_baud = false;
  uint8_t station = 0;
  uint8_t device = 0;
  uint8_t from = 0;
  uint8_t to = 10;
  bool loop = false;
  uint32_t extra_delay = 0;
  uint8_t extra_break = 0;
  bool verbose = false;
  bool yes = false;
  std::optional<std::string> password;  // answer to the device password question
  std::string service_password;         // the service-mode password
  std::string time_at;                  // time set --at "YYYY-MM-DD hh:mm:ss"
  bool time_all = false;                // time set --all: every device at once
  bool scan = false;                    // the command walks a range of device codes
  std::string server;                   // --port TARVEK32: the server's HOST[:PORT]
  std::string secret_file;              // the server's shared secret, when it wants one
  std::string dial_number;              // dial this number through a modem first
  ModemStrings modem;                   // the settings' modem strings
  std::optional<uint16_t> router;       // switch the router to channel << 8 | key first

};

// Exit codes (exit_codes.h): 0 done, 1 nothing found or the device did not
// answer, 3 the port could not be opened, 5 it went away.
int RunScan(const LinkOptions& options);
int RunIdentify(const LinkOptions& options);

}  // namespace kestron::ctl
