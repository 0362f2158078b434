/*
 * Loads and saves the program's settings through a RegStore, and probes the machine for a
 * temporary folder and serial ports. LoadSettings fills the probed values first, then reads each
 * named value in a fixed order through a Reader. The Reader returns the effective value and
 * appends one report line per value to the LoadResult. Values that are written back when missing
 * also mark the store as changed, so the caller saves it. SaveSettings and SaveRecorderFolders
 * write the values back under the same names.
 */
#include "app/settings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "link/baud.h"

namespace kestron {
namespace {

// Collects the report lines while the values are read.
class Reader {
 public:
  // Holds references only: store and result must outlive the Reader, and every read appends to
  // result.report in call order.
  Reader(RegStore& store, LoadResult& result) : store_(store), result_(result) {}

  // An integer whose default is written back when missing or of another type.
  int32_t IntegerWrittenBack(std::string_view name, int32_t fallback) {
    // ReadInteger gives nothing both for a missing value and for one of another type, so either
    // case overwrites it with the fallback and reports the line as "default".
    if (auto value = store_.ReadInteger(kMainKey, name)) return Note(name, *value, false);
    store_.WriteInteger(kMainKey, name, fallback);
    result_.store_changed = true;
    return Note(name, fallback, true);
  }
  // An integer read only when it exists.
  int32_t IntegerIfPresent(std::string_view name, int32_t fallback) {
    // Unlike IntegerWrittenBack, a missing value leaves the store untouched and store_changed
    // unset.
    if (auto value = store_.ReadInteger(kMainKey, name)) return Note(name, *value, false);
    return Note(name, fallback, true);
  }
  // A missing or non-boolean value gives the fallback without writing anything, and the line is
  // reported as "default".
  bool BoolIfPresent(std::string_view name, bool fallback) {
    const auto value = store_.ReadBool(kMainKey, name);
    Report(name, (value.value_or(fallback) ? "true" : "false"), "boolean", !value);
    return value.value_or(fallback);
  }
  // A string written back when missing (or, with when_empty, when empty).
  std::string StringWrittenBack(std::string_view name, const std::string& fallback,
                                bool when_empty) {
    auto value = store_.ReadString(kMainKey, name);
    // With when_empty false, an empty stored string is kept and reported as stored; with it true,
    // "" is replaced by the fallback and written back.
    if (value && !(when_empty && value->empty())) {
      Report(name, *value, "string", false);
      return *value;
    }
    store_.WriteString(kMainKey, name, fallback);
    result_.store_changed = true;
    Report(name, fallback, "string", true);
    return fallback;
  }
  void Report(std::string_view name, std::string value, const char* type, bool is_default) {
    result_.report.push_back(
        {std::string(name), std::move(value), type, is_default ? "default" : "stored"});
  }
  void Probed(std::string_view name, std::string value) {
    result_.report.push_back({std::string(name), std::move(value), "string", "probed"});
  }
  // Replaces the value shown for the last report line (a value used differently than stored).
  void Shown(std::string value) { result_.report.back().value = std::move(value); }

