#include "device/data_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "app/atomic_file.h"
#include "app/languages.h"
#include "device/file_names.h"

namespace kestron {
namespace {

namespace fs = std::filesystem;

// Data bytes a reader takes after the header, per kind: the parameter
// buffer, and whole event tables (512 slots of at most 64 bytes for the
// evaluated events, 512 records of 16 bytes for the digital ones).
constexpr size_t kMaxParameterData = kParameterBufferSize;
constexpr size_t kMaxEvaluatedData = kEventTableRecords * kEvaluatedRecordMaxLength;
constexpr size_t kMaxDigitalData = kEventTableRecords * kDigitalRecordLength;

// The open dialog lists files of at least 88 bytes and reads their first 98.
constexpr uintmax_t kListedMinimumSize = 88;
constexpr size_t kListedHeaderBytes = kHeaderTimeOffset + 8;

size_t MaxDataBytes(DataFileKind kind) {
  switch (kind) {
    case DataFileKind::Parameters:
      return kMaxParameterData;
    case DataFileKind::EvaluatedEvents:
      return kMaxEvaluatedData;
    case DataFileKind::DigitalEvents:
      return kMaxDigitalData;
  }
  return 0;
}

DataFileResult Failure(DataFileStatus status, std::string message, bool fatal = false) {
  DataFileResult result;
  result.status = status;
  result.fatal = fatal;
  result.message = std::move(message);
  return result;
}

DataFileResult InvalidFormat(const MessageCatalogue& messages, bool fatal = false) {
  return Failure(DataFileStatus::InvalidFormat, std::string(messages.Text(Msg::InvalidFileFormat)),
                 fatal);
}

DataFileResult LengthMismatch(const MessageCatalogue& messages, uint32_t expected,
                              uint32_t received) {
  return Failure(DataFileStatus::LengthMismatch,
                 std::string(messages.Text(Msg::ParameterBlockLengthMismatch)) +
                     std::to_string(expected) + "/" + std::to_string(received),
                 true);
}

DataFileResult WriteWithHeader(const std::string& path, const DataFileHeader& header,
                               std::span<const uint8_t> data, const MessageCatalogue& messages) {
  const auto head = EncodeDataFileHeader(header);
  std::string content;
  content.reserve(head.size() + data.size());
  content.append(head.begin(), head.end());
  content.append(data.begin(), data.end());
  if (!WriteFileAtomically(path, content)) {
    return Failure(DataFileStatus::CannotOpen,
                   std::string(messages.Text(Msg::FileCannotOpen)) + path);
  }
  return {};
}

// A data file read whole: its header and the data bytes after it. The size
// is checked before reading, so a file longer than any we write is refused
// rather than read in part.
struct FileContent {
  DataFileHeader header;
  std::string bytes;  // header and data
  std::span<const uint8_t> Data() const {
    return {reinterpret_cast<const uint8_t*>(bytes.data()) + kDataFileHeaderSize,
            bytes.size() - kDataFileHeaderSize};
  }
};

DataFileResult ReadDataFile(const std::string& path, DataFileKind kind,
                            std::string_view loaded_type, FileContent& file,
                            const MessageCatalogue& messages) {
  std::error_code error;
  const bool regular = fs::is_regular_file(path, error);
  const uintmax_t size = regular ? fs::file_size(path, error) : 0;
  if (!regular || error) {
    return Failure(DataFileStatus::CannotOpen,
                   std::string(messages.Text(Msg::FileCannotOpen)) + path);
  }
  if (size < kDataFileHeaderSize) {
    return Failure(DataFileStatus::ReadBeyondEnd,
                   std::string(messages.Text(Msg::ReadBeyondEndOfFile)));
  }
  const size_t limit = kDataFileHeaderSize + MaxDataBytes(kind);
  if (size > limit) return InvalidFormat(messages);
  if (!ReadWholeFile(path, file.bytes, limit)) {
    return Failure(DataFileStatus::ReadFailed,
                   std::string(messages.Text(Msg::FileReadError)) + path);
  }
  const auto header =
      ParseDataFileHeader({reinterpret_cast<const uint8_t*>(file.bytes.data()), file.bytes.size()});
  if (!header) {  // shrank since its size was taken
    return Failure(DataFileStatus::ReadBeyondEnd,
                   std::string(messages.Text(Msg::ReadBeyondEndOfFile)));
  }
  // The open dialog offers only files of the loaded type; a name given
  // another way is checked here as well.
  if (!loaded_type.empty() && !TypeNameMatches(header->type_name, loaded_type)) {
    return InvalidFormat(messages);
  }
  file.header = *header;
  return {};
}

}  // namespace

std::string_view DataFileExtension(DataFileKind kind) {
  switch (kind) {
    case DataFileKind::DigitalEvents:
      return "DSV";
    case DataFileKind::EvaluatedEvents:
      return "ESV";
    case DataFileKind::Parameters:
      return "PSV";
  }
  return {};
}

std::string DataFilePath(std::string_view directory, std::string_view name, DataFileKind kind) {
  return PathInDirectory(directory, std::string(name) + "." + std::string(DataFileExtension(kind)));
}

std::string NameWithoutExtension(std::string_view file_name) {
  const size_t dot = file_name.rfind('.');
  return std::string(dot == std::string_view::npos ? file_name : file_name.substr(0, dot));
}

std::span<const uint8_t> EventFileData::Record(size_t index) const {
  const size_t length = record_length;
  if (index >= record_count || (index + 1) * length > records.size()) return {};
  return std::span<const uint8_t>(records).subspan(index * length, length);
}

DataFileResult WriteParameterFile(const std::string& path, const DataFileLabel& label,
                                  std::span<const uint8_t> block,
                                  const MessageCatalogue& messages) {
  if (block.size() > kMaxParameterData) return InvalidFormat(messages);
  DataFileHeader header = MakeDataFileHeader(label.description, label.type_name, label.written);
  header.block_length = static_cast<uint16_t>(block.size());
  return WriteWithHeader(path, header, block, messages);
}

DataFileResult WriteEventFile(const std::string& path, DataFileKind kind,
                              const DataFileLabel& label, const EventFileData& events,
                              const MessageCatalogue& messages) {
  const size_t length = events.record_length;
  const bool length_fits = kind == DataFileKind::DigitalEvents
                               ? length == kDigitalRecordLength
                               : kind == DataFileKind::EvaluatedEvents && length >= 1 &&
                                     length <= kEvaluatedRecordMaxLength;
  if (!length_fits || events.record_count > kEventTableRecords ||
      events.records.size() != events.record_count * length) {
    return InvalidFormat(messages);
  }
  DataFileHeader header = MakeDataFileHeader(label.description, label.type_name, label.written);
  header.record_length = events.record_length;
  header.record_count = events.record_count;
  return WriteWithHeader(path, header, events.records, messages);
}

DataFileResult ReadParameterFile(const std::string& path, const ParameterFileSource& source,
                                 ParameterBlock& block, const MessageCatalogue& messages) {
  FileContent file;
  if (auto result =
          ReadDataFile(path, DataFileKind::Parameters, source.loaded_type, file, messages);
      !result.Ok()) {
    return result;
  }
  // The header's block length is not used: off-line the data read is the
  // block, with a link the description says how long it is.
  const auto data = file.Data();
  const size_t length = source.off_line ? data.size() : source.expected_length;
  if (length > data.size()) {
    // With a link the block would be decoded from bytes the file does not
    // hold (whatever the buffer held before); the file is too short for the
    // description, which is the length error.
    return LengthMismatch(messages, source.expected_length, static_cast<uint32_t>(data.size()));
  }
  std::copy_n(data.begin(), length, block.bytes.begin());
  std::fill(block.bytes.begin() + static_cast<ptrdiff_t>(length), block.bytes.end(), 0);
  block.length = static_cast<int32_t>(length);
  return {};
}

DataFileResult LoadParameterFile(const std::string& path, const ParameterFileSource& source,
                                 DeviceTypeModel& model, ParameterBlock& block,
                                 const MessageCatalogue& messages) {
  if (auto result = ReadParameterFile(path, source, block, messages); !result.Ok()) return result;
  const DecodeResult decoded = DecodeParameters(model, block.View());
  if (!decoded.lengths_match) {
    return LengthMismatch(messages, decoded.consumed, static_cast<uint32_t>(block.length));
  }
  return {};
}

DataFileResult ReadEventFile(const std::string& path, DataFileKind kind,
                             std::string_view loaded_type, EventFileData& events,
                             const MessageCatalogue& messages) {
  if (kind == DataFileKind::Parameters) return InvalidFormat(messages);
  FileContent file;
  if (auto result = ReadDataFile(path, kind, loaded_type, file, messages); !result.Ok()) {
    return result;
  }
  const size_t length = file.header.record_length;
  if (kind == DataFileKind::DigitalEvents && length != kDigitalRecordLength) {
    return InvalidFormat(messages, true);
  }
  // Records longer than a 64-byte slot would be copied past it; records of
  // no bytes carry nothing. Neither is a file we write.
  if (kind == DataFileKind::EvaluatedEvents &&
      (length == 0 || length > kEvaluatedRecordMaxLength)) {
    return InvalidFormat(messages);
  }
  // The count is taken only as far as the file holds whole records and the
  // table has room.
  const auto data = file.Data();
  const size_t announced = file.header.record_count;
  const size_t count = std::min({announced, data.size() / length, kEventTableRecords});
  DataFileResult result;
  result.records_left_out = static_cast<uint32_t>(announced - count);
  events.record_length = static_cast<uint16_t>(length);
  events.record_count = static_cast<uint16_t>(count);
  events.records.assign(data.begin(), data.begin() + static_cast<ptrdiff_t>(count * length));
  return result;
}

std::vector<DataFileEntry> ListDataFiles(const std::string& directory, DataFileKind kind,
                                         std::string_view loaded_type, unsigned language) {
  std::vector<DataFileEntry> entries;
  const std::string extension = "." + std::string(DataFileExtension(kind));
  std::error_code error;
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    const fs::path& path = it->path();
    std::error_code entry_error;
    if (!it->is_regular_file(entry_error) ||
        !EqualIgnoringCase(path.extension().string(), extension)) {
      continue;
    }
    const uintmax_t size = it->file_size(entry_error);
    if (entry_error || size < kListedMinimumSize) continue;
    // The time stamp ends at byte 98; a file of 88 to 97 bytes has no
    // complete one, and the bytes it lacks are not invented: not listed.
    std::array<uint8_t, kDataFileHeaderSize> head{};
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(head.data()), kListedHeaderBytes);
    if (static_cast<size_t>(in.gcount()) < kListedHeaderBytes) continue;
    // Bytes 98 to 103 stay 0: the listing does not use them.
    const auto header = ParseDataFileHeader(head);
    if (!header || !TypeNameMatches(header->type_name, loaded_type)) continue;
    DataFileEntry entry;
    entry.description = header->description;
    entry.file_name = path.filename().string();
    // A date that is not a date is shown as no time stamp.
    if (const auto time = HeaderTime(*header)) entry.time_stamp = FormatDateTime(*time, language);
    entries.push_back(std::move(entry));
  }
  // Directory order differs between file systems; the list is shown sorted.
  std::sort(entries.begin(), entries.end(), [](const DataFileEntry& a, const DataFileEntry& b) {
    return ListOrderLess(a.file_name, b.file_name);
  });
  return entries;
}

}  // namespace kestron
