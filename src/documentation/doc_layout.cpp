/*
 * Decodes the device's documentation info block and directory, and plans the block reads that
 * fetch the archive page by page.
 */
#include "documentation/doc_layout.h"

#include <algorithm>

namespace kestron {

std::optional<uint32_t> DocArchiveLength(std::span<const uint8_t> info) {
  if (info.size() < 19) return std::nullopt;
  // Three bytes, low first: 0x00, 0xEE, 0x02 give 0x02EE00 = 192000, still accepted; 0x01 in the
  // low byte gives 192001, refused.
  const uint32_t length = info[16] | (uint32_t{info[17]} << 8) | (uint32_t{info[18]} << 16);
  if (length == 0 || length > kDocMaxArchiveLength) return std::nullopt;
  return length;
}

std::vector<DocEntry> DocDirectoryEntries(std::span<const uint8_t> directory) {
  std::vector<DocEntry> entries;
  // A trailing piece shorter than an entry is ignored; the 512-byte directory yields at most eight
  // entries.
  for (size_t at = 0; at + kDocEntryLength <= directory.size(); at += kDocEntryLength) {
    const auto entry = directory.subspan(at, kDocEntryLength);
    if (entry[0] == 0 || entry[0] == ' ') continue;
    DocEntry e;
    e.text.assign(entry.begin(), entry.end());
    while (!e.text.empty() && (e.text.back() == '\0' || e.text.back() == ' ')) e.text.pop_back();
    e.name.assign(entry.begin(), entry.begin() + kDocNameLength);
    while (!e.name.empty() && (e.name.back() == '\0' || e.name.back() == ' ')) e.name.pop_back();
    entries.push_back(std::move(e));
  }
  return entries;
}

std::vector<DocBlockRead> DocArchiveReads(uint32_t archive_length) {
  std::vector<DocBlockRead> reads;
  for (uint32_t offset = 0; offset < archive_length; offset += kDocBlockLength) {
    // Example: a length of 65000 gives 127 reads; offset 64512 maps to at 65536, so page 13,
    // address 0, and the last read is 488 bytes. As the archive starts at 1024 and blocks are 512
    // bytes, no read straddles a page.
    const uint32_t at = offset + kDocArchiveStart;
    reads.push_back({static_cast<uint16_t>(kDocPage + at / 65536), static_cast<uint16_t>(at % 65536),
                     static_cast<uint16_t>(std::min<uint32_t>(kDocBlockLength, archive_length - offset)),
                     offset});
  }
  return reads;
}

}  // namespace kestron
