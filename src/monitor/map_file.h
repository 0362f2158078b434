#pragma once
// The symbol table of the device firmware's link map: the debugger lists its
// symbols and, when one is clicked, watches its address.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace kestron {

// The line that opens the symbol table.
inline constexpr std::string_view kSymbolTableMarker = "* * *  S Y M B O L   T A B L E  * * *";
// The list holds at most this many symbols; the rest of a longer table is
// left out (MapFile::cut tells).
inline constexpr size_t kMaxMapSymbols = 501;
// Longer lines are cut to this many characters (no real map line is near it).
inline constexpr size_t kMaxMapLineLength = 4096;

struct MapSymbol {
  std::string name;
  uint16_t address = 0;
  uint8_t bits = 8;   // item width: 8 or 16
  uint8_t count = 1;  // items to watch: 1, 2 or 16
  std::string line;   // the list line: name padded to 15, three blanks, type
};

struct MapFile {
  bool table_found = false;
  std::vector<MapSymbol> symbols;
  bool cut = false;  // more symbols followed than the list holds
};

// Reads a map file. From the marker line, three lines are skipped; then
// each line up to the end or the first one shorter than 10 characters is a
// symbol: name from column 3 to the first blank, hexadecimal address in
// columns 52-57, type from column 63. Addresses above 0xFFFF, addresses
// that are no hexadecimal number and unknown types are skipped.
MapFile ReadMapFile(std::istream& in);

// The watch settings of a type ("int" -> 1 item of 16 bits, ...); false
// for a type the debugger does not know.
bool MapTypeWatch(std::string_view type, uint8_t& count, uint8_t& bits);

}  // namespace kestron
