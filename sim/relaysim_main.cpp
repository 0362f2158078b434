// relaysim: a simulated relay line on a pseudo-terminal. The program under
// test opens the printed path as its serial port.

#include <signal.h>

#include <charconv>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/settings_file.h"
#include "sim/document_archive.h"
#include "sim/pty_line.h"
#include "sim/relay_description.h"
#include "sim/relay_parameters.h"
#include "sim/sim_bus.h"
#include "sim/sim_modem.h"
#include "sim/sim_router.h"
#include "link/protocol_log.h"
#include "link/router_table.h"
#include "app/messages.h"

namespace {

using kestron::sim::PtyRelayLine;
using kestron::sim::ServeEnd;
using kestron::sim::SimBus;
using kestron::sim::SimFaults;
using kestron::sim::SimRelayConfig;

// Set by SIGINT/SIGTERM; Serve checks it between waits.
volatile sig_atomic_t stop_requested = 0;

// Only sets the flag; the lambda main passes to Serve turns it into a kStopped return.
void OnStopSignal(int) {
  stop_requested = 1;
}

// Printed to stdout for --help, and to stderr after the error message when the command line is
// refused.
constexpr const char* kUsage =
    "usage: relaysim [options]\n"
    "  --relay ST:DEV:NAME:TYPE[:BAUD[:LEVEL]]  add a relay (repeatable; BAUD default 9600,\n"
    "                                           LEVEL 0 or 1, default 1)\n"
    "  --demo              three demo relays on station 1 (the default without --relay)\n"
    "  --loop              optical loop: the program's bytes come back at once\n"
    "  --turnaround-ms N   pause before an answer (default 1)\n"
    "  --no-answer         relays stay silent\n"
    "  --bad-checksum      answers carry a wrong checksum\n"
    "  --wrong-sender      answers name another device\n"
    "  --truncated         answers stop half-way\n"
    "  --garbage           noise before each answer\n"
    "  --slow MS           extra pause between answer bytes\n"
    "  --hang-up           the port disappears half-way through an answer\n"
    "  --fault-device N    faults only for device code N\n"
    "  --fault-function N  faults only on answers to function code N\n"
    "  --password N        the relays' device password, as the program asks for it\n"
    "                      (1 to 65535; default none)\n"
    "  --pointer-moves N   the next N event block answers end in a changed pointer\n"
    "  --link PATH         make PATH a symlink to the line\n"
    "  --devices DIR       device library the relays' parameters come from\n"
    "                      (default: the sample library)\n"
    "  --sets N            parameter sets per relay, 1..8 (default 1)\n"
    "  --event-every S     a new evaluated event and digital snapshot every S seconds,\n"
    "                      0..86400; 0 = none (default 0, with the demo relays 20)\n"
    "  --local-param       a download's echo says the relay is set by hand\n"
    "  --wrong-echo        a download's echo comes back with one byte changed\n"
    "  --evaluation-local  the evaluation command gets 0x0F (set by hand)\n"
    "  --docs-size N       pad the relays' documentation archive to exactly N bytes\n"
    "  --docs-length N     state N as the archive length (0 or above 192000: no files)\n"
    "  --docs-damaged      one member of the archive fails its checksum\n"
    "  --docs-unsafe       a directory entry named \"../OUTSIDE.TXT\"\n"
    "  --no-docs           no documentation in the relays\n"
    "  --debug-bad-checksum  debugger readings carry a wrong check byte\n"
    "  --debug-short       debugger readings lack their last byte\n"
    "  --debug-silent-after N  the debugger stops answering after N readings\n"
    "  --recorder-bad-block N   the recorder's data block N comes with a wrong checksum\n"
    "                      the first time it is asked for\n"
    "  --recorder-stop-after N  the recorder falls silent after N blocks of a download\n"
    "  --recorder-delete-status N  the status the delete-all command gets (default 0)\n"
    "  --no-recorder       the relays have no disturbance recorder\n"
    "  --quiet             do not list the relays on stderr\n"
    "  --modem             a Hayes modem in front of the relays (dial any number)\n"
    "  --modem-delay MS    the modem's pause before each answer (default 100)\n"
    "  --modem-connect MS  the modem's pause between dialling and CONNECT (default 1500)\n"
    "  --modem-fail F      the call fails: silent, busy, no-dialtone or no-carrier\n"
    "  --router FILE       a router in front of one copy of the relays per entry of\n"
    "                      FILE (router.dat); each copy's names end in the channel\n";

// Filled by ParseOptions and read by FillBus once per bus, so every router line gets the same
// relays, faults and settings as the main line.
struct Options {
  std::vector<SimRelayConfig> relays;
  bool demo = false;
  bool loop = false;
  int turnaround_ms = 1;
  SimFaults faults;
  std::string link;
  std::string devices = kestron::DefaultDeviceLibrary();
  int sets = 1;
  int password = 0;  // 0: none
  int pointer_moves = 0;
  // Left empty so ParseOptions can pick the demo period for the demo relays, while an explicit
  // --event-every, 0 included, still wins.
  std::optional<int> event_every_s;  // unset: by whether the demo relays run
  kestron::sim::SimDocumentation docs;
  bool quiet = false;
  bool help = false;
  bool no_recorder = false;
  bool modem = false;
  kestron::sim::ModemConfig modem_config;
  std::string router_file;
};

// The demo's relays record a fault and a channel change this often.
constexpr int kDemoEventEverySeconds = 20;

// All three sit on station 1 at 9600 baud, as devices 1, 2 and 4; the motor relay uses level 0.
std::vector<SimRelayConfig> DemoRelays() {
  const auto relay = [](uint8_t device, const char* name, const char* type, uint8_t level) {
    SimRelayConfig config;
    config.station = 1;
    config.device = device;
    config.name = name;
    config.type_name = type;
    config.comp_level = level;
    config.baud = 9600;
    return config;
  };
  return {relay(1, "FEEDER PROTECTION F1", "KFP11", 1),
          relay(2, "INCOMER PROTECTION I2", "KFP11", 1),
          relay(4, "MOTOR PROTECTION M4", "KMP41", 0)};
}

// Succeeds only when the whole text is a decimal number within min..max. "12x", "" and " 12" fail,
// and value is written only on success.
bool ParseInt(std::string_view text, int min, int max, int& value) {
  int parsed = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, parsed);
  if (ec != std::errc() || ptr != end || parsed < min || parsed > max) return false;
  value = parsed;
  return true;
}

