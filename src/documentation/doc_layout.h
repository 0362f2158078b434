#pragma once
// Where a device keeps its documentation: a zip archive in its memory from
// page 12, address 1024 on, its length at page 12, address 528, and a
// directory of eight 64-byte entries at page 12, address 0.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kestron {

inline constexpr uint16_t kDocPage = 12;
// The 32 bytes read at this address hold the archive length at bytes 16-18.
inline constexpr uint16_t kDocInfoAddress = 512;
inline constexpr uint16_t kDocInfoLength = 32;
inline constexpr uint16_t kDocDirectoryAddress = 0;
inline constexpr uint16_t kDocDirectoryLength = 512;
inline constexpr size_t kDocEntryLength = 64;
inline constexpr size_t kDocNameLength = 24;
inline constexpr uint32_t kDocArchiveStart = 1024;
inline constexpr uint32_t kDocMaxArchiveLength = 192000;
inline constexpr uint16_t kDocBlockLength = 512;

// The archive length of the 32-byte info block (3 bytes, low first), or
// nullopt when it is 0, above 192 000 or the block is short.
std::optional<uint32_t> DocArchiveLength(std::span<const uint8_t> info);

struct DocEntry {
  std::string text;  // the 64 bytes shown in the list
  std::string name;  // its first 24 characters, trailing blanks and NULs removed
};

// The entries in use: first byte neither 0 nor a blank.
std::vector<DocEntry> DocDirectoryEntries(std::span<const uint8_t> directory);

struct DocBlockRead {
  uint16_t page = 0;
  uint16_t address = 0;
  uint16_t length = 0;
  uint32_t offset = 0;  // in the archive
};

// The block reads that fetch an archive of this length: 512 bytes each (the
// last one shorter), crossing from page to page.
std::vector<DocBlockRead> DocArchiveReads(uint32_t archive_length);

}  // namespace kestron
