#pragma once
// The documentation dialog's work, without the dialog: listing the files
// stored in the device and downloading the checked ones into a folder.
// Blocks are read through the reader the caller gives (the engine's block
// read once the port is handed over); messages go to the user interface.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "documentation/doc_layout.h"

namespace kestron {

class MessageCatalogue;
class UserInterface;

// Reads one block of device memory; nullopt when it failed (its message
// was shown).
using DocBlockReader =
    std::function<std::optional<std::vector<uint8_t>>(uint16_t page, uint16_t address,
                                                      uint16_t length)>;

struct DocListing {
  uint32_t archive_length = 0;  // 0: nothing to download
  std::vector<DocEntry> entries;
};

// The archive length and the directory. "There are no files in the
// device." when the length is 0 or above 192 000, or when no entry is in
// use or the directory could not be read.
DocListing ReadDocListing(const DocBlockReader& read, UserInterface& ui,
                          const MessageCatalogue& messages);

// Progress of the download: bytes read so far of the archive's length.
using DocProgress = std::function<void(uint32_t done, uint32_t total)>;

// Downloads the archive and extracts the checked entries into the folder:
// write test, block reads, overwrite questions, extraction. True when every
// file was written ("File(s) download successfully finished."); every
// failure shows its message and writes nothing more.
bool DownloadDocuments(const DocBlockReader& read, UserInterface& ui,
                       const MessageCatalogue& messages, const DocListing& listing,
                       const std::vector<DocEntry>& checked, const std::string& folder,
                       const DocProgress& progress);

}  // namespace kestron