// Reads the command line; on a mistake says what was wrong in *error.
std::optional<Options> ParseOptions(int argc, char** argv, std::string* error) {
  Options options;
  // Options listed here take a value, given either as --name=value or as the following argument.
  const std::set<std::string_view> with_value = {
      "--relay",          "--turnaround-ms", "--slow",         "--fault-device",
      "--link",           "--devices",       "--sets",         "--event-every",
      "--fault-function", "--password",      "--pointer-moves", "--docs-size",
      "--docs-length",    "--debug-silent-after", "--recorder-bad-block",
      "--recorder-stop-after", "--recorder-delete-status", "--modem-delay",
      "--modem-connect",  "--modem-fail",    "--router"};
  for (int i = 1; i < argc; ++i) {
    std::string_view name = argv[i];
    std::optional<std::string_view> value;
    // Only arguments starting with "--" split at their first '='. So "--relay=1:2:A:KFP11" keeps
    // everything after it, and "-h=1" stays one unknown name.
    if (const size_t eq = name.find('='); name.starts_with("--") && eq != std::string_view::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    if (with_value.contains(name)) {
      if (!value) {
        if (i + 1 >= argc) {
          *error = std::string(name) + " needs a value";
          return std::nullopt;
        }
        // The next argument is taken as it stands, so "--link --quiet" links to a path named
        // "--quiet".
        value = argv[++i];
      }
    } else if (value) {
      *error = std::string(name) + " takes no value";
      return std::nullopt;
    }

    int number = 0;
    if (name == "--relay") {
      std::optional<SimRelayConfig> relay = kestron::sim::ParseRelaySpec(std::string(*value));
      if (!relay) {
        *error = "bad relay: " + std::string(*value);
        return std::nullopt;
      }
      options.relays.push_back(std::move(*relay));
    } else if (name == "--turnaround-ms") {
      if (!ParseInt(*value, 0, 10000, options.turnaround_ms)) {
        *error = "--turnaround-ms wants 0..10000";
        return std::nullopt;
      }
    } else if (name == "--slow") {
      if (!ParseInt(*value, 0, 10000, options.faults.slow_gap_ms)) {
        *error = "--slow wants 0..10000";
        return std::nullopt;
      }
    } else if (name == "--fault-device") {
      if (!ParseInt(*value, 0, 255, number)) {
        *error = "--fault-device wants 0..255";
        return std::nullopt;
      }
      // Narrowed to a byte only after the 0..255 check, so no value wraps.
      options.faults.only_device = static_cast<uint8_t>(number);
    } else if (name == "--fault-function") {
      if (!ParseInt(*value, 0, 255, number)) {
        *error = "--fault-function wants 0..255";
        return std::nullopt;
      }
      options.faults.only_function = static_cast<uint8_t>(number);
    } else if (name == "--password") {
      // The lower bound of 1 keeps 0 free to mean no password.
      if (!ParseInt(*value, 1, 65535, options.password)) {
        *error = "--password wants 1..65535";
        return std::nullopt;
      }
    } else if (name == "--pointer-moves") {
      if (!ParseInt(*value, 0, 1000000, options.pointer_moves)) {
        *error = "--pointer-moves wants 0..1000000";
        return std::nullopt;
      }
    } else if (name == "--link") {
      if (value->empty()) {
        *error = "--link wants a path";
        return std::nullopt;
      }
      options.link = std::string(*value);
    } else if (name == "--devices") {
      if (value->empty()) {
        *error = "--devices wants a folder";
        return std::nullopt;
      }
      options.devices = std::string(*value);
    } else if (name == "--sets") {
      if (!ParseInt(*value, 1, 8, options.sets)) {
        *error = "--sets wants 1..8";
        return std::nullopt;
      }
    } else if (name == "--event-every") {
      if (!ParseInt(*value, 0, 86400, number)) {
        *error = "--event-every wants 0..86400 seconds";
        return std::nullopt;
      }
      options.event_every_s = number;
    } else if (name == "--docs-size" || name == "--docs-length") {
      if (!ParseInt(*value, 0, 16777215, number)) {
        *error = std::string(name) + " wants 0..16777215";
        return std::nullopt;
      }
      (name == "--docs-size" ? options.docs.archive_size : options.docs.length_field) =
          static_cast<uint32_t>(number);
    } else if (name == "--docs-damaged") {
      options.docs.damaged = true;
    } else if (name == "--docs-unsafe") {
      options.docs.unsafe_name = true;
    } else if (name == "--no-docs") {
      options.docs.present = false;
    } else if (name == "--debug-bad-checksum") {
      options.faults.debug_bad_checksum = true;
    } else if (name == "--debug-short") {
      options.faults.debug_short = true;
    } else if (name == "--debug-silent-after") {
      if (!ParseInt(*value, 0, 1000000, options.faults.debug_readings_before_silence)) {
        *error = "--debug-silent-after wants 0..1000000";
        return std::nullopt;
      }
    } else if (name == "--local-param") {
      options.faults.local_param_echo = true;
    } else if (name == "--wrong-echo") {
      options.faults.wrong_echo = true;
    } else if (name == "--evaluation-local") {
      options.faults.evaluation_answer = 0x0F;
    } else if (name == "--demo") {
      options.demo = true;
    } else if (name == "--loop") {
      options.loop = true;
    } else if (name == "--no-answer") {
      options.faults.no_answer = true;
    } else if (name == "--bad-checksum") {
      options.faults.bad_checksum = true;
    } else if (name == "--wrong-sender") {
      options.faults.wrong_sender = true;
    } else if (name == "--truncated") {
      options.faults.truncated = true;
    } else if (name == "--garbage") {
      options.faults.garbage_before = true;
    } else if (name == "--hang-up") {
      options.faults.hang_up = true;
    } else if (name == "--recorder-bad-block" || name == "--recorder-stop-after") {
      if (!ParseInt(*value, 0, 65533, number)) {
        *error = std::string(name) + " wants a block number 0..65533";
        return std::nullopt;
      }
      (name == "--recorder-bad-block" ? options.faults.recorder_bad_block
                                      : options.faults.recorder_stop_after) = number;
    } else if (name == "--recorder-delete-status") {
      if (!ParseInt(*value, 0, 255, number)) {
        *error = "--recorder-delete-status wants 0..255";
        return std::nullopt;
      }
      options.faults.recorder_delete_status = static_cast<uint8_t>(number);
    } else if (name == "--no-recorder") {
      options.no_recorder = true;
    } else if (name == "--quiet") {
      options.quiet = true;
    } else if (name == "--modem") {
      options.modem = true;
    } else if (name == "--modem-delay" || name == "--modem-connect") {
      // The reference binds to whichever delay the option names, so ParseInt writes straight into
      // it. Every modem option also switches the modem on.
      int& target = name == "--modem-delay" ? options.modem_config.answer_delay_ms
                                            : options.modem_config.connect_delay_ms;
      if (!ParseInt(*value, 0, 120000, target)) {
        *error = std::string(name) + " wants 0..120000 ms";
        return std::nullopt;
      }
      options.modem = true;
    } else if (name == "--modem-fail") {
      if (!kestron::sim::ParseModemFailure(std::string(*value), options.modem_config.failure)) {
        *error = "--modem-fail wants silent, busy, no-dialtone or no-carrier";
        return std::nullopt;
      }
      options.modem = true;
    } else if (name == "--router") {
      // There is no empty check here: "--router=" leaves the file name empty, which main treats as
      // no router.
      options.router_file = std::string(*value);
    } else if (name == "--help" || name == "-h") {
      // Help is honoured only after the whole command line parses, so "--help --bogus" still
      // reports the unknown option.
      options.help = true;
    } else {
      *error = "unknown option: " + std::string(name);
      return std::nullopt;
    }
  }

  // The demo relays go after any given ones. An explicit --event-every, even 0, keeps its value;
  // otherwise the demo period of 20 s applies.
  if (options.demo || options.relays.empty()) {
    for (SimRelayConfig& relay : DemoRelays()) options.relays.push_back(std::move(relay));
    if (!options.event_every_s) options.event_every_s = kDemoEventEverySeconds;
  }
  // Two relays at one address would talk over each other.
  std::set<std::pair<int, int>> addresses;
  for (const SimRelayConfig& relay : options.relays) {
    // The check covers the demo relays too, so "--demo --relay 1:1:..." is refused because the
    // demo already has station 1, device 1.
    if (!addresses.insert({relay.station, relay.device}).second) {
      *error = "two relays at station " + std::to_string(relay.station) + " device " +
               std::to_string(relay.device);
      return std::nullopt;
    }
  }
  return options;
}

// Adds the relays of the options to a bus; their names get the suffix.
// False when a relay's documentation archive cannot be made as asked.
bool FillBus(SimBus& bus, const Options& options, const std::string& suffix,
             std::vector<std::string>* sources) {
  // Converts seconds to microseconds, so 20 s gives 20000000; with no --event-every and no demo
  // the period is 0.
  const int64_t event_period_us = int64_t{options.event_every_s.value_or(0)} * 1000000;
  // Each relay is copied, so the name suffix and parameter block added here stay out of the
  // options shared by every bus.
  for (SimRelayConfig relay : options.relays) {
    // This text stays as the listing's note when no description loads, and the relay's parameter
    // block then stays as its config had it.
    std::string source = "no description: no parameters";
    auto description =
        kestron::sim::LoadRelayDescription(options.devices, relay.type_name, &source);
    if (description) {
      if (auto block = kestron::sim::DefaultParameterBlock(*description)) {
        relay.parameter_block = std::move(*block);
      }
    }
    relay.parameter_sets = options.sets;
    relay.name += suffix;
    // Router line buses pass null, so only the main bus collects sources.
    if (sources) sources->push_back(source);
    // Station and device are saved before the move, because the relay is then found again in the
    // bus. The description, password and other settings go onto that stored copy.
    const uint8_t station = relay.station;
    const uint8_t device = relay.device;
    bus.AddRelay(std::move(relay));
    kestron::sim::SimDevice& added = *bus.Device(station, device);
    kestron::sim::SetUpFromDescription(added, std::move(description));
    // Stored as the program reads it: low byte, high byte.
    added.password = {static_cast<uint8_t>(options.password & 0xFF),
                      static_cast<uint8_t>(options.password >> 8)};
    // Every relay in the bus starts with the same count of pointer moves.
    added.event_log.pointer_moves = options.pointer_moves;
    added.event_period_us = event_period_us;
    // On failure FillBus stops at once; relays added so far stay in the bus, and main exits with
    // status 2.
    if (!kestron::sim::InstallDocumentation(added, options.docs)) return false;
    added.recorder.present = !options.no_recorder;
  }
  // Faults and the loop echo belong to the bus, so each router line bus gets the same settings.
  bus.faults = options.faults;
  bus.loop_echo = options.loop;
  return true;
}

// main exits with 1 when any of the three calls fails; the && chain stops at the first failure.
bool InstallSignals() {
  struct sigaction stop {};
  stop.sa_handler = OnStopSignal;
  sigemptyset(&stop.sa_mask);
  stop.sa_flags = 0;  // no restart: a signal cuts the current wait short
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  // A script may stop reading stdout once it has the path.
  return ::sigaction(SIGINT, &stop, nullptr) == 0 && ::sigaction(SIGTERM, &stop, nullptr) == 0 &&
         ::sigaction(SIGPIPE, &ignore, nullptr) == 0;
}

}  // namespace

