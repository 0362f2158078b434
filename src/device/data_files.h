#pragma once
// Parameter files (.PSV) and event files (.ESV evaluated, .DSV digital): a
// 104-byte header (device/data_file_header.h) followed by the parameter block
// or the event records. Writers replace the file atomically; readers check
// every length and count in the file before they use it; the listing gives
// the open dialog the files of the loaded device type.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/messages.h"
#include "device/data_file_header.h"
#include "device/device_model.h"
#include "device/parameter_block.h"

namespace kestron {

// The file kind in use; the numbers are the ones the dialogs are opened with.
enum class DataFileKind : uint8_t { DigitalEvents = 1, EvaluatedEvents = 2, Parameters = 3 };

// "DSV", "ESV" or "PSV".
std::string_view DataFileExtension(DataFileKind kind);

// directory + "/" + name + "." + extension; trailing separators of the
// directory are removed first, an empty directory gives a relative name.
std::string DataFilePath(std::string_view directory, std::string_view name, DataFileKind kind);

// A file name without its extension ("REL1.PSV" -> "REL1"), as the save
// dialog is pre-filled with.
std::string NameWithoutExtension(std::string_view file_name);

// What the event tables hold and the files carry.
inline constexpr size_t kEventTableRecords = 512;
inline constexpr size_t kEvaluatedRecordMaxLength = 64;  // one slot of the evaluated table
inline constexpr size_t kDigitalRecordLength = 16;

// The records of an event file, in table order: evaluated events from slot 1,
// digital events from record 0 (the reference snapshot).
struct EventFileData {
  uint16_t record_length = 0;
  uint16_t record_count = 0;
  std::vector<uint8_t> records;  // record_count x record_length bytes

  // Record i (0-based); empty when i is not below the count.
  std::span<const uint8_t> Record(size_t index) const;
};

enum class DataFileStatus {
  Ok,
  CannotOpen,      // the file cannot be created, opened or written
  ReadFailed,      // an error while reading
  ReadBeyondEnd,   // shorter than its header
  InvalidFormat,   // not a file of this kind or device type, or its counts do not fit
  LengthMismatch,  // the parameter data length differs from the description's
};

struct DataFileResult {
  DataFileStatus status = DataFileStatus::Ok;
  // After the message the caller closes the main window, which ends the
  // program (a digital event file with a wrong record length, a parameter
  // block of the wrong length).
  bool fatal = false;
  std::string message;  // error box text (OK button); empty when Ok
  // Event files: records the header announced that the file does not hold
  // or the table cannot take; they were left out.
  uint32_t records_left_out = 0;

  bool Ok() const { return status == DataFileStatus::Ok; }
};

// The header's text fields and time of writing.
struct DataFileLabel {
  std::string_view description;  // empty: "< No info > " + type name
  std::string_view type_name;    // the loaded device type
  std::tm written{};             // local time of writing
};

// Header and block (at most 8192 bytes, as encoded just before). The caller
// marks the parameter window's values as saved when this succeeds.
DataFileResult WriteParameterFile(const std::string& path, const DataFileLabel& label,
                                  std::span<const uint8_t> block, const MessageCatalogue& messages);

// Header with record length and count, then the records. Digital records
// are 16 bytes; evaluated ones 1 to 64; at most 512 records; the bytes must
// be exactly count x length.
DataFileResult WriteEventFile(const std::string& path, DataFileKind kind,
                              const DataFileLabel& label, const EventFileData& events,
                              const MessageCatalogue& messages);

struct ParameterFileSource {
  std::string_view loaded_type;  // the header must name it; empty: not compared
  bool off_line = false;         // the block length is what the file holds
  uint32_t expected_length = 0;  // with a link: the description's block length
};

// Reads the header and up to 8192 data bytes into `block`. Off-line the
// block length is the number of data bytes; with a link it is the expected
// length. `block` is left as it was unless the result is Ok.
DataFileResult ReadParameterFile(const std::string& path, const ParameterFileSource& source,
                                 ParameterBlock& block, const MessageCatalogue& messages);

// ReadParameterFile, then the values decoded from the block. A block whose
// length differs from the description's is LengthMismatch and fatal; the
// values decoded so far stay. The caller then redraws the parameter fields,
// marks the values as loaded from a file and reloads the equations window.
DataFileResult LoadParameterFile(const std::string& path, const ParameterFileSource& source,
                                 DeviceTypeModel& model, ParameterBlock& block,
                                 const MessageCatalogue& messages);

// Reads an evaluated (kind 2) or digital (kind 1) event file. The record
// count is limited to the records the file holds and the table takes;
// `events` is left as it was unless the result is Ok.
DataFileResult ReadEventFile(const std::string& path, DataFileKind kind,
                             std::string_view loaded_type, EventFileData& events,
                             const MessageCatalogue& messages);

// One line of the open dialog.
struct DataFileEntry {
  std::string description;
  std::string file_name;   // name and extension, without the directory
  std::string time_stamp;  // in the language's date and time format
};

// The files "*." + extension (any case) in `directory` whose header names
// the loaded type, sorted by file name ignoring case.
std::vector<DataFileEntry> ListDataFiles(const std::string& directory, DataFileKind kind,
                                         std::string_view loaded_type, unsigned language);

}  // namespace kestron
