/*
 * Saves and loads the three kinds of data file: the parameter block, evaluated events and digital
 * events. Saving encodes or gathers the current data into an EventFileData or a parameter block
 * and writes it with a label made of the description, the selected type name and the local time.
 * Loading reads into a scratch block or EventFileData first and checks it, so ProgramState changes
 * only for a usable file; it then decodes or copies the data and refreshes the window. ReadyToSave
 * and ReadyToOpen hold the checks and questions that come before a save or an open, and
 * SaveDataFileTo and LoadDataFileFrom dispatch on the kind. Every failure shows a message box and
 * returns false.
 */
#include "device/data_file_commands.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>

#include "device/block_lengths.h"
#include "device/device_type.h"
#include "device/parameter_block.h"
#include "events/digital_events.h"
#include "events/evaluated_events.h"
#include "events/event_actions.h"

namespace kestron {
namespace {

// Error box with only an OK button.
void ShowError(UserInterface& ui, std::string_view text) {
  ui.Message(text, MsgKind::Error, MsgButtons::Ok);
}

void ShowText(const ProgramState& state, UserInterface& ui, Msg id, MsgKind kind) {
  ui.Message(state.messages.Text(id), kind, MsgButtons::Ok);
}

std::tm LocalNow(const ProgramState& state) {
  // Takes its time from the access log's clock, so file labels and log entries agree; localtime_r
  // fills the caller's struct.
  const std::time_t now = state.access_log.now();
  std::tm parts{};
  localtime_r(&now, &parts);
  return parts;
}

DataFileLabel LabelOf(const ProgramState& state, std::string_view description) {
  return {description, state.desktop.selected.type_name, LocalNow(state)};
}

// A fatal error of the loaded description (not of the file): the message,
// then the main window closes, which ends the program.
void CloseProgram(ProgramState& state, UserInterface& ui, std::string_view message) {
  ShowError(ui, message);
  // The flag is set before the main window refresh so that refresh already sees it.
  state.close_requested = true;
  ui.Refresh(WindowId::Main);
}

bool SaveParameters(ProgramState& state, UserInterface& ui, const std::string& path,
                    std::string_view description) {
  // The block must hold the values as they are now, edits included.
  if (!EncodeParameters(state.device, state.parameter_block)) {
    ShowText(state, ui, Msg::InvalidFileFormat, MsgKind::Error);
    return false;
  }
  const auto written = WriteParameterFile(path, LabelOf(state, description),
                                          state.parameter_block.View(), state.messages);
  if (!written.Ok()) {
    ShowError(ui, written.message);
    return false;
  }
  // After a save the values count as coming from a file, so ReadyToOpen no longer asks about
  // unsaved edits.
  state.param_state = ParamState::FromFile;
  ui.Refresh(WindowId::Parameters);
  return true;
}

EventFileData EvaluatedFileData(const EvaluatedEventTable& table) {
  EventFileData data;
  data.record_length = table.record_length;
  data.record_count = table.count;
  // Table records are 1-based and are written back to back; a count of 0 gives empty data.
  for (uint16_t k = 1; k <= table.count; ++k) {
    const auto record = table.Record(k);
    data.records.insert(data.records.end(), record.begin(), record.end());
  }
  return data;
}

EventFileData DigitalFileData(const DigitalEventTable& table) {
  EventFileData data;
  data.record_length = static_cast<uint16_t>(kDigitalRecordLength);
  // Never more than the table's capacity, whatever count claims.
  data.record_count = static_cast<uint16_t>(std::min<size_t>(table.count, kEventTableRecords));
  for (size_t i = 0; i < data.record_count; ++i) {
    data.records.insert(data.records.end(), table.records[i].begin(), table.records[i].end());
  }
  return data;
}

// A successful event save changes no state.
bool SaveEvents(ProgramState& state, UserInterface& ui, DataFileKind kind, const std::string& path,
                std::string_view description) {
  const EventFileData data = kind == DataFileKind::EvaluatedEvents
                                 ? EvaluatedFileData(state.events.evaluated)
                                 : DigitalFileData(state.events.digital);
  const auto written =
      WriteEventFile(path, kind, LabelOf(state, description), data, state.messages);
  if (!written.Ok()) {
    ShowError(ui, written.message);
    return false;
  }
  return true;
}

bool LoadParameters(ProgramState& state, UserInterface& ui, const std::string& path) {
  // The name is remembered before reading, so a failed load still records it.
  state.desktop.last_parameter_file =
      NameWithoutExtension(std::filesystem::path(path).filename().string());
  // Carries the expected type name, the off-line flag and the stored parameter block length for
  // ReadParameterFile's checks.
  const ParameterFileSource source{state.desktop.selected.type_name, state.desktop.off_line,
                                   state.block_lengths.parameters};
  // Read into a scratch block: the block and the values change only when
  // the whole file is usable.
  auto scratch = std::make_unique<ParameterBlock>();
  const auto read = ReadParameterFile(path, source, *scratch, state.messages);
  if (!read.Ok()) {
    ShowError(ui, read.message);
    return false;
  }
  // A block that does not fit the description would be decoded only in
  // part; the file is refused before any value changes.
  const uint32_t expected = ParameterBlockLength(state.device);
  const auto received = static_cast<uint32_t>(scratch->length);
  if (received != expected) {
    // Example: with 12 bytes expected and 10 read, the message text is followed by "12/10".
    ShowError(ui, std::string(state.messages.Text(Msg::ParameterBlockLengthMismatch)) +
                      std::to_string(expected) + "/" + std::to_string(received));
    return false;
  }
  state.parameter_block = *scratch;
  // Only off-line is the stored block length updated to match the file.
  if (state.desktop.off_line) state.block_lengths.parameters = static_cast<uint16_t>(received);
  DecodeParameters(state.device, state.parameter_block.View());
  state.param_state = ParamState::FromFile;
  ui.Refresh(WindowId::Parameters);
  // The equations window is refreshed only when the description has equations.
  if (state.device.equations) ui.Refresh(WindowId::Equations);
  return true;
}

// An event file is taken whole or not at all: a count the file does not
// hold or the table cannot take means a damaged file.
bool ReadWholeEventFile(const ProgramState& state, UserInterface& ui, DataFileKind kind,
                        const std::string& path, EventFileData& data) {
  const auto read =
      ReadEventFile(path, kind, state.desktop.selected.type_name, data, state.messages);
  if (!read.Ok()) {
    // The table is untouched, so a wrong digital record length needs no
    // program end: the message is enough.
    ShowError(ui, read.message);
    return false;
  }
  // Records dropped while reading count as a damaged file, not as a partial load.
  if (read.records_left_out > 0) {
    ShowText(state, ui, Msg::InvalidFileFormat, MsgKind::Error);
    return false;
  }
  // An empty file leaves the table as it was and reports information, not an error.
  if (data.record_count == 0) {
    ShowText(state, ui,
             kind == DataFileKind::EvaluatedEvents ? Msg::NoEvaluatedEvents : Msg::NoDigitalEvents,
             MsgKind::Information);
    return false;
  }
  return true;
}

bool LoadEvaluatedEvents(ProgramState& state, UserInterface& ui, const std::string& path) {
  EventFileData data;
  if (!ReadWholeEventFile(state, ui, DataFileKind::EvaluatedEvents, path, data)) return false;
  auto& table = state.events.evaluated;
  // From here on the old table contents are replaced, so the later checks run against the loaded
  // records.
  table.count = data.record_count;
  table.record_length = data.record_length;
  for (size_t i = 0; i < data.record_count; ++i) {
    const auto record = data.Record(i);
    std::copy(record.begin(), record.end(), table.record_slots[i].begin());
  }
  table.source = EventSource::File;
  // Display starts at the first record (1-based).
  table.current = 1;
  // The check runs after the copy, so the table already holds the file's records when it fails.
  if (const auto missing = MissingEventEvaluator(state.device)) {
    // A screen field that names no variable stops the program abnormally.
    WriteAbnormalTermination(state);
    CloseProgram(state, ui, std::string(state.messages.Text(Msg::VariableNameNotFound)) + *missing);
    return false;
  }
  table.window_exists = true;
  // An outcome that stops the program ends it through CloseProgram; any other outcome continues.
  const auto outcome = ShowEvaluatedEvent(table, state.device, state.messages);
  if (outcome.StopsProgram()) {
    CloseProgram(state, ui, *outcome.error_message);
    return false;
  }
  ui.Refresh(WindowId::EvaluatedEvents);
  return true;
}

bool LoadDigitalEvents(ProgramState& state, UserInterface& ui, const std::string& path) {
  EventFileData data;
  if (!ReadWholeEventFile(state, ui, DataFileKind::DigitalEvents, path, data)) return false;
  auto& table = state.events.digital;
  // No record length is stored because digital records have a fixed length.
  table.count = data.record_count;
  for (size_t i = 0; i < data.record_count; ++i) {
    const auto record = data.Record(i);
    std::copy(record.begin(), record.end(), table.records[i].begin());
  }
  table.source = EventSource::File;
  table.window_exists = true;
  ListDigitalEvents(table, state.device, state.messages);
  // The graphic is enabled only after the list has been built from the new records.
  table.graphic_enabled = true;
  ui.Refresh(WindowId::DigitalEvents);
  return true;
}

}  // namespace

const std::string& DataFileDirectory(const Settings& settings, DataFileKind kind) {
  // Both event kinds share the event directory.
  return kind == DataFileKind::Parameters ? settings.param_directory : settings.event_directory;
}

std::string_view DataFileHelpTopic(DataFileKind kind) {
  switch (kind) {
    case DataFileKind::DigitalEvents:
      return "use_9";
    case DataFileKind::EvaluatedEvents:
      return "use_8";
    case DataFileKind::Parameters:
      return "use_4";
  }
  // Reached only for a value outside the enum; the result is an empty view.
  return {};
}

bool DataFileCommandsEnabled(const ProgramState& state) {
  // All data-file commands depend on a loaded description.
  return state.device.loaded;
}

// Parameters can always be saved; event files need at least one record.
bool ReadyToSave(const ProgramState& state, UserInterface& ui, DataFileKind kind) {
  switch (kind) {
    case DataFileKind::Parameters:
      return true;
    case DataFileKind::EvaluatedEvents:
      if (state.events.evaluated.count > 0) return true;
      ShowText(state, ui, Msg::NoEvaluatedEvents, MsgKind::Information);
      return false;
    case DataFileKind::DigitalEvents:
      if (state.events.digital.count > 0) return true;
      ShowText(state, ui, Msg::NoDigitalEvents, MsgKind::Information);
      return false;
  }
  return false;
}

bool ReadyToOpen(ProgramState& state, UserInterface& ui, DataFileKind kind) {
  switch (kind) {
    case DataFileKind::Parameters:
      // The question is asked only for edited values, and only a Yes answer lets the open go on.
      return state.param_state != ParamState::Modified ||
             ui.Message(state.messages.Text(Msg::ModifiedLoadConfirm), MsgKind::Confirmation,
                        MsgButtons::YesNo) == MsgAnswer::Yes;
    case DataFileKind::EvaluatedEvents:
      // The same question as before events are fetched from the device.
      return ConfirmEvaluatedEventsLoss(state, ui);
    case DataFileKind::DigitalEvents:
      return true;
  }
  return false;
}

bool SaveDataFileTo(ProgramState& state, UserInterface& ui, DataFileKind kind,
                    const std::string& path, std::string_view description) {
  // Every kind other than Parameters goes to SaveEvents.
  if (kind == DataFileKind::Parameters) return SaveParameters(state, ui, path, description);
  return SaveEvents(state, ui, kind, path, description);
}

bool LoadDataFileFrom(ProgramState& state, UserInterface& ui, DataFileKind kind,
                      const std::string& path) {
  switch (kind) {
    case DataFileKind::Parameters:
      return LoadParameters(state, ui, path);
    case DataFileKind::EvaluatedEvents:
      return LoadEvaluatedEvents(state, ui, path);
    case DataFileKind::DigitalEvents:
      return LoadDigitalEvents(state, ui, path);
  }
  return false;
}

}  // namespace kestron