// Exit status 2 means a refused command line or archive size. Status 1 means a system or
// router-file problem or a lost line. Status 0 means help, a stop signal or a hang-up.
int main(int argc, char** argv) {
  std::string error;
  const std::optional<Options> options = ParseOptions(argc, argv, &error);
  if (!options) {
    // The reason comes first, then the usage text, both on stderr.
    std::fprintf(stderr, "relaysim: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  if (options->help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // Installed before the line opens, so from here on SIGINT sets the flag instead of ending the
  // process.
  if (!InstallSignals()) {
    std::perror("relaysim: sigaction");
    return 1;
  }

  SimBus bus;
  std::vector<std::string> sources;
  // The main bus gets no suffix and fills sources in the order it adds relays, which the listing
  // below indexes alongside bus.Relays().
  if (!FillBus(bus, *options, "", &sources)) {
    std::fprintf(stderr, "relaysim: cannot make a documentation archive of that size\n");
    return 2;
  }

  // The router: one copy of the relays behind each of its lines.
  kestron::sim::SimRouter router;
  if (!options->router_file.empty()) {
    // Router file errors end the run before any pseudo-terminal exists.
    const auto text = kestron::ReadRouterFile(options->router_file);
    if (!text) {
      std::fprintf(stderr, "relaysim: %s\n", std::string(kestron::kRouterFileNotFound).c_str());
      return 1;
    }
    const auto table = kestron::ParseRouterTable(*text);
    if (table.error) {
      std::fprintf(stderr, "relaysim: %s\n", table.error->c_str());
      return 1;
    }
    for (const auto& entry : table.entries) {
      // Each router entry gets a bus of its own with a full copy of the relays, and the router
      // takes ownership of it.
      auto line_bus = std::make_unique<SimBus>();
      // The suffix is " CH" followed by HexByte of the entry's channel, without its first
      // character.
      if (!FillBus(*line_bus, *options, " CH" + kestron::HexByte(entry.Channel()).substr(1),
                   nullptr)) {
        return 2;
      }
      router.AddLine(entry.value, std::move(line_bus));
      if (!options->quiet) {
        std::fprintf(stderr, "relaysim: router line %04X \"%s\"\n", unsigned{entry.value},
                     entry.name.c_str());
      }
    }
  }
  // Built on the main bus whether or not --modem was given; it only takes part when set as the
  // line's front.
  kestron::sim::SimModem modem(bus, options->modem_config);

  PtyRelayLine line(bus);
  line.turnaround_us = int64_t{options->turnaround_ms} * 1000;
  if (options->modem) line.front = &modem;
  // Assigned after the modem, so with both --modem and --router the router is the front.
  if (!options->router_file.empty()) line.front = &router;
  // Opened before MakeLink, which points the link at the slave path Open made.
  if (!line.Open(&error)) {
    std::fprintf(stderr, "relaysim: %s\n", error.c_str());
    return 1;
  }
  if (!options->link.empty() && !line.MakeLink(options->link, &error)) {
    std::fprintf(stderr, "relaysim: %s\n", error.c_str());
    return 1;
  }

  if (!options->quiet) {
    // The listing goes to stderr, so stdout carries only the path line while serving.
    for (size_t i = 0; i < bus.Relays().size(); ++i) {
      const SimRelayConfig& relay = bus.Relays()[i];
      std::fprintf(stderr,
                   "relaysim: station %u device %u \"%s\" type %s, %u baud, level %u, %zu "
                   "parameter bytes (%s)\n",
                   unsigned{relay.station}, unsigned{relay.device}, relay.name.c_str(),
                   relay.type_name.c_str(), unsigned{relay.baud}, unsigned{relay.comp_level},
                   relay.parameter_block.size(), sources[i].c_str());
    }
    if (options->event_every_s.value_or(0) > 0) {
      std::fprintf(stderr, "relaysim: a new event every %d s\n", *options->event_every_s);
    }
  }
  // A given link is printed in place of the slave path.
  const std::string& path = options->link.empty() ? line.SlavePath() : options->link;
  std::printf("relaysim: %s\n", path.c_str());
  // Flushed at once because stdout is fully buffered on a pipe, so a script reading it sees the
  // path before serving starts.
  std::fflush(stdout);

  // Serving runs until a stop signal, the hang-up fault or a terminal failure; only a terminal
  // failure gives a non-zero status.
  const ServeEnd end = line.Serve([] { return stop_requested == 0; });
  if (end == ServeEnd::kLineLost) {
    std::fprintf(stderr, "relaysim: the pseudo-terminal failed\n");
    return 1;
  }
  return 0;
}
