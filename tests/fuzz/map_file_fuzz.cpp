// Any bytes as a link map file: the symbol table reader must stay within
// its limits (at most 501 symbols, addresses up to 0xFFFF, known widths).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "monitor/map_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  const kestron::MapFile map = kestron::ReadMapFile(in);
  if (map.symbols.size() > kestron::kMaxMapSymbols) std::abort();
  if (!map.table_found && !map.symbols.empty()) std::abort();
  for (const kestron::MapSymbol& symbol : map.symbols) {
    if (symbol.bits != 8 && symbol.bits != 16) std::abort();
    if (symbol.count != 1 && symbol.count != 2 && symbol.count != 16) std::abort();
    if (symbol.line.size() > kestron::kMaxMapLineLength + 20) std::abort();
  }
  return 0;
}
