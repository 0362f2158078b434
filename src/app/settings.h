#pragma once
// The program's persistent settings: every value with its default, loaded
// from and saved to the registry-shaped store in a fixed order.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/reg_store.h"
#include "link/port_map.h"

namespace kestron {

inline constexpr std::string_view kMainKey =
    "HKEY_CURRENT_USER\\software\\Kestron for Windows 32 bit";
inline constexpr std::string_view kWindowsKey =
    "HKEY_CURRENT_USER\\software\\Kestron for Windows 32 bit\\Windows";
// The serial ports of this machine: value name = device path, data = "COMn".
inline constexpr std::string_view kSerialCommKey =
    "HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM";

// Weighted character sum of "KESTRON" (K x 1 + E x 2 + ...).
inline constexpr uint16_t kDefaultServicePassword = 2228;

struct Settings {
  unsigned language = 2;
  int com_port = 1;  // 0: the remote server, 1-10: COMn, -1: no port selected
  bool auto_baud = false;
  uint32_t baud = 9600;
  uint8_t station_code = 0;
  uint8_t device_from = 0;
  uint8_t device_to = 10;
  std::string device_directory;
  std::string param_directory;
  std::string event_directory;
  uint32_t extra_delay = 0;
  uint16_t service_password = kDefaultServicePassword;
  std::string dcom_computer;
  std::string modem_dial = "ATDT";
  std::string modem_init = "ATZ";
  std::string modem_reset = "ATZ";
  std::string modem_hangup = "ATH";
  int32_t connection_timeout = 45;
  bool off_line = false;
  bool coded_descriptions = true;  // stored negated as "Uncoded files"
  bool fiber_optic_loop = false;
  uint8_t extra_break_time = 0;
  int32_t last_selected = -1;
  std::string morvel_directory;
  std::string felvetel_directory;

  // Results of the start-up probes.
  PortMap ports;  // the ports that exist: only these can be chosen
  std::string temp_directory;
};

// What the machine offers in place of the Windows folders and ports.
struct SettingsEnvironment {
  std::string home;
  std::string device_library;  // the installed sample device library
  std::string system_temp;     // the system's temporary folder
  // Probed in order after the system folder; the last one that exists wins.
  std::vector<std::string> temp_candidates;
  std::function<bool(const std::string&)> directory_exists;
  PortMap devices_present;

  // This machine: $HOME, $TMPDIR or /tmp, /tmp/, /var/tmp/, ~/tmp/, the
  // serial devices in /dev.
  static SettingsEnvironment FromSystem(std::string device_library);
};

// One effective value as `kestronctl settings` shows it.
struct SettingReport {
  std::string name;
  std::string value;
  std::string type;  // "integer", "string", "boolean", "date"
  std::string origin;  // "default", "stored" or "probed"
};

struct LoadResult {
  bool store_changed = false;  // defaults were written back: save the store
  std::vector<SettingReport> report;
};

// Reads the settings in the fixed order, writing the defaults back that are
// written back when missing. Bad values fall back silently.
LoadResult LoadSettings(RegStore& store, const SettingsEnvironment& env, Settings& settings);

// Writes what the program writes at close. The codes are left alone when a
// command-line connection fixed them; "Extra Delay" is never written.
void SaveSettings(RegStore& store, const Settings& settings, bool station_codes_fixed,
                  double now_day_number);

// The two folders of the disturbance recorder: read when its dialog opens
// (written back when empty), written when it closes.
LoadResult LoadRecorderFolders(RegStore& store, const SettingsEnvironment& env, Settings& settings);
void SaveRecorderFolders(RegStore& store, const Settings& settings);

// Day number of a time (days since 30 December 1899, as the "Last Run" value keeps it).
double DayNumberFromUnixTime(double unix_seconds);

// The temporary folder: the system's, replaced by each candidate that exists.
std::string ProbeTempDirectory(const SettingsEnvironment& env);

// The ports of this machine: the store's serial-port key first, then the
// serial devices present in the COM numbers still free.
PortMap ProbeSerialPorts(const RegStore& store, const PortMap& devices_present);

}  // namespace kestron
