#include "link/port_map.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

namespace kestron {
namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The decimal number that makes up all of text, or nullopt (empty, a sign,
// any other character, or too large).
std::optional<uint64_t> WholeNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace

std::optional<int> ComPortNumber(std::string_view name) {
  constexpr std::string_view kPrefix = "COM";
  if (name.size() <= kPrefix.size() || name.size() > kPrefix.size() + 2) return std::nullopt;
  for (size_t i = 0; i < kPrefix.size(); ++i) {
    if (Upper(name[i]) != kPrefix[i]) return std::nullopt;
  }
  std::string_view digits = name.substr(kPrefix.size());
  if (digits.front() == '0') return std::nullopt;
  std::optional<uint64_t> number = WholeNumber(digits);
  if (!number || *number < PortMap::kFirstPort || *number > PortMap::kLastPort) {
    return std::nullopt;
  }
  return static_cast<int>(*number);
}

void PortMap::Set(int number, std::string path) {
  if (number < kFirstPort || number > kLastPort) return;
  paths_[static_cast<size_t>(number - kFirstPort)] = std::move(path);
}

std::optional<std::string> PortMap::PathOf(int number) const {
  if (!Has(number)) return std::nullopt;
  return paths_[static_cast<size_t>(number - kFirstPort)];
}

bool PortMap::Has(int number) const {
  if (number < kFirstPort || number > kLastPort) return false;
  return !paths_[static_cast<size_t>(number - kFirstPort)].empty();
}

std::string PortMap::Resolve(const std::string& port_name) const {
  if (!port_name.empty() && port_name.front() == '/') return port_name;
  std::optional<int> number = ComPortNumber(port_name);
  if (!number) return "";
  return PathOf(*number).value_or("");
}

std::optional<PortMap> PortMap::Parse(std::string_view text) {
  PortMap map;
  while (true) {
    size_t separator = text.find_first_of(";,");
    std::string_view entry = Trim(text.substr(0, separator));
    if (!entry.empty()) {
      size_t equals = entry.find('=');
      if (equals == std::string_view::npos) return std::nullopt;
      std::optional<int> number = ComPortNumber(Trim(entry.substr(0, equals)));
      std::string_view path = Trim(entry.substr(equals + 1));
      if (!number || path.empty()) return std::nullopt;
      map.Set(*number, std::string(path));
    }
    if (separator == std::string_view::npos) break;
    text.remove_prefix(separator + 1);
  }
  return map;
}

namespace {

// A ttyS node exists for every UART slot the kernel reserves, most of them
// with nothing behind; the serial core tells the UART type of each in
// /sys/class/tty/NAME/type, 0 for none. Without that file (no sysfs, an
// older kernel) the port counts as there.
bool UartBehind(const std::string& sys_tty_dir, const std::string& name) {
  std::ifstream type(sys_tty_dir + "/" + name + "/type");
  std::string text;
  if (!type || !std::getline(type, text)) return true;
  const std::optional<uint64_t> number = WholeNumber(Trim(text));
  return !number || *number != 0;
}

}  // namespace

PortMap PortMap::FromDevicesPresent(const std::string& dev_dir, const std::string& sys_tty_dir) {
  namespace fs = std::filesystem;
  constexpr std::array<std::string_view, 3> kKinds = {"ttyS", "ttyUSB", "ttyACM"};
  std::array<std::vector<std::pair<uint64_t, std::string>>, kKinds.size()> found;

  std::error_code error;
  fs::directory_iterator it(dev_dir, error);
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    std::string name = it->path().filename().string();
    for (size_t kind = 0; kind < kKinds.size(); ++kind) {
      std::string_view view = name;
      if (!view.starts_with(kKinds[kind])) continue;
      // "ttyS" is also the start of "ttySAC0" and the like: the rest must be a number.
      std::optional<uint64_t> number = WholeNumber(view.substr(kKinds[kind].size()));
      if (number && (kind != 0 || UartBehind(sys_tty_dir, name))) {
        found[kind].emplace_back(*number, it->path().string());
      }
      break;
    }
  }

  // Built-in ports come first, but never take the numbers the plugged-in
  // adapters need: those are what a laptop talks to relays through.
  const size_t adapters = found[1].size() + found[2].size();
  const size_t slots = static_cast<size_t>(kLastPort - kFirstPort + 1);
  if (found[0].size() + adapters > slots) {
    std::sort(found[0].begin(), found[0].end());
    found[0].resize(adapters >= slots ? 0 : slots - adapters);
  }
  PortMap map;
  int next = kFirstPort;
  for (auto& kind : found) {
    std::sort(kind.begin(), kind.end());
    for (auto& [number, path] : kind) {
      if (next > kLastPort) return map;
      map.Set(next++, std::move(path));
    }
  }
  return map;
}

void PortMap::MergeFrom(const PortMap& other) {
  for (size_t i = 0; i < paths_.size(); ++i) {
    if (!other.paths_[i].empty()) paths_[i] = other.paths_[i];
  }
}

}  // namespace kestron
