#pragma once
// Evaluated (analog) events: the table of raw records as the device sent
// them, the block that fills it, the decoding of one record into the event
// variables, and what the events window shows (caption, navigation buttons).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "app/messages.h"
#include "device/data_files.h"
#include "device/device_model.h"
#include "logic/formula_evaluator.h"

namespace kestron {

// Where the events of a table came from.
enum class EventSource : uint8_t { None = 0, Device = 1, File = 2 };

struct EvaluatedEventTable {
  // Slot k (1-based) is record_slots[k - 1]; a record is left-aligned and the bytes
  // behind its length keep what an earlier record left there.
  std::array<std::array<uint8_t, kEvaluatedRecordMaxLength>, kEventTableRecords> record_slots{};
  uint16_t count = 0;          // records of the last block or file
  uint16_t record_length = 0;  // bytes per record
  uint16_t pointer = 0;        // the device's read pointer of the last block
  uint16_t current = 1;        // 1-based index of the event shown
  EventSource source = EventSource::None;
  bool new_events = false;     // the last block answered a "new events" request
  bool window_exists = false;  // the events window has been built

  // The record in slot index (1-based), record_length bytes long but never
  // beyond the slot; empty for an index outside 1..count.
  std::span<const uint8_t> Record(uint16_t index) const;
};

// What a block did to the table.
enum class EventBlockStatus {
  Accepted,        // stored, the pointer echo matched
  PointerChanged,  // table untouched, the echo differs: the same request is made again
  BadShape,        // rejected, table untouched: too short, wrong size, or beyond the table
};

struct EventBlockResult {
  EventBlockStatus status = EventBlockStatus::BadShape;
  uint16_t count = 0;  // N of the block (0 when rejected)
};

// Takes the payload of an answer to 8 (new_events false) or 9 (true):
// record length L, record count N, pointer P, N records of L bytes, the
// pointer echo. A block whose size is not 8 + N x L, with N beyond 512, or
// with N > 0 and L outside 1..64 is rejected whole, and so is one whose
// pointer echo differs. Only a block that passed every check stores N and L
// and copies its records into slots 1..N.
EventBlockResult AcceptEvaluatedBlock(EvaluatedEventTable& table, std::span<const uint8_t> block,
                                      bool new_events);

// The information box after an accepted block with no records.
Msg NoEvaluatedEventsMessage(bool new_events);

// Decodes a record into the event variables in table order (see the type
// rules in the source). Bytes beyond the record read as 0.
void DecodeEventRecord(std::span<const uint8_t> record, DeviceTypeModel& model);

// Decodes the current record and evaluates all event evaluators.
FormulaOutcome ShowEvaluatedEvent(const EvaluatedEventTable& table, DeviceTypeModel& model,
                                  const MessageCatalogue& messages);

// The first event field (name not "0000") whose name has no event
// evaluator; building the window then stops the program.
std::optional<std::string> MissingEventEvaluator(const DeviceTypeModel& model);

// The window caption in a language (1-5): title by source, then
// ". - " index + " of " + count, or "[demo picture]" off-line with no events.
std::string EvaluatedEventsCaption(const EvaluatedEventTable& table, unsigned language,
                                   bool offline);

enum class EventMove : uint8_t { First, Previous, Next, Last };

// Moves the current index; false (nothing changed) when the move does nothing.
bool MoveEvaluatedEvent(EvaluatedEventTable& table, EventMove move);

struct NavigationButtons {
  bool first = false;     // esbal2
  bool previous = false;  // esbal
  bool next = false;      // esjobb
  bool last = false;      // esjobb2
  bool operator==(const NavigationButtons&) const = default;
};

NavigationButtons EvaluatedNavigation(const EvaluatedEventTable& table, bool offline);

}  // namespace kestron
