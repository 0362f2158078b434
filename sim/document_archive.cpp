/*
 * Builds a zip archive of sample documents in memory with libzip and writes it into a simulated
 * relay's pages, after a directory of fixed-width entries and a three-byte length. Zip assembles
 * the archive, with a stored padding member if asked. BuildZipArchive calls it repeatedly to reach
 * an exact size. InstallDocumentation clears the directory area, writes entries and length, and
 * copies the archive across 64 KiB pages from page 12 on.
 */
#include "sim/document_archive.h"

#include <zip.h>

#include <algorithm>
#include <iterator>

#include "sim/sim_device.h"

namespace kestron::sim {
namespace {

constexpr uint16_t kPage = 12;
constexpr size_t kEntryLength = 64;
constexpr size_t kNameLength = 24;
constexpr size_t kArchiveStart = 1024;
constexpr size_t kLengthAt = 528;
constexpr char kPaddingName[] = "PADDING.BIN";

std::string Repeated(const std::string& line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += line;
  return text;
}

// The archive libzip leaves in its in-memory source.
std::optional<std::vector<uint8_t>> SourceBytes(zip_source_t* source) {
  if (zip_source_open(source) < 0) return std::nullopt;
  std::vector<uint8_t> bytes;
  char chunk[4096];
  zip_int64_t n = 0;
  while ((n = zip_source_read(source, chunk, sizeof chunk)) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  zip_source_close(source);
  if (n < 0) return std::nullopt;
  return bytes;
}

std::optional<std::vector<uint8_t>> Zip(const std::vector<SimDocument>& documents,
                                        size_t padding) {
  zip_error_t error;
  zip_error_init(&error);
  // The target holds the finished archive. zip_source_keep stops zip_close from freeing it, so its
  // bytes can still be read and it is freed here explicitly.
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_error_fini(&error);
  if (target == nullptr) return std::nullopt;
  zip_source_keep(target);
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, nullptr);
  if (archive == nullptr) {
    zip_source_free(target);
    return std::nullopt;
  }
  // The buffer sources refer to the content without copying, so the padding text lives outside the
  // lambda until zip_close.
  const std::string pad(padding, 'K');
  bool ok = true;
  auto add = [&](const std::string& name, const std::string& content, bool store) {
    zip_source_t* data = zip_source_buffer(archive, content.data(), content.size(), 0);
    const zip_int64_t index =
        data ? zip_file_add(archive, name.c_str(), data, ZIP_FL_ENC_RAW) : -1;
    if (index < 0) {
      // A source that could not be added is still this code's to free.
      if (data) zip_source_free(data);
      ok = false;
      return;
    }
    // A fixed time keeps the archive the same from run to run.
    zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), 1767225600, 0);
    // Storing the padding uncompressed adds its size directly to the archive's, where repeated
    // characters would otherwise compress to almost nothing.
    if (store) zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  };
  for (const SimDocument& document : documents) add(document.name, document.content, false);
  if (padding > 0) add(kPaddingName, pad, true);
  if (!ok || zip_close(archive) != 0) {
    zip_discard(archive);
    zip_source_free(target);
    return std::nullopt;
  }
  auto bytes = SourceBytes(target);
  zip_source_free(target);
  return bytes;
}

// Spoils compressed bytes of the first member (after its local header).
void Spoil(std::vector<uint8_t>& archive) {
  if (archive.size() < 30) return;
  // The local header is 30 bytes, with the name and extra lengths little-endian at offsets 26 and
  // 28. A 10-byte name and no extra field put the data at 40, and bytes 44 to 51 are flipped.
  const size_t name = archive[26] | (archive[27] << 8);
  const size_t extra = archive[28] | (archive[29] << 8);
  const size_t data = 30 + name + extra;
  for (size_t i = data + 4; i < data + 12 && i < archive.size(); ++i) archive[i] ^= 0x5A;
}

void PutEntry(std::vector<uint8_t>& page, size_t index, const std::string& name,
              const std::string& description) {
  // The name is cut or padded to 24 characters and the description fills the rest, so at most 40
  // of its characters remain.
  std::string text = name.substr(0, kNameLength);
  text.resize(kNameLength, ' ');
  text += description;
  text.resize(kEntryLength, ' ');
  std::copy(text.begin(), text.end(), page.begin() + static_cast<long>(index * kEntryLength));
}

}  // namespace

