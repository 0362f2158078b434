#pragma once
// Taking files out of the documentation archive in-process (libzip): every
// member is read whole and its checksum verified before anything is
// written, and each file is written under a temporary name and renamed, so
// a damaged archive or a failed write leaves no half-written file.

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace kestron {

enum class ArchiveFault {
  kNone,
  kDamaged,      // not a zip archive, or a member fails its checks
  kMissing,      // no member of that name
  kWriteFailed,  // the file could not be written
};

struct ArchiveOutcome {
  ArchiveFault fault = ArchiveFault::kNone;
  std::string name;    // the member or file concerned
  std::string detail;  // libzip's or the system's reason
};

// A member larger than this is taken for damage (the archive itself holds
// at most 192 000 bytes).
inline constexpr uint64_t kMaxMemberSize = uint64_t{64} << 20;

struct ArchiveFile {
  std::string name;
  std::string content;
};

// Reads the named members (matched without regard to letter case, also
// inside a folder of the archive) into files, in the order of names.
ArchiveOutcome ReadArchiveMembers(std::span<const uint8_t> archive,
                                  const std::vector<std::string>& names,
                                  std::vector<ArchiveFile>& files);

// Writes each file into the folder under its own name; the names must have
// passed the path guard. Stops at the first failure.
ArchiveOutcome WriteArchiveFiles(const std::string& folder, const std::vector<ArchiveFile>& files);

}  // namespace kestron
