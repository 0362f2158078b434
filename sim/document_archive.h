#pragma once
// The documentation a simulated relay carries: a real zip archive of a few
// small documents in page 12 from address 1024 on, its length at address
// 528 and its directory of 64-byte entries at address 0.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestron::sim {

struct SimDevice;

struct SimDocumentation {
  bool present = true;
  // Pads the archive with a stored member to exactly this many bytes.
  std::optional<uint32_t> archive_size;
  // Writes this length instead of the archive's own (0 or too large).
  std::optional<uint32_t> length_field;
  // One member's compressed bytes are spoilt (its checksum fails).
  bool damaged = false;
  // A directory entry whose name would lead out of the target folder.
  bool unsafe_name = false;
};

struct SimDocument {
  std::string name;
  std::string description;  // the directory entry's text after the name
  std::string content;
};

// The documents every simulated relay carries.
std::vector<SimDocument> SampleDocuments();

// A zip archive of the documents; with a size, padded to exactly that many
// bytes (nullopt when it cannot be made that size). Empty on failure.
std::optional<std::vector<uint8_t>> BuildZipArchive(const std::vector<SimDocument>& documents,
                                                    std::optional<uint32_t> exact_size);

// Writes directory, length and archive into the relay's memory (page 12 on).
// False when the archive could not be made as asked.
bool InstallDocumentation(SimDevice& device, const SimDocumentation& options);

}  // namespace kestron::sim
