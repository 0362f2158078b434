// tarvek32: the remote communication server. It owns serial lines (device
// paths or the simulator's pseudo-terminals) and lets clients reach the
// devices on them over a stream socket, one device per client.

#include <signal.h>

#include <charconv>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "link/baud.h"
#include "link/host_port.h"
#include "link/port_map.h"
#include "link/posix_serial.h"
#include "link/secret_file.h"
#include "tarvek32/server_core.h"
#include "tarvek32/socket_loop.h"

namespace {

volatile sig_atomic_t stop_requested = 0;
void OnStopSignal(int) { stop_requested = 1; }

constexpr const char* kUsage =
    "usage: tarvek32 --line PATH[:BAUD][@ST,ST...] [--line ...] [options]\n"
    "  --line PATH[:BAUD][@STATIONS]  a serial line (BAUD 150..38400, default 9600); the\n"
    "                                 stations on it (default: every station)\n"
    "  --listen HOST[:PORT]  numeric address to listen on (default 127.0.0.1:47632)\n"
    "  --secret-file PATH    clients must present the secret in PATH (mode 600);\n"
    "                        required when listening on a non-loopback address\n"
    "  --lease-ms N          quiet time after which a line passes to the next client\n"
    "                        (default 100)\n"
    "  -v, --verbose         log clients coming and going on stderr\n";

bool ParseNumber(std::string_view text, uint64_t max, uint64_t& value) {
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && ptr == text.data() + text.size() && value <= max;
}

struct LineSpec {
  std::string path;
  uint32_t baud = 9600;
  std::vector<uint8_t> stations;
};

// PATH[:BAUD][@ST,ST...]
std::optional<LineSpec> ParseLine(std::string_view text) {
  LineSpec spec;
  if (const size_t at = text.find('@'); at != std::string_view::npos) {
    std::string_view list = text.substr(at + 1);
    text = text.substr(0, at);
    while (!list.empty()) {
      const size_t comma = list.find(',');
      uint64_t station = 0;
      if (!ParseNumber(list.substr(0, comma), 255, station)) return std::nullopt;
      spec.stations.push_back(static_cast<uint8_t>(station));
      list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
  }
  if (const size_t colon = text.rfind(':'); colon != std::string_view::npos) {
    uint64_t baud = 0;
    if (!ParseNumber(text.substr(colon + 1), 38400, baud) ||
        !kestron::BaudFromValue(static_cast<uint32_t>(baud))) {
      return std::nullopt;
    }
    spec.baud = static_cast<uint32_t>(baud);
    text = text.substr(0, colon);
  }
  if (text.empty()) return std::nullopt;
  spec.path = std::string(text);
  return spec;
}

int Fail(const std::string& problem) {
  std::cerr << "tarvek32: " << problem << '\n';
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<LineSpec> specs;
  std::string listen_text;
  std::string secret_path;
  kestron::tarvek::ServerLimits limits;
  bool verbose = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string_view(argv[++i]);
    };
    if (arg == "-h" || arg == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "-v" || arg == "--verbose") {
      verbose = true;
    } else if (arg == "--line") {
      const auto v = value();
      auto spec = v ? ParseLine(*v) : std::nullopt;
      if (!spec) return Fail("--line wants PATH[:BAUD][@STATIONS]");
      specs.push_back(std::move(*spec));
    } else if (arg == "--listen") {
      const auto v = value();
      if (!v) return Fail("--listen wants HOST[:PORT]");
      listen_text = std::string(*v);
    } else if (arg == "--secret-file") {
      const auto v = value();
      if (!v) return Fail("--secret-file wants a path");
      secret_path = std::string(*v);
    } else if (arg == "--lease-ms") {
      const auto v = value();
      uint64_t ms = 0;
      if (!v || !ParseNumber(*v, 10000, ms)) return Fail("--lease-ms wants 0..10000");
      limits.lease_ms = static_cast<int64_t>(ms);
    } else {
      std::cerr << kUsage;
      return Fail("unknown option: " + std::string(arg));
    }
  }
  if (specs.empty()) {
    std::cerr << kUsage;
    return Fail("at least one --line is needed");
  }
  const auto address = kestron::ParseHostPort(listen_text, kestron::remote::kDefaultPort);
  if (!address) return Fail("not an address: " + listen_text);
  std::string secret;
  if (!secret_path.empty()) {
    std::string error;
    auto loaded = kestron::LoadSecretFile(secret_path, &error);
    if (!loaded) return Fail(error);
    secret = std::move(*loaded);
  }
  if (!kestron::IsLoopbackHost(address->host) && secret.empty()) {
    return Fail("listening on " + address->host +
                " needs --secret-file; prefer an SSH tunnel to a loopback server");
  }

  kestron::PortMap map;
  kestron::PosixSerialOpener opener(map);
  std::vector<kestron::tarvek::ServerLine> lines;
  for (const auto& spec : specs) {
    kestron::tarvek::ServerLine line;
    line.name = spec.path;
    line.device = opener.Open(spec.path);
    if (!line.device) return Fail("cannot open the line " + spec.path);
    kestron::LineSettings settings;
    settings.baud = spec.baud;
    settings.stop_bits = kestron::TStopbits::sb20;
    settings.write_timeout_ms = kestron::WriteTimeoutMs(spec.baud);
    if (!line.device->ApplySettings(settings)) return Fail("cannot set up the line " + spec.path);
    line.device->SetRts(true);
    line.device->SetDtr(false);
    line.device->PurgeIn();
    line.baud = spec.baud;
    line.stations = spec.stations;
    lines.push_back(std::move(line));
  }

  std::string error;
  const int listen_fd = kestron::tarvek::Listen(*address, &error);
  if (listen_fd < 0) return Fail(error);
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
  ::signal(SIGPIPE, SIG_IGN);

  kestron::tarvek::ServerCore core(std::move(lines), std::move(secret), limits);
  std::cerr << "tarvek32: listening on " << address->host << ":" << address->port << " with "
            << core.LineCount() << " line(s)\n";
  kestron::tarvek::Serve(listen_fd, core, [] { return stop_requested == 0; },
                         verbose ? &std::cerr : nullptr);
  std::cerr << "tarvek32: closed\n";
  return 0;
}
