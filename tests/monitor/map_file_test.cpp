// The symbol table of a link map: columns, types, limits, and files that
// are not what they should be.

#include "monitor/map_file.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace kestron {
namespace {

// A symbol line with the name from column 3, the address in columns 52-57
// and the type from column 63.
std::string SymbolLine(const std::string& name, const std::string& address,
                       const std::string& type) {
  // Columns count from 1. The two blanks put the name at column 3, padding to 51 puts the address
  // at 52, and padding to 62 puts the type at 63.
  std::string line = "  " + name;
  line.resize(51, ' ');
  line += address;
  line.resize(62, ' ');
  return line + type;
}

std::string MapText(const std::vector<std::string>& symbols, bool marker = true) {
  // Lines end in CRLF. The marker line tells the reader that a symbol table follows, and the
  // header lines after it are not read as symbols.
  std::string text = "Link map of relay.abs\r\nSegments:\r\n  CODE 0000 7FFF\r\n";
  if (marker) text += "       * * *  S Y M B O L   T A B L E  * * *\r\n";
  text += "\r\n  NAME                 ADDRESS   TYPE\r\n  ------------------------\r\n";
  for (const auto& line : symbols) text += line + "\r\n";
  return text;
}

MapFile Read(const std::string& text) {
  std::istringstream in(text);
  return ReadMapFile(in);
}

TEST(MapFile, ColumnsTypesAndListLines) {
  const MapFile map = Read(MapText({
      SymbolLine("poll_count", "008000", "unsigned int"),
      SymbolLine("flags", "  80a2", "char"),
      SymbolLine("boot_vector", "01A2B3", "<pointer>"),  // above 0xFFFF: skipped
      SymbolLine("isr_table", "008100", "<code>"),       // unknown type: skipped
      SymbolLine("junk", "00ZZ00", "int"),               // no address: skipped
      SymbolLine("a_very_long_symbol_name x", "00FFFE", "long"),
      SymbolLine("buffer", "009000", "<array>"),
      "short",                                            // ends the table
      SymbolLine("after_end", "008000", "int"),
  }));
  // Addresses are hex and may have leading blanks or lower case. A name stops at its first blank,
  // and short names are padded to 18 characters before the type in the list line.
  ASSERT_TRUE(map.table_found);
  EXPECT_FALSE(map.cut);
  // Four of the seven symbol lines before "short" are kept.
  ASSERT_EQ(map.symbols.size(), 4u);
  const struct {
    const char* name;
    uint16_t address;
    uint8_t count;
    uint8_t bits;
    const char* line;
  } expected[] = {
      {"poll_count", 0x8000, 1, 16, "poll_count        unsigned int"},
      {"flags", 0x80A2, 1, 8, "flags             char"},
      {"a_very_long_symbol_name", 0xFFFE, 2, 16, "a_very_long_symbol_name   long"},
      {"buffer", 0x9000, 16, 8, "buffer            <array>"},
  };
  for (size_t i = 0; i < map.symbols.size(); ++i) {
    EXPECT_EQ(map.symbols[i].name, expected[i].name);
    EXPECT_EQ(map.symbols[i].address, expected[i].address) << i;
    EXPECT_EQ(map.symbols[i].count, expected[i].count) << i;
    EXPECT_EQ(map.symbols[i].bits, expected[i].bits) << i;
    EXPECT_EQ(map.symbols[i].line, expected[i].line);
  }
}

TEST(MapFile, EveryTypeTheDebuggerKnows) {
  const struct {
    const char* type;
    uint8_t count;
    uint8_t bits;
  } types[] = {{"int", 1, 16},      {"unsigned int", 1, 16},  {"char", 1, 8},
               {"unsigned char", 1, 8}, {"long", 2, 16},     {"unsigned long", 2, 16},
               {"<array>", 16, 8},  {"<struct>", 16, 8},      {"<pointer>", 2, 16}};
  // A long or a pointer is watched as two 16-bit words, and an array or a struct as sixteen bytes.
  for (const auto& t : types) {
    uint8_t count = 0, bits = 0;
    ASSERT_TRUE(MapTypeWatch(t.type, count, bits)) << t.type;
    EXPECT_EQ(count, t.count) << t.type;
    EXPECT_EQ(bits, t.bits) << t.type;
  }
  uint8_t count = 0, bits = 0;
  // Types must match exactly, so letter case and a trailing blank both count.
  EXPECT_FALSE(MapTypeWatch("Int", count, bits));
  EXPECT_FALSE(MapTypeWatch("int ", count, bits));
}

TEST(MapFile, WithoutTheMarkerNothingIsRead) {
  const MapFile map = Read(MapText({SymbolLine("x", "008000", "int")}, false));
  EXPECT_FALSE(map.table_found);
  EXPECT_TRUE(map.symbols.empty());
  // Empty input and a run of NUL bytes find no table either.
  EXPECT_FALSE(Read("").table_found);
  EXPECT_FALSE(Read(std::string(100000, '\0')).table_found);
}

TEST(MapFile, AtMost501SymbolsAreListed) {
  std::vector<std::string> lines;
  for (int i = 0; i < 600; ++i) lines.push_back(SymbolLine("s" + std::to_string(i), "008000", "int"));
  const MapFile map = Read(MapText(lines));
  // 600 symbols are cut to kMaxMapSymbols. The last one kept, s500, shows that the first 501 are
  // listed in order.
  ASSERT_EQ(map.symbols.size(), kMaxMapSymbols);
  EXPECT_TRUE(map.cut);
  EXPECT_EQ(map.symbols.back().name, "s500");

  // Exactly kMaxMapSymbols lines fit without a cut.
  lines.resize(kMaxMapSymbols);
  EXPECT_FALSE(Read(MapText(lines)).cut);
}

TEST(MapFile, OverlongAndBinaryLinesDoNotHurt) {
  std::string binary = MapText({SymbolLine("ok", "008000", "int")});
  binary += std::string(3 * kMaxMapLineLength, 'x') + "\n";  // cut, then skipped (no address)
  std::string noise(2000, '\0');
  // i × 37 taken mod 256 passes through every byte value, NUL and line ends included.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>(i * 37);
  binary += noise;
  const MapFile map = Read(binary);
  // The symbol before the noise is still read.
  ASSERT_GE(map.symbols.size(), 1u);
  EXPECT_EQ(map.symbols[0].name, "ok");
}

}  // namespace
}  // namespace kestron
