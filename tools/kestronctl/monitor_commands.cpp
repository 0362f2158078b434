/*
 * Runs the peek and docs commands of kestronctl. TakeMonitorOption is called from main's option
 * loop for each argument and fills MonitorOptions with option values and bare words. RunPeek and
 * RunDocs then open a Session, identify the device and work through its engine. peek turns its
 * word into a DebugRequest, starts the device debugger and prints its lines after each period.
 * docs takes over the port, reads the device's documentation listing through block reads, prints
 * or downloads it, and releases the port. Both return 2 for bad words, 3 when the port does not
 * open and 1 when the device fails.
 */
#include "kestronctl/monitor_commands.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <iostream>

#include "documentation/doc_download.h"
#include "kestronctl/session.h"
#include "link/device_memory.h"
#include "monitor/debugger_request.h"
#include "monitor/device_debugger.h"
#include "monitor/map_file.h"

namespace kestron::ctl {
namespace {

// Poll period in milliseconds when --every is not given.
constexpr unsigned kDebuggerPeriodMs = 800;

// Accepts only a whole decimal text no greater than max, and sets out only on success. Every
// caller passes the same 3600000, so --count gets its real check later through IsDebugItemCount.
bool Number(const std::string& text, unsigned max, std::optional<unsigned>& out) {
  unsigned value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || value > max) return false;
  out = value;
  return true;
}

// Shows only the peek and docs syntax, unlike main's full usage text, and returns 2 as well.
int Usage(const std::string& problem) {
  std::cerr << "kestronctl: " << problem << "\n"
            << "  kestronctl peek ADDRESS|SYMBOL [--count 1|2|4|8|16] [--word] [--map FILE]\n"
            << "                  [--every MS] [--times N]\n"
            << "  kestronctl docs list | docs get [NAMES...] -C FOLDER [--yes]\n";
  return 2;
}

// Both strings are taken by value, so lowering them byte by byte leaves the caller's names intact.
// "README.TXT" matches "readme.txt".
bool SameName(std::string a, std::string b) {
  const auto lower = [](std::string& s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  };
  lower(a);
  lower(b);
  return a == b;
}

// The address, count and width of peek's words and options.
std::optional<DebugRequest> PeekRequest(const MonitorOptions& options, std::string& problem) {
  // A number must be no greater than $FFFF and keeps a count of 1 with byte width. Any other word
  // is a symbol, looked up by exact, case-sensitive name in the map file, which supplies its
  // address, count and width (16 bits means words).
  if (options.words.size() != 1) {
    problem = "peek takes one address or symbol";
    return std::nullopt;
  }
  DebugRequest request;
  request.count = 1;
  const std::string& what = options.words[0];
  if (const auto number = ParseDebuggerNumber(what)) {
    if (*number > 0xFFFF) {
      problem = "the address is above $FFFF: " + what;
      return std::nullopt;
    }
    request.address = static_cast<uint16_t>(*number);
  } else {
    if (options.map.empty()) {
      problem = "not an address: " + what + " (a symbol needs --map FILE)";
      return std::nullopt;
    }
    std::ifstream in(options.map, std::ios::binary);
    if (!in) {
      problem = "cannot read " + options.map;
      return std::nullopt;
    }
    const MapFile map = ReadMapFile(in);
    if (!map.table_found) {
      problem = "Symbol table not found in file " + options.map;
      return std::nullopt;
    }
    const auto symbol = std::find_if(map.symbols.begin(), map.symbols.end(),
                                     [&](const MapSymbol& s) { return s.name == what; });
    if (symbol == map.symbols.end()) {
      problem = "no symbol " + what + " in " + options.map;
      return std::nullopt;
    }
    request.address = symbol->address;
    request.count = symbol->count;
    request.words = symbol->bits == 16;
  }
  // --count and --word are applied last, so they override what the number or symbol gave; --word
  // can only turn words on.
  if (options.count) {
    if (!IsDebugItemCount(*options.count)) {
      problem = "--count takes 1, 2, 4, 8 or 16";
      return std::nullopt;
    }
    request.count = static_cast<uint8_t>(*options.count);
  }
  if (options.word) request.words = true;
  return request;
}

}  // namespace

