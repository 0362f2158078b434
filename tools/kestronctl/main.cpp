// kestronctl: the program's core on the command line, for scripts and batch
// work over many relays.

#include <charconv>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "kestronctl/comm_params_command.h"
#include "kestronctl/desc_command.h"
#include "kestronctl/device_command.h"
#include "kestronctl/live_command.h"
#include "kestronctl/equations_command.h"
#include "kestronctl/monitor_commands.h"
#include "kestronctl/params_command.h"
#include "kestronctl/recorder_command.h"
#include "kestronctl/scan_command.h"
#include "kestronctl/settings_command.h"
#include "app/modem_strings.h"
#include "app/settings.h"
#include "app/settings_file.h"
#include "link/baud.h"
#include "link/host_port.h"

namespace {

using kestron::ctl::LinkOptions;

// The whole help text, printed on standard error by Usage, both for -h, --help or no arguments and
// after every rejected word or option.
constexpr const char* kUsage = R"(usage: kestronctl COMMAND [options]

commands:
  scan        ask every device code of a range at one station; list those that answer
  identify    ask one device for its name and type
  settings    show the settings the program will use, with their type and origin
  desc        scramble, unscramble or check device descriptions (kestronctl desc for more)
  params get -o FILE.PSV [--info TEXT]   read the device's parameters into a parameter file
  params show                           print the device's parameters as its screens show them
  params set -i FILE.PSV                download a parameter file (echo check, device verdict)
  equations show [-i FILE.PSV]          the logic equations as text, from the device or a file
  password get|set DIGITS|clear         the device password (clear needs --service)
  counters clear                        clear the device's counters (needs --service)
  rename NAME                           give the device a new name (up to 40 characters)
  reset                                 reset (acknowledge) the device
  set-switch N                          make parameter set N active (1-8)
  swinfo                                the software information stored in the device
  online [--once]                       the on-line values once, as the on-line screens show them
  online COUNT                          the on-line values COUNT times, one poll after the other
  events all|new                        the evaluated events, each with its values
  digital all|new|one                   the digital event list (one: fetched one by one)
  comm-params get                       the device's communication settings
  comm-params set FIELD=VALUE...        change them (baud station device loop connector
                                        rtu-baud link rtu-loop protocol)
  time get                              the device's clock
  time set [--at "YYYY-MM-DD hh:mm:ss"] [--all]   set it to the PC's time or the given one;
                                        --all sets every device of the line at once
  monitor COMMAND ...                   run COMMAND and print the protocol monitor's lines live
  peek ADDRESS|SYMBOL [--count N] [--word] [--map FILE] [--every MS] [--times N]
                                        watch device memory with the debugger ($hex or decimal;
                                        a symbol of the map file); N is 1, 2, 4, 8 or 16
  docs list                             the documentation files stored in the device
  docs get [NAMES...] -C FOLDER         extract them (all without names) into FOLDER
  recorder list                         the disturbance recordings kept in the device
  recorder get N -o FILE.zav            download recording N (as listed) into sample files,
          | --text FILE.txt             a text file of raw values,
          | --comtrade BASE [--rev 1999|2013] [--binary] [--cff]   or COMTRADE; then
                                        acknowledge it in the device
  recorder delete                       delete all recordings (asks: --yes, --password)

options:
  --port P          COM1..COM10, a device path, or TARVEK32 for the remote server (default COM1)
  --server H[:P]    the remote server's address with --port TARVEK32 (default 127.0.0.1:47632)
  --secret-file F   the server's shared secret (also from TARVEK32_SECRET_FILE)
  --modem NUMBER    dial NUMBER through the modem on the port first (also: kestronctl
                    dial NUMBER COMMAND ...); the settings' modem strings are used
  --router CCKK     switch the router on the port to channel CC with key KK first
  --port-map MAP    COMn=PATH pairs separated by ';' (also read from KESTRON_PORTS)
  --baud N|auto     150 ... 38400, or auto: search every speed from 38400 down (scan only)
  --station S       station code, 0-255 (default 0)
  --device D        device code for identify, 0-255 (default 0)
  --from A --to B   device code range of a scan (default 0 to 10)
  --loop            start in fibre optic loop mode (the first answer corrects it)
  --extra-delay N   extra silent ticks before an answer counts as ended
  --extra-break MS  extra pause after the break, 0-255 ms
  --devices DIR     device library for params (default: the settings' "Device Directory")
  --password N      the device password, when the device asks for one
  --service TEXT    the service-mode password (clearing the password and counters)
  --yes             answer questions with yes
  -v, --verbose     print the protocol monitor lines on standard error
)";

// Parses the whole text as decimal into a 64-bit value and narrows it to T only after checking it
// against max. For example, "300" with max 255 is rejected instead of wrapping to 44 in a uint8_t.
// An empty text, a sign, trailing characters or a number beyond 64 bits also fail, and value is
// left untouched whenever it returns false.
template <typename T>
bool ParseUnsigned(std::string_view text, T& value, uint64_t max) {
  uint64_t parsed = 0;
  const auto* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, parsed);
  if (ec != std::errc() || ptr != end || parsed > max) return false;
  value = static_cast<T>(parsed);
  return true;
}

