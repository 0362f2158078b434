#pragma once
// The port names the program shows (COM1..COM10) and the device paths they
// stand for on this machine. A name that is already a path ("/dev/ttyUSB0")
// is used as is.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kestron {

class PortMap {
 public:
  static constexpr int kFirstPort = 1;
  static constexpr int kLastPort = 10;

  // Maps COM<number> to path. Numbers outside 1..10 are ignored; an empty
  // path removes the entry.
  void Set(int number, std::string path);
  std::optional<std::string> PathOf(int number) const;
  bool Has(int number) const;

  // "COMn" (any letter case) gives its mapped path, a name starting with '/'
  // is returned unchanged, anything else (or an unmapped COMn) gives "".
  std::string Resolve(const std::string& port_name) const;

  // Reads "COM1=/dev/ttyUSB0;COM3=/tmp/relay". Entries are separated by ';'
  // or ',' and may be surrounded by whitespace; empty entries are skipped.
  // Null when an entry has no '=', a bad port name or an empty path. A later
  // entry for the same port replaces an earlier one.
  static std::optional<PortMap> Parse(std::string_view text);

  // Numbers the serial devices found in dev_dir as COM1, COM2, ...: first
  // ttyS*, then ttyUSB*, then ttyACM*, each kind in the order of its number.
  // A ttyS* whose UART type in sys_tty_dir is 0 has no port behind it and is
  // left out. Stops at COM10; built-in ports give way so that every adapter
  // gets a number. A missing or unreadable directory gives an empty map.
  static PortMap FromDevicesPresent(const std::string& dev_dir = "/dev",
                                    const std::string& sys_tty_dir = "/sys/class/tty");

  // Takes every entry of other, replacing ours for the same port.
  void MergeFrom(const PortMap& other);

 private:
  // Index 0 is COM1; an empty string means not mapped.
  std::array<std::string, kLastPort> paths_;
};

// The number n of "COMn" (letters in any case, n in 1..10 without leading
// zeros), or nullopt for any other name.
std::optional<int> ComPortNumber(std::string_view name);

}  // namespace kestron