// Returning true means the argument was consumed, even when problem was set, so the caller checks
// problem first. Returning false hands the argument to main's general options. The peek options
// are recognized only for peek and -C only for docs, but both commands take any argument not
// starting with "-" as a word.
bool TakeMonitorOption(const std::string& command, const std::vector<std::string>& args,
                       size_t& i, MonitorOptions& options, std::string& problem) {
  const std::string& arg = args[i];
  const bool has_value = i + 1 < args.size();
  if (command == "peek") {
    if (arg == "--word") {
      options.word = true;
      return true;
    }
    if (arg == "--count" || arg == "--every" || arg == "--times" || arg == "--map") {
      if (!has_value) {
        problem = arg + " needs a value";
        return true;
      }
      const std::string& value = args[++i];
      if (arg == "--map") {
        options.map = value;
      } else if (!Number(value, 3600000,
                         arg == "--count"   ? options.count
                         : arg == "--every" ? options.every_ms
                                            : options.times)) {
        problem = arg + " takes a number";
      }
      return true;
    }
  }
  if (command == "docs" && arg == "-C") {
    if (!has_value) {
      problem = "-C needs a folder";
    } else {
      options.folder = args[++i];
    }
    return true;
  }
  if (arg.rfind("-", 0) != 0) {
    options.words.push_back(arg);
    return true;
  }
  return false;
}

int RunPeek(const MonitorOptions& options, const LinkOptions& link) {
  std::string problem;
  const auto request = PeekRequest(options, problem);
  if (!request) return Usage(problem);
  // Every poll waits first, including the first one. When --times is absent, the loop runs without
  // end if --every was given and once otherwise. For example, "peek $1000" prints one reading
  // after 800 ms with no header. "--times 0" also means endless.
  const unsigned every = options.every_ms.value_or(kDebuggerPeriodMs);
  if (every < 50) return Usage("--every takes 50 ms or more");
  const unsigned times = options.times.value_or(options.every_ms ? 0 : 1);

  Session session(link);
  if (!session.Start()) return 3;
  if (session.Identify().empty()) return 1;
  DeviceDebugger debugger(session.Engine());
  if (!debugger.Start(*request)) return 1;
  for (unsigned reading = 1; times == 0 || reading <= times; ++reading) {
    session.Ui().Wait(static_cast<int>(every));
    const auto lines = debugger.Poll();
    // A failed poll ends the command with 1 at once, without reaching Stop.
    if (!lines) return 1;
    if (times != 1) std::cout << "reading " << reading << '\n';
    for (const std::string& line : *lines) std::cout << line << '\n';
    std::cout.flush();
  }
  debugger.Stop();
  return 0;
}

int RunDocs(const MonitorOptions& options, const LinkOptions& link) {
  if (options.words.empty() || (options.words[0] != "list" && options.words[0] != "get")) {
    return Usage("docs needs list or get");
  }
  // Any word after "get" is a file name; "list" must stand alone.
  const bool get = options.words[0] == "get";
  if (!get && options.words.size() > 1) return Usage("docs list takes no names");
  if (get && options.folder.empty()) return Usage("docs get needs -C FOLDER");

  Session session(link);
  if (!session.Start()) return 3;
  if (session.Identify().empty()) return 1;
  TCommThread& engine = session.Engine();
  // Every return after the port has been taken over passes through ReleasePort at the end.
  if (!TakeOverPort(engine)) return 1;
  // The reader captures the engine by reference and is used only while this function runs.
  const DocBlockReader read = [&engine](uint16_t page, uint16_t address, uint16_t length) {
    return ReadDeviceBlock(engine, page, address, length);
  };
  const DocListing listing = ReadDocListing(read, session.Ui(), session.State().messages);
  // An empty listing gives exit code 1, for both list and get.
  int result = listing.entries.empty() ? 1 : 0;
  if (!get) {
    for (const DocEntry& entry : listing.entries) std::cout << entry.text << '\n';
    if (!listing.entries.empty()) std::cout << "archive: " << listing.archive_length << " bytes\n";
  } else if (!listing.entries.empty()) {
    std::vector<DocEntry> checked;
    for (size_t n = 1; n < options.words.size(); ++n) {
      const auto entry =
          std::find_if(listing.entries.begin(), listing.entries.end(),
                       [&](const DocEntry& e) { return SameName(e.name, options.words[n]); });
      // One unknown name sets the result to 1, which suppresses the whole download, even of the
      // names that were found.
      if (entry == listing.entries.end()) {
        std::cerr << "kestronctl: the device has no file " << options.words[n] << '\n';
        result = 1;
      } else {
        checked.push_back(*entry);
      }
    }
    // get without names downloads every entry of the listing.
    if (options.words.size() == 1) checked = listing.entries;
    if (result == 0 && !DownloadDocuments(read, session.Ui(), session.State().messages, listing,
                                          checked, options.folder, {})) {
      result = 1;
    }
  }
  ReleasePort(engine);
  return result;
}

}  // namespace kestron::ctl