 private:
  // Shared by both integer readers so each integer line shows the value as decimal text.
  int32_t Note(std::string_view name, int32_t value, bool is_default) {
    Report(name, std::to_string(value), "integer", is_default);
    return value;
  }
  RegStore& store_;
  LoadResult& result_;
};

bool IsDirectory(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

// An empty path becomes "/", and a path already ending in '/' is returned unchanged.
std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

}  // namespace

// An unset or empty HOME becomes "/", and an unset or empty TMPDIR becomes "/tmp"; with HOME "/"
// the third candidate is "/tmp/" again.
SettingsEnvironment SettingsEnvironment::FromSystem(std::string device_library) {
  SettingsEnvironment env;
  const char* home = std::getenv("HOME");
  env.home = home && *home ? home : "/";
  env.device_library = std::move(device_library);
  const char* tmpdir = std::getenv("TMPDIR");
  env.system_temp = WithSlash(tmpdir && *tmpdir ? tmpdir : "/tmp");
  env.temp_candidates = {"/tmp/", "/var/tmp/", WithSlash(env.home) + "tmp/"};
  // IsDirectory reports false on any filesystem error instead of throwing.
  env.directory_exists = IsDirectory;
  env.devices_present = PortMap::FromDevicesPresent();
  return env;
}

std::string ProbeTempDirectory(const SettingsEnvironment& env) {
  // Every candidate is tested and a later existing one replaces an earlier one, so with /tmp/ and
  // /var/tmp/ both present the result is "/var/tmp/". With no test function set, the system folder
  // is kept.
  std::string chosen = env.system_temp;
  for (const auto& candidate : env.temp_candidates) {
    if (env.directory_exists && env.directory_exists(candidate)) chosen = candidate;
  }
  return chosen;
}

PortMap ProbeSerialPorts(const RegStore& store, const PortMap& devices_present) {
  PortMap ports;
  std::vector<std::string> used;
  // First pass: each string value of the serial-port key maps its value name, the device path, to
  // the COM number parsed from its upper-cased data. Non-string data, data ComPortNumber rejects,
  // and numbers already taken are skipped, so the first entry for a number wins.
  if (const auto* key = store.Key(kSerialCommKey)) {
    for (const auto& [device, value] : *key) {
      const auto* data = std::get_if<std::string>(&value);
      if (!data) continue;
      std::string upper = *data;
      std::transform(upper.begin(), upper.end(), upper.begin(),
                     [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
      const auto number = ComPortNumber(upper);
      if (!number || ports.Has(*number)) continue;
      ports.Set(*number, device);
      used.push_back(device);
    }
  }
  // Second pass: the devices present, in COM-number order, fill the lowest numbers still free,
  // skipping paths the key already placed. Example: the key gives /dev/ttyS0 as COM3, and the
  // devices are COM1 /dev/ttyS0 and COM2 /dev/ttyUSB0. ttyS0 is skipped and ttyUSB0 becomes COM1.
  // Once no number is free, the rest are dropped.
  int next = PortMap::kFirstPort;
  for (int n = PortMap::kFirstPort; n <= PortMap::kLastPort; ++n) {
    const auto path = devices_present.PathOf(n);
    if (!path || std::find(used.begin(), used.end(), *path) != used.end()) continue;
    while (next <= PortMap::kLastPort && ports.Has(next)) ++next;
    if (next > PortMap::kLastPort) break;
    ports.Set(next, *path);
    used.push_back(*path);
  }
  return ports;
}

LoadResult LoadSettings(RegStore& store, const SettingsEnvironment& env, Settings& s) {
  LoadResult result;
  Reader read(store, result);
  // The probes run before any value is read because the COM port check below needs s.ports.
  s.temp_directory = ProbeTempDirectory(env);
  s.ports = ProbeSerialPorts(store, env.devices_present);

  const int32_t language = read.IntegerIfPresent("Language", 2);
  // Zero or a negative stored language gives 0, and the stored value is not rewritten.
  s.language = language > 0 ? static_cast<unsigned>(language) : 0;

  // A COM port that does not exist selects the remote server; 11 and above
  // (or a negative number) select no port at all.
  const int32_t com = read.IntegerWrittenBack("ComPort", 1);
  // Example: a stored 3 with no COM3 in s.ports gives 0, and a stored 12 or -2 gives -1. The
  // report line then shows the effective choice instead of the stored number.
  if (com == 0) {
    s.com_port = 0;
  } else if (com >= 1 && com <= 10) {
    s.com_port = s.ports.Has(com) ? com : 0;
  } else {
    s.com_port = -1;
  }
  read.Shown(s.com_port == 0 ? "Tarvek32" : s.com_port < 0 ? "none" : "COM" + std::to_string(com));

  const int32_t baud = read.IntegerWrittenBack("BaudRate", 9600);
  // 0 means automatic, with 9600 kept as the fixed rate. A negative value, or one BaudFromValue
  // rejects, also gives 9600 without rewriting the store.
  s.auto_baud = baud == 0;
  s.baud = 9600;
  if (baud > 0 && BaudFromValue(static_cast<uint32_t>(baud))) s.baud = static_cast<uint32_t>(baud);
  read.Shown(s.auto_baud ? "Auto" : std::to_string(s.baud));

  // Only the low byte is kept: a stored 300 is used as 44 (300 & 0xFF), while the store keeps 300.
  s.station_code = static_cast<uint8_t>(read.IntegerWrittenBack("Station code", 0) & 0xFF);
  s.device_from = static_cast<uint8_t>(read.IntegerWrittenBack("Device code from", 0) & 0xFF);
  s.device_to = static_cast<uint8_t>(read.IntegerWrittenBack("Device code to", 10) & 0xFF);
  // An empty stored folder counts as missing and is replaced by the default and written back.
  s.device_directory = read.StringWrittenBack("Device Directory", env.device_library, true);
  s.param_directory = read.StringWrittenBack("Param Directory", env.home, true);
  s.event_directory = read.StringWrittenBack("Event Directory", env.home, true);
  // A negative stored delay is used as 0.
  s.extra_delay = static_cast<uint32_t>(std::max(read.IntegerWrittenBack("Extra Delay", 0), 0));
  s.service_password = static_cast<uint16_t>(
      read.IntegerWrittenBack("Service password", kDefaultServicePassword) & 0xFFFF);
  // These strings are written back only when missing; an empty stored string stays empty.
  s.dcom_computer = read.StringWrittenBack("DCOM Computer name", "", false);
  s.modem_dial = read.StringWrittenBack("Modem Dial", "ATDT", false);
  s.modem_init = read.StringWrittenBack("Modem Init", "ATZ", false);
  s.modem_reset = read.StringWrittenBack("Modem Reset", "ATZ", false);
  s.modem_hangup = read.StringWrittenBack("Modem HangUp", "ATH", false);
  s.connection_timeout = read.IntegerIfPresent("Connection timeout", 45);
  s.off_line = read.BoolIfPresent("Off-line mode", false);
  s.coded_descriptions = !read.BoolIfPresent("Uncoded files", false);
  s.fiber_optic_loop = read.BoolIfPresent("Fiber optic loop", false);
  const int32_t extra_break = read.IntegerIfPresent("Extra break time", 0);
  // Values outside 0 to 255 are used as 0, and since they are read only when present they stay
  // uncorrected in the store.
  s.extra_break_time = extra_break >= 0 && extra_break <= 255 ? static_cast<uint8_t>(extra_break) : 0;
  s.last_selected = read.IntegerIfPresent("Last selected", -1);
  // Probed lines come last: the temporary folder, then one per existing port from the lowest COM
  // number up.
  read.Probed("temporary folder", s.temp_directory);
  for (int n = PortMap::kFirstPort; n <= PortMap::kLastPort; ++n) {
    if (auto path = s.ports.PathOf(n)) {
      read.Probed("COM" + std::to_string(n), *path);
    }
  }
  return result;
}

LoadResult LoadRecorderFolders(RegStore& store, const SettingsEnvironment& env, Settings& s) {
  LoadResult result;
  Reader read(store, result);
  // Reports only these two folders in a LoadResult of its own; empty ones are replaced and written
  // back as in LoadSettings.
  s.morvel_directory = read.StringWrittenBack("Morvel Directory", env.home, true);
  s.felvetel_directory =
      read.StringWrittenBack("Felvetel Directory", WithSlash(env.home) + "kestronw/felvetel", true);
  return result;
}

void SaveRecorderFolders(RegStore& store, const Settings& s) {
  store.WriteString(kMainKey, "Morvel Directory", s.morvel_directory);
  store.WriteString(kMainKey, "Felvetel Directory", s.felvetel_directory);
}

void SaveSettings(RegStore& store, const Settings& s, bool station_codes_fixed,
                  double now_day_number) {
  store.WriteString(kMainKey, "Device Directory", s.device_directory);
  store.WriteString(kMainKey, "Param Directory", s.param_directory);
  store.WriteString(kMainKey, "Event Directory", s.event_directory);
  // When station_codes_fixed is true, the three codes keep their stored values.
  if (!station_codes_fixed) {
    store.WriteInteger(kMainKey, "Station code", s.station_code);
    store.WriteInteger(kMainKey, "Device code from", s.device_from);
    store.WriteInteger(kMainKey, "Device code to", s.device_to);
  }
  // Only a ticked port is written: with none ticked the stored value stays.
  if (s.com_port >= 0) store.WriteInteger(kMainKey, "ComPort", s.com_port);
  // The auto baud flag is stored as the rate 0, which LoadSettings reads back as automatic.
  store.WriteInteger(kMainKey, "BaudRate", s.auto_baud ? 0 : static_cast<int32_t>(s.baud));
  // "Last Run" holds the raw bytes of the double in host byte order.
  RegStore::Binary last_run(sizeof(double));
  std::memcpy(last_run.data(), &now_day_number, sizeof(double));
  store.WriteBinary(kMainKey, "Last Run", std::move(last_run));
  store.WriteInteger(kMainKey, "Language", static_cast<int32_t>(s.language));
  store.WriteInteger(kMainKey, "Service password", s.service_password);
  store.WriteString(kMainKey, "Modem Dial", s.modem_dial);
  store.WriteString(kMainKey, "Modem Init", s.modem_init);
  store.WriteString(kMainKey, "Modem Reset", s.modem_reset);
  store.WriteString(kMainKey, "Modem HangUp", s.modem_hangup);
  store.WriteInteger(kMainKey, "Connection timeout", s.connection_timeout);
  store.WriteBool(kMainKey, "Off-line mode", s.off_line);
  // Stored negated, matching the negation in LoadSettings.
  store.WriteBool(kMainKey, "Uncoded files", !s.coded_descriptions);
  store.WriteString(kMainKey, "DCOM Computer name", s.dcom_computer);
  store.WriteBool(kMainKey, "Fiber optic loop", s.fiber_optic_loop);
  store.WriteInteger(kMainKey, "Extra break time", s.extra_break_time);
  store.WriteInteger(kMainKey, "Last selected", s.last_selected);
}

// Seconds divided into days, plus 25569, the day number of Unix time zero on that scale: 0 seconds
// gives 25569.0 and 43200 seconds gives 25569.5.
double DayNumberFromUnixTime(double unix_seconds) { return unix_seconds / 86400.0 + 25569.0; }

}  // namespace kestron
