/*
 * Scans for the marker line, skips three lines, then reads fixed-column symbol lines until a short
 * line or the end of the input. Lines are taken from the stream buffer one character at a time, so
 * an overlong line never grows past the limit. Each symbol with a valid address and a known type
 * gets its watch settings and a list line.
 */
#include "monitor/map_file.h"

#include <charconv>
#include <optional>

namespace kestron {
namespace {

// One line without its end (LF, CR LF); false at the end of the input.
// Characters past kMaxMapLineLength are read and dropped.
bool ReadLine(std::istream& in, std::string& line) {
  line.clear();
  bool any = false;
  std::streambuf* buffer = in.rdbuf();
  if (buffer == nullptr) return false;
  while (true) {
    const auto c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) break;
    any = true;
    if (c == '\n') break;
    if (line.size() < kMaxMapLineLength) line.push_back(static_cast<char>(c));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // A line holding only its LF still returns true, so only the real end of the input stops the
  // reading.
  return any;
}

std::string_view Columns(std::string_view line, size_t first, size_t count) {
  if (line.size() < first) return {};
  // Columns are 1-based; a line too short gives an empty view, and a count past the end is
  // clipped.
  return line.substr(first - 1, count);
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The six address characters, blanks taken away and zeros put in front.
std::optional<uint32_t> AddressOf(std::string_view line) {
  const std::string_view text = TrimBlanks(Columns(line, 52, 6));
  if (text.empty()) return std::nullopt;
  uint32_t value = 0;
  const char* end = text.data() + text.size();
  // Base 16 without a prefix: "  1A0" trims to "1A0" and gives 416; a blank field gives nullopt.
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, 16);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace

bool MapTypeWatch(std::string_view type, uint8_t& count, uint8_t& bits) {
  struct Watch {
    std::string_view type;
    uint8_t count;
    uint8_t bits;
  };
  static constexpr Watch kWatches[] = {
      {"int", 1, 16},      {"unsigned int", 1, 16},  {"char", 1, 8},
      {"unsigned char", 1, 8}, {"long", 2, 16},      {"unsigned long", 2, 16},
      {"<array>", 16, 8},  {"<struct>", 16, 8},      {"<pointer>", 2, 16},
  };
  for (const Watch& w : kWatches) {
    // The match is exact and case-sensitive: "long" gives 2 items of 16 bits, while "Long" is
    // unknown.
    if (w.type == type) {
      count = w.count;
      bits = w.bits;
      return true;
    }
  }
  return false;
}

MapFile ReadMapFile(std::istream& in) {
  MapFile map;
  std::string line;
  while (ReadLine(in, line)) {
    if (line.find(kSymbolTableMarker) != std::string::npos) {
      map.table_found = true;
      break;
    }
  }
  if (!map.table_found) return map;
  for (int skip = 0; skip < 3; ++skip) {
    if (!ReadLine(in, line)) return map;
  }
  while (ReadLine(in, line) && line.size() >= 10) {
    const std::string_view text(line);
    const auto address = AddressOf(text);
    // A skipped line does not end the table; only a line shorter than 10 characters, or the end,
    // does.
    if (!address || *address > 0xFFFF) continue;
    std::string_view type = Columns(text, 63, std::string_view::npos);
    while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.remove_suffix(1);
    MapSymbol symbol;
    if (!MapTypeWatch(type, symbol.count, symbol.bits)) continue;
    // The limit is checked only after a known symbol is found, so cut is set only when a 502nd
    // known symbol follows.
    if (map.symbols.size() == kMaxMapSymbols) {
      map.cut = true;
      break;
    }
    const std::string_view from3 = Columns(text, 3, std::string_view::npos);
    symbol.name = std::string(from3.substr(0, from3.find(' ')));
    symbol.address = static_cast<uint16_t>(*address);
    symbol.line = symbol.name;
    // Name "counter" of type "int" gives "counter" padded to 15 characters, three blanks, then
    // "int"; a longer name is not cut.
    if (symbol.line.size() < 15) symbol.line.resize(15, ' ');
    symbol.line += "   ";
    symbol.line += type;
    map.symbols.push_back(std::move(symbol));
  }
  return map;
}

}  // namespace kestron
