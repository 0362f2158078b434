/*
 * Carries out the documentation listing and download against a block reader supplied by the
 * caller. ReadDocListing reads the info block for the archive length, then the directory.
 * DownloadDocuments takes that listing with the checked entries and runs its steps in a fixed
 * order: a write test in the folder, a guard on every name, the block reads of the whole archive,
 * a question for each file that already exists, then extraction and writing. Each failing step
 * shows one message and stops before the next.
 */
#include "documentation/doc_download.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/messages.h"
#include "app/user_interface.h"
#include "device/safe_name.h"
#include "documentation/doc_archive.h"

namespace kestron {
namespace {

void Show(UserInterface& ui, const std::string& text, MsgKind kind) {
  ui.Message(text, kind, MsgButtons::Ok);
}

// Creates "testfile.prw" in the folder, closes and deletes it; the
// system's reason when that fails.
std::optional<std::string> WriteTestFails(const std::string& folder) {
  const auto path = SafePathInDirectory(folder, "testfile.prw");
  if (!path) return std::string("bad folder");
  std::FILE* file = std::fopen(path->c_str(), "wb");
  if (file == nullptr) return std::string(std::strerror(errno));
  const bool closed = std::fclose(file) == 0;
  // errno is saved before remove runs, since remove may change it, so the reported reason is the
  // one from fclose.
  const int close_error = errno;
  std::remove(path->c_str());
  if (!closed) return std::string(std::strerror(close_error));
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> ReadArchive(const DocBlockReader& read, uint32_t length,
                                                const DocProgress& progress) {
  std::vector<uint8_t> archive;
  archive.reserve(length);
  for (const DocBlockRead& block : DocArchiveReads(length)) {
    const auto data = read(block.page, block.address, block.length);
    // A failed or short block ends the whole read, so the archive is never assembled with gaps: a
    // 512-byte block returning 500 bytes yields nullopt.
    if (!data || data->size() != block.length) return std::nullopt;
    archive.insert(archive.end(), data->begin(), data->end());
    // done counts bytes so far: for a length of 1300 the calls report 512, 1024 and 1300.
    if (progress) progress(static_cast<uint32_t>(archive.size()), length);
  }
  return archive;
}

}  // namespace

DocListing ReadDocListing(const DocBlockReader& read, UserInterface& ui,
                          const MessageCatalogue& messages) {
  DocListing listing;
  const std::string no_files(messages.Text(Msg::NoFilesInDevice));
  const auto info = read(kDocPage, kDocInfoAddress, kDocInfoLength);
  // A failed info read returns the empty listing without a message of its own.
  if (!info) return listing;
  const auto length = DocArchiveLength(*info);
  if (!length) {
    Show(ui, no_files, MsgKind::Warning);
    return listing;
  }
  const auto directory = read(kDocPage, kDocDirectoryAddress, kDocDirectoryLength);
  if (directory) listing.entries = DocDirectoryEntries(*directory);
  if (listing.entries.empty()) {
    Show(ui, no_files, MsgKind::Warning);
    return listing;
  }
  // archive_length is set only when both the length and at least one entry are good, so a nonzero
  // length marks a listing that can be downloaded.
  listing.archive_length = *length;
  return listing;
}

bool DownloadDocuments(const DocBlockReader& read, UserInterface& ui,
                       const MessageCatalogue& messages, const DocListing& listing,
                       const std::vector<DocEntry>& checked, const std::string& folder,
                       const DocProgress& progress) {
  if (const auto reason = WriteTestFails(folder)) {
    Show(ui, std::string(messages.Text(Msg::CannotCreateFiles)) + " (" + *reason + ")",
         MsgKind::Error);
    return false;
  }
  // A name from the device never leads out of the chosen folder.
  std::vector<std::string> paths;
  for (const DocEntry& entry : checked) {
    const auto path = SafePathInDirectory(folder, entry.name);
    if (!path) {
      Show(ui, std::string(messages.Text(Msg::DeviceFileNameRefused)) + entry.name,
           MsgKind::Error);
      return false;
    }
    paths.push_back(*path);
  }
  // Checked after the name guard but before any block read, so an empty listing never causes
  // traffic to the device.
  if (listing.archive_length == 0 || listing.entries.empty()) {
    Show(ui, std::string(messages.Text(Msg::FileDecompressionError)), MsgKind::Error);
    return false;
  }
  // The whole archive is read before the overwrite questions below, so declining one of them still
  // comes after the read.
  const auto archive = ReadArchive(read, listing.archive_length, progress);
  if (!archive) return false;

  std::vector<std::string> names;
  // paths[i] was built from checked[i] in the guard loop above, so the two vectors stay
  // index-aligned.
  for (size_t i = 0; i < checked.size(); ++i) {
    std::error_code error;
    if (std::filesystem::exists(paths[i], error)) {
      const std::string question = std::string(messages.Text(Msg::FileAlreadyExists)) + paths[i] +
                                   "\r\n" + std::string(messages.Text(Msg::OverwriteQuestion));
      // Any answer but Yes ends the download before ReadArchiveMembers, so no file is written, not
      // even those that did not exist yet.
      if (ui.Message(question, MsgKind::Confirmation, MsgButtons::YesCancel) != MsgAnswer::Yes) {
        return false;
      }
    }
    names.push_back(checked[i].name);
  }

  std::vector<ArchiveFile> files;
  ArchiveOutcome outcome = ReadArchiveMembers(*archive, names, files);
  // Writing runs only when every member was read, and one switch turns the first fault of either
  // step into its message.
  if (outcome.fault == ArchiveFault::kNone) outcome = WriteArchiveFiles(folder, files);
  switch (outcome.fault) {
    case ArchiveFault::kNone:
      Show(ui, std::string(messages.Text(Msg::FilesDownloaded)), MsgKind::Information);
      return true;
    case ArchiveFault::kDamaged:
      Show(ui,
           std::string(messages.Text(Msg::ArchiveDamaged)) + outcome.name +
               (outcome.detail.empty() ? "" : " (" + outcome.detail + ")"),
           MsgKind::Error);
      return false;
    case ArchiveFault::kMissing:
      Show(ui, std::string(messages.Text(Msg::ArchiveMemberMissing)) + outcome.name,
           MsgKind::Error);
      return false;
    case ArchiveFault::kWriteFailed:
      Show(ui, std::string(messages.Text(Msg::FileWriteFailed)) + outcome.name, MsgKind::Error);
      return false;
  }
  // Reached only for a fault value outside the listed enumerators.
  return false;
}

}  // namespace kestron
