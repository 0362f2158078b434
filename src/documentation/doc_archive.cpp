/*
 * Extracts named members of a zip archive held in memory and writes them to files in a folder.
 * ReadArchiveMembers opens the bytes as a read-only libzip archive, finds each name with Locate
 * and reads it whole through ReadMember. Any fault clears the output, so callers get every
 * requested file or none. WriteArchiveFiles then takes those files, guards each name against the
 * folder, writes it atomically and widens its permissions. Faults come back as an ArchiveOutcome
 * naming the member or path concerned.
 */
#include "documentation/doc_archive.h"

#include <zip.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "app/atomic_file.h"
#include "device/safe_name.h"

namespace kestron {
namespace {

// Closes with zip_discard, so nothing is ever written back into the buffer source.
struct ArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct MemberCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

ArchiveOutcome Damaged(std::string name, std::string detail) {
  return {ArchiveFault::kDamaged, std::move(name), std::move(detail)};
}

std::string ErrorText(zip_error_t* error) {
  const char* text = zip_error_strerror(error);
  return text ? text : "";
}

// The full stored path is tried first, then with ZIP_FL_NODIR, which compares only the part after
// the last slash, so "manual.pdf" also finds "docs/manual.pdf". Both passes ignore letter case and
// compare the raw name bytes.
std::optional<zip_uint64_t> Locate(zip_t* archive, const std::string& name) {
  for (const zip_flags_t flags : {ZIP_FL_NOCASE | ZIP_FL_ENC_RAW,
                                  ZIP_FL_NOCASE | ZIP_FL_NODIR | ZIP_FL_ENC_RAW}) {
    const zip_int64_t index = zip_name_locate(archive, name.c_str(), flags);
    if (index >= 0) return static_cast<zip_uint64_t>(index);
  }
  return std::nullopt;
}

ArchiveOutcome ReadMember(zip_t* archive, zip_uint64_t index, ArchiveFile& file) {
  zip_stat_t stat;
  zip_stat_init(&stat);
  // The size must be known from the stat, since the content buffer is sized from it before any
  // byte is read.
  if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
    return Damaged(file.name, ErrorText(zip_get_error(archive)));
  }
  // Checked before resizing, so a size stated in the archive directory cannot cause a huge
  // allocation.
  if (stat.size > kMaxMemberSize) return Damaged(file.name, "member too large");
  std::unique_ptr<zip_file_t, MemberCloser> member(zip_fopen_index(archive, index, 0));
  if (!member) return Damaged(file.name, ErrorText(zip_get_error(archive)));
  file.content.resize(static_cast<size_t>(stat.size));
  size_t got = 0;
  while (true) {
    char chunk[8192];
    const zip_int64_t n = zip_fread(member.get(), chunk, sizeof chunk);
    if (n < 0) return Damaged(file.name, ErrorText(zip_file_get_error(member.get())));
    if (n == 0) break;
    // Reading past the stated size or stopping short of it both count as damage, so on success
    // content holds exactly stat.size bytes.
    if (got + static_cast<size_t>(n) > file.content.size()) return Damaged(file.name, "size mismatch");
    file.content.replace(got, static_cast<size_t>(n), chunk, static_cast<size_t>(n));
    got += static_cast<size_t>(n);
  }
  if (got != file.content.size()) return Damaged(file.name, "size mismatch");
  return {};
}

}  // namespace

ArchiveOutcome ReadArchiveMembers(std::span<const uint8_t> archive,
                                  const std::vector<std::string>& names,
                                  std::vector<ArchiveFile>& files) {
  files.clear();
  // libzip takes no bytes for an empty archive; the device said there is one.
  if (archive.empty()) return Damaged("", "empty archive");
  zip_error_t error;
  zip_error_init(&error);
  // The last argument 0 tells libzip not to free the buffer, so the span's bytes must stay alive
  // until zip is destroyed.
  zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
  if (source == nullptr) {
    const std::string text = ErrorText(&error);
    zip_error_fini(&error);
    return Damaged("", text);
  }
  std::unique_ptr<zip_t, ArchiveCloser> zip(
      zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
  if (!zip) {
    // A failed open leaves the source with the caller; after a successful open the archive owns it
    // and zip_discard frees it.
    zip_source_free(source);
    const std::string text = ErrorText(&error);
    zip_error_fini(&error);
    return Damaged("", text);
  }
  zip_error_fini(&error);
  for (const std::string& name : names) {
    const auto index = Locate(zip.get(), name);
    if (!index) {
      // A missing or damaged member drops the files already read, so no partial set reaches the
      // writer.
      files.clear();
      return {ArchiveFault::kMissing, name, ""};
    }
    ArchiveFile file{name, {}};
    if (ArchiveOutcome outcome = ReadMember(zip.get(), *index, file);
        outcome.fault != ArchiveFault::kNone) {
      files.clear();
      return outcome;
    }
    files.push_back(std::move(file));
  }
  return {};
}

ArchiveOutcome WriteArchiveFiles(const std::string& folder, const std::vector<ArchiveFile>& files) {
  for (const ArchiveFile& file : files) {
    const auto path = SafePathInDirectory(folder, file.name);
    if (!path) return {ArchiveFault::kWriteFailed, file.name, "name refused"};
    if (!WriteFileAtomically(*path, file.content)) {
      return {ArchiveFault::kWriteFailed, *path, ""};
    }
    // The temporary file was private; a document is for everyone to read.
    std::error_code ignored;
    // A failure to change the mode is ignored, because the file itself was already written in
    // full.
    std::filesystem::permissions(*path,
                                 std::filesystem::perms::owner_read |
                                     std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_read |
                                     std::filesystem::perms::others_read,
                                 ignored);
  }
  return {};
}

}  // namespace kestron
