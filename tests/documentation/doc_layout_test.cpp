// Where the documentation lives in the device's memory.

#include "documentation/doc_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace kestron {
namespace {

// A 32-byte info block of 0xEE filler holding the archive length as a 24-bit little-endian number
// in bytes 16 to 18; 192000 is 0x02EE00 and goes in as 0x00, 0xEE, 0x02.
std::vector<uint8_t> InfoWithLength(uint32_t length) {
  std::vector<uint8_t> info(32, 0xEE);
  info[16] = static_cast<uint8_t>(length);
  info[17] = static_cast<uint8_t>(length >> 8);
  info[18] = static_cast<uint8_t>(length >> 16);
  return info;
}

// Lengths from 1 to 192000 are accepted; an info block of 18 bytes is too short to hold byte 18
// and gives no length.
TEST(DocLayout, ArchiveLengthLimits) {
  const struct {
    uint32_t length;
    bool accepted;
  } cases[] = {{0, false}, {1, true}, {600, true}, {192000, true}, {192001, false}, {0xFFFFFF, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(DocArchiveLength(InfoWithLength(c.length)).has_value(), c.accepted) << c.length;
  }
  EXPECT_EQ(DocArchiveLength(InfoWithLength(192000)), 192000u);
  EXPECT_FALSE(DocArchiveLength(std::vector<uint8_t>(18, 1)).has_value());
}

// Reads start at page 12, address 1024, in blocks of 512, so 600 bytes are 512 plus 88. For 192000
// bytes, offset 64512 is where 1024 + 64512 reaches 65536, so that block starts page 13 at address
// 0 and no block crosses a page end.
TEST(DocLayout, ReadsCrossPagesInBlocksOf512) {
  const auto reads = DocArchiveReads(600);
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(reads[0].page, 12);
  EXPECT_EQ(reads[0].address, 1024);
  EXPECT_EQ(reads[0].length, 512);
  EXPECT_EQ(reads[1].page, 12);
  EXPECT_EQ(reads[1].address, 1536);
  EXPECT_EQ(reads[1].length, 88);

  const auto all = DocArchiveReads(192000);
  EXPECT_EQ(all.size(), 375u);
  uint32_t total = 0;
  for (const auto& read : all) {
    total += read.length;
    if (read.offset == 64512) {
      EXPECT_EQ(read.page, 13);
      EXPECT_EQ(read.address, 0);
    }
    EXPECT_LE(uint32_t{read.address} + read.length, 65536u) << read.offset;
  }
  EXPECT_EQ(total, 192000u);
  EXPECT_TRUE(DocArchiveReads(0).empty());
}

// Slots are 64 bytes, and a slot starting with zero or a blank is skipped. The name is the text up
// to the first blank, at most 24 characters, and text is the slot without trailing zeros. A
// 100-byte buffer yields one entry.
TEST(DocLayout, DirectoryEntriesInUse) {
  std::vector<uint8_t> directory(512, 0);
  const auto put = [&](size_t index, const std::string& text) {
    std::copy(text.begin(), text.end(), directory.begin() + static_cast<long>(index * 64));
  };
  put(0, "MANUAL.PDF              Operating manual");
  put(1, " HIDDEN.TXT             starts with a blank");
  put(3, "WIRING.TXT");
  put(7, std::string(64, 'X'));
  const auto entries = DocDirectoryEntries(directory);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "MANUAL.PDF");
  EXPECT_EQ(entries[0].text, "MANUAL.PDF              Operating manual");
  EXPECT_EQ(entries[1].name, "WIRING.TXT");
  EXPECT_EQ(entries[2].name, std::string(24, 'X'));
  EXPECT_EQ(entries[2].text.size(), 64u);
  EXPECT_TRUE(DocDirectoryEntries(std::vector<uint8_t>(100, 'A')).size() == 1);
}

}  // namespace
}  // namespace kestron