// Prints the problem, when there is one, and then the usage text, all on standard error. It
// returns 2, the exit code for bad words, so that every caller can simply write return Usage(...).
int Usage(const std::string& problem) {
  if (!problem.empty()) std::cerr << "kestronctl: " << problem << '\n';
  std::cerr << kUsage;
  return 2;
}

}  // namespace

// Strips the dial and monitor prefixes and runs desc and settings at once. It then splits a
// command's leading words from its options, loads the settings and port map, and parses the
// options into LinkOptions and the per-command option structs. Last, it hands everything to
// exactly one Run function, whose return value becomes the exit code.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "-h" || args[0] == "--help") return Usage("");
  // "dial NUMBER" before a command: the command runs over the modem line.
  std::string dial_number;
  // For example, "dial 123 scan --from 1" becomes "scan --from 1" with dial_number "123". At least
  // three words are needed so that a command remains after the two are erased.
  if (args[0] == "dial") {
    if (args.size() < 3) return Usage("dial needs a number and a command");
    dial_number = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  // "monitor COMMAND ...": the command with the monitor's lines printed.
  if (args[0] == "monitor") {
    args.erase(args.begin());
    // After the erase, args[0] is the command to run; an empty list or a second monitor is
    // refused.
    if (args.empty() || args[0] == "monitor") return Usage("monitor needs a command to run");
    // Appending -v lets the ordinary option loop set options.verbose, so the command prints the
    // protocol monitor lines without needing a path of its own.
    args.push_back("-v");
  }
  const std::string command = args[0];
  // desc gets every word after it unparsed, and runs before the settings and port map are loaded.
  if (command == "desc") return kestron::ctl::RunDesc({args.begin() + 1, args.end()});
  if (command == "settings") {
    if (args.size() > 1) return Usage("settings takes no options");
    return kestron::ctl::RunSettings();
  }
  kestron::ctl::ParamsOptions params;
  // Index in args where option parsing begins; the word loop and the params and equations branches
  // move it past the words they consume.
  size_t first_option = 1;
  const bool device_command = command == "password" || command == "counters" ||
                              command == "rename" || command == "reset" || command == "set-switch" ||
                              command == "swinfo" || command == "time";
  const bool live_command = command == "online" || command == "events" || command == "digital";
  const bool recorder_command = command == "recorder";
  kestron::ctl::RecorderOptions recorder;
  const bool comm_command = command == "comm-params";
  std::vector<std::string> words;
  // Words are every argument before the first one starting with "-", except "--once", which is
  // kept as a word so that "online --once" reaches RunLiveCommand. For example, "time set --at X"
  // gives the words {"set"} and first_option 2.
  if (device_command || live_command || recorder_command || comm_command) {
    // The words up to the first option belong to the command.
    while (first_option < args.size() &&
           (args[first_option].rfind("-", 0) != 0 || args[first_option] == "--once")) {
      words.push_back(args[first_option++]);
    }
  }
  // params and equations are not in the word-taking groups; their verb sits in args[1] and is
  // checked here instead.
  if (command == "params") {
    if (args.size() < 2) return Usage("params needs get, show or set");
    params.verb = args[1];
    if (params.verb != "get" && params.verb != "show" && params.verb != "set") {
      return Usage("params needs get, show or set");
    }
    first_option = 2;
  } else if (command == "equations") {
    if (args.size() < 2 || args[1] != "show") return Usage("equations needs show");
    first_option = 2;
  } else if (command != "scan" && command != "identify" && command != "peek" &&
             command != "docs" && !device_command && !live_command && !recorder_command &&
             !comm_command) {
    return Usage("unknown command: " + command);
  }
  kestron::ModemStrings modem;
  {
    // The device library of the settings, as the desktop program uses it.
    kestron::RegStore store = kestron::LoadStoreFile(kestron::DefaultSettingsPath());
    kestron::Settings settings;
    kestron::LoadSettings(store,
                          kestron::SettingsEnvironment::FromSystem(kestron::DefaultDeviceLibrary()),
                          settings);
    params.devices = settings.device_directory;
    modem = kestron::ModemStringsOf(settings);
  }

  LinkOptions options;
  options.modem = modem;
  options.dial_number = dial_number;
  // The ports of the settings file's serial-port key, then the devices present.
  options.port_map = kestron::ProbeSerialPorts(
      kestron::LoadStoreFile(kestron::DefaultSettingsPath()), kestron::PortMap::FromDevicesPresent());
  if (const char* env = std::getenv("KESTRON_PORTS")) {
    const auto map = kestron::PortMap::Parse(env);
    // A KESTRON_PORTS value that does not parse exits with 2 for every command that gets this far,
    // even one that opens no port.
    if (!map) return Usage(std::string("KESTRON_PORTS is not a port map: ") + env);
    options.port_map.MergeFrom(*map);
  }

  kestron::ctl::MonitorOptions monitor;
  // The helpers and the value lambda advance i past any value they consume, so the loop's ++i
  // lands on the next option.
  for (size_t i = first_option; i < args.size(); ++i) {
    if (command == "peek" || command == "docs") {
      std::string problem;
      // TakeMonitorOption also returns true when it found a bad value, so problem is checked
      // before the argument is treated as handled.
      if (kestron::ctl::TakeMonitorOption(command, args, i, monitor, problem)) {
        if (!problem.empty()) return Usage(problem);
        continue;
      }
    }
    const std::string& arg = args[i];
    // Takes the next argument as the option's value and advances i past it. It returns false only
    // when the option is the last argument; a following "--loop" would be taken as a value too.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    std::string problem;
    // Recorder options are tried before the general ones, so TakeRecorderOption claims any option
    // it shares with them.
    if (recorder_command && kestron::ctl::TakeRecorderOption(args, i, recorder, problem)) {
      if (!problem.empty()) return Usage(problem);
    } else if (arg == "-v" || arg == "--verbose") {
      options.verbose = true;
    } else if (arg == "--loop") {
      options.loop = true;
    } else if (arg == "--yes") {
      options.yes = true;
    } else if (command == "params" && (arg == "-o" || arg == "-i")) {
      // The comparison is true when the pairing is wrong. For example, "params show -o x" gives
      // true != false and is rejected. "params set -i f" gives false != false, so the file is
      // read.
      if ((arg == "-o") != (params.verb == "get") || !value(params.file)) {
        return Usage(arg + " goes with params " + (arg == "-o" ? "get" : "set") + " and a file");
      }
    } else if (command == "equations" && arg == "-i") {
      if (!value(params.file)) return Usage("-i needs a parameter file");
    } else if (command == "params" && arg == "--info") {
      if (!value(params.info)) return Usage("--info needs a text");
    } else if (arg == "--password") {
      std::string text;
      if (!value(text)) return Usage("--password needs the password");
      options.password = text;
    } else if (command == "time" && arg == "--at") {
      if (!value(options.time_at)) return Usage("--at needs \"YYYY-MM-DD hh:mm:ss\"");
    } else if (command == "time" && (arg == "--all" || arg == "--pc")) {
      // --pc is accepted but leaves time_all as it is; once --all has set it, a later --pc does
      // not clear it.
      options.time_all = options.time_all || arg == "--all";
    } else if (arg == "--service") {
      if (!value(options.service_password)) return Usage("--service needs the service password");
    } else if (arg == "--devices") {
      if (!value(params.devices)) return Usage("--devices needs a folder");
    } else if (arg == "--port") {
      if (!value(options.port)) return Usage("--port needs a value");
    } else if (arg == "--server") {
      // The address must parse with ParseHostPort; otherwise the command exits with 2 before any
      // connection is tried.
      if (!value(options.server) || !kestron::ParseHostPort(options.server, 1)) {
        return Usage("--server needs HOST[:PORT]");
      }
    } else if (arg == "--modem") {
      // --modem replaces any number given by the dial prefix; an empty number is refused.
      if (!value(options.dial_number) || options.dial_number.empty()) {
        return Usage("--modem needs the number to dial");
      }
    } else if (arg == "--router") {
      uint16_t router = 0;
      // Exactly four hexadecimal digits are required, and the whole text must be consumed, so four
      // digits always fit in 16 bits. For example, "0A3F" gives 0x0A3F; following the usage text,
      // CC is the high byte and KK the low.
      if (!value(v) || v.size() != 4 ||
          std::from_chars(v.data(), v.data() + 4, router, 16).ptr != v.data() + 4) {
        return Usage("--router needs four hexadecimal digits: channel and key");
      }
      options.router = router;
    } else if (arg == "--secret-file") {
      if (!value(options.secret_file)) return Usage("--secret-file needs a path");
    } else if (arg == "--port-map") {
      if (!value(v)) return Usage("--port-map needs a value");
      const auto map = kestron::PortMap::Parse(v);
      if (!map) return Usage("not a port map: " + v);
      options.port_map.MergeFrom(*map);
    } else if (arg == "--baud") {
      if (!value(v)) return Usage("--baud needs a value");
      if (v == "auto") {
        options.auto_baud = true;
      } else if (!ParseUnsigned(v, options.baud, 38400) || !kestron::BaudFromValue(options.baud)) {
        return Usage("not a line speed: " + v);
      }
    } else if (arg == "--station" || arg == "--device" || arg == "--from" || arg == "--to") {
      // One pointer lets a single parse with max 255 serve all four 8-bit fields, so the narrowing
      // in ParseUnsigned is exact.
      uint8_t* target = arg == "--station"  ? &options.station
                        : arg == "--device" ? &options.device
                        : arg == "--from"   ? &options.from
                                            : &options.to;
      if (!value(v) || !ParseUnsigned(v, *target, 255)) return Usage(arg + " takes 0-255");
    } else if (arg == "--extra-delay") {
      if (!value(v) || !ParseUnsigned(v, options.extra_delay, 1000)) {
        return Usage("--extra-delay takes 0-1000");
      }
    } else if (arg == "--extra-break") {
      if (!value(v) || !ParseUnsigned(v, options.extra_break, 255)) {
        return Usage("--extra-break takes 0-255");
      }
    } else {
      return Usage("unknown option: " + arg);
    }
  }
  // A reversed range is clamped rather than refused. For example, --from 20 --to 5 scans only
  // device code 5.
  if (options.from > options.to) options.from = options.to;
  options.scan = command == "scan";
  // Only scan can search for the speed; identify must be given a fixed --baud.
  if (command == "identify" && options.auto_baud) return Usage("identify needs a fixed --baud");
  if (device_command) return kestron::ctl::RunDeviceCommand(command, words, options);
  if (command == "peek") return kestron::ctl::RunPeek(monitor, options);
  if (command == "docs") return kestron::ctl::RunDocs(monitor, options);
  if (recorder_command) return kestron::ctl::RunRecorder(words, recorder, options);
  if (comm_command) return kestron::ctl::RunCommParams(words, options);
  if (live_command) return kestron::ctl::RunLiveCommand(command, words, options, params.devices);
  if (command == "equations") {
    return kestron::ctl::RunEquations(options, {params.file, params.devices});
  }
  if (command == "params") {
    // The -i file is checked only after the loop, because the option may come anywhere. A missing
    // -o for params get is checked inside RunParams.
    if (params.verb == "set" && params.file.empty()) return Usage("params set needs -i FILE.PSV");
    return kestron::ctl::RunParams(options, params);
  }
  // Only scan and identify can reach this line, since every other command has returned above or
  // was rejected as unknown.
  return command == "scan" ? kestron::ctl::RunScan(options) : kestron::ctl::RunIdentify(options);
}