std::vector<SimDocument> SampleDocuments() {
  return {
      {"README.TXT", "Read me first",
       "Simulated protection relay\r\n\r\nThis archive is stored in the relay's own memory.\r\n" +
           Repeated("Keep the relay's documentation with the relay.\r\n", 8)},
      {"WIRING.TXT", "Terminal wiring",
       Repeated("X1:1-2 auxiliary supply 110 V DC\r\nX2:1-6 phase currents IL1 IL2 IL3\r\n", 12)},
      {"SETTINGS.CSV", "Default settings",
       "name;value;unit\r\n" + Repeated("I>;1.20;In\r\nt>;0.50;s\r\nI>>;8.00;In\r\n", 10)},
  };
}

std::optional<std::vector<uint8_t>> BuildZipArchive(const std::vector<SimDocument>& documents,
                                                    std::optional<uint32_t> exact_size) {
  auto archive = Zip(documents, 0);
  if (!archive || !exact_size) return archive;
  // The padding member adds its headers as well as its bytes: guess, then
  // correct by what the guess missed.
  const size_t headers = 2 * (std::size(kPaddingName) - 1) + 30 + 46;
  // The padding name appears in the local header (30 fixed bytes) and in the central directory
  // entry (46 fixed bytes), 98 bytes together. At least one padding byte must fit.
  if (*exact_size < archive->size() + headers + 1) return std::nullopt;
  size_t padding = *exact_size - archive->size() - headers;
  for (int attempt = 0; attempt < 4; ++attempt) {
    auto padded = Zip(documents, padding);
    if (!padded) return std::nullopt;
    // When the guess misses, the next attempt shifts the padding by the difference: 4 bytes short
    // adds 4. There are at most four tries.
    if (padded->size() == *exact_size) return padded;
    const auto difference = static_cast<long long>(*exact_size) - static_cast<long long>(padded->size());
    if (static_cast<long long>(padding) + difference < 1) return std::nullopt;
    padding = static_cast<size_t>(static_cast<long long>(padding) + difference);
  }
  return std::nullopt;
}

bool InstallDocumentation(SimDevice& device, const SimDocumentation& options) {
  // Page() may add pages and so move the others: each write asks anew.
  std::fill(device.Page(kPage).begin(), device.Page(kPage).begin() + kArchiveStart, 0);
  if (!options.present) return true;
  auto documents = SampleDocuments();
  if (options.unsafe_name) {
    documents.push_back({"../OUTSIDE.TXT", "Name with a path", "must never be written\r\n"});
  }
  auto archive = BuildZipArchive(documents, options.archive_size);
  if (!archive) return false;
  if (options.damaged) Spoil(*archive);
  auto& page = device.Page(kPage);
  // Eight 64-byte entries fill 512 bytes, ending before the length at 528. Any further documents
  // are in the archive without an entry.
  for (size_t i = 0; i < documents.size() && i < 8; ++i) {
    PutEntry(page, i, documents[i].name, documents[i].description);
  }
  const uint32_t length = options.length_field.value_or(static_cast<uint32_t>(archive->size()));
  // The length is written little-endian in three bytes: 70000 is 0x011170, written as 0x70, 0x11,
  // 0x01.
  page[kLengthAt] = static_cast<uint8_t>(length);
  page[kLengthAt + 1] = static_cast<uint8_t>(length >> 8);
  page[kLengthAt + 2] = static_cast<uint8_t>(length >> 16);
  for (size_t i = 0; i < archive->size();) {
    const size_t at = kArchiveStart + i;
    auto& target = device.Page(static_cast<uint16_t>(kPage + at / 0x10000));
    // Each chunk stops at a page boundary. A 70000-byte archive puts 64512 bytes in page 12 from
    // 1024 and the last 5488 in page 13 from 0.
    const size_t n = std::min(archive->size() - i, 0x10000 - at % 0x10000);
    std::copy_n(archive->begin() + static_cast<long>(i), n,
                target.begin() + static_cast<long>(at % 0x10000));
    i += n;
  }
  return true;
}

}  // namespace kestron::sim
