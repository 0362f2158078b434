/*
 * Fills the evaluated event table from a device block, decodes one stored record into the model's
 * event variables by their type codes, and derives the window's caption and navigation state from
 * the table. AcceptEvaluatedBlock checks the whole block before writing anything, so a rejected
 * block leaves the earlier records, count, length and pointer as they were. ShowEvaluatedEvent
 * joins table and model: it decodes the current record, then runs all event evaluators.
 * MoveEvaluatedEvent and EvaluatedNavigation both work on the 1-based current index against count.
 */
#include "events/evaluated_events.h"

#include <algorithm>

#include "app/window_texts.h"

namespace kestron {
namespace {

// Little-endian 16-bit word at `at`: bytes 0x34, 0x12 give 0x1234. Each caller here checks the
// block size first.
uint16_t Word(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// Reads bytes of a record from a position; past its end the bytes are 0.
struct RecordReader {
  std::span<const uint8_t> record;
  size_t position = 0;

  uint8_t At(size_t offset) const {
    return position + offset < record.size() ? record[position + offset] : 0;
  }
  // Little-endian value of `width` bytes. The position advances even past the record's end, so
  // every later read gives 0.
  uint32_t Take(size_t width) {
    uint32_t value = 0;
    for (size_t i = 0; i < width; ++i) value |= uint32_t{At(i)} << (8 * i);
    position += width;
    return value;
  }
};

}  // namespace

std::span<const uint8_t> EvaluatedEventTable::Record(uint16_t index) const {
  // Index 0 is rejected because slots are 1-based. The check against the slot array keeps the
  // index inside the array whatever count holds.
  if (index < 1 || index > count || index > record_slots.size()) return {};
  const size_t length = std::min<size_t>(record_length, kEvaluatedRecordMaxLength);
  return std::span<const uint8_t>(record_slots[index - 1].data(), length);
}

EventBlockResult AcceptEvaluatedBlock(EvaluatedEventTable& table, std::span<const uint8_t> block,
                                      bool new_events) {
  // Six header bytes (length, count, pointer) plus the two-byte echo make 8 the smallest block.
  if (block.size() < 8) return {};
  const uint16_t length = Word(block, 0);
  const uint16_t count = Word(block, 2);
  const uint16_t pointer = Word(block, 4);
  if (count > kEventTableRecords) return {};
  // With count 0 any length passes, but then records_bytes is 0 and only an 8-byte block is
  // accepted.
  if (count > 0 && (length == 0 || length > kEvaluatedRecordMaxLength)) return {};
  // Example: N = 3 and L = 20 give 60 record bytes, so the block must be 68 bytes long, with the
  // echo at offset 66.
  const size_t records_bytes = size_t{count} * length;
  if (block.size() != 8 + records_bytes) return {};
  // A block whose pointer moved is discarded whole: the table keeps the
  // events it showed.
  if (Word(block, 6 + records_bytes) != pointer) return {EventBlockStatus::PointerChanged, count};

  // Only here, after every check, is the table changed. Slots above N keep their old records, and
  // current is not reset.
  table.new_events = new_events;
  table.count = count;
  table.record_length = length;
  table.pointer = pointer;
  for (size_t k = 0; k < count; ++k) {
    // Record k starts after the 6 header bytes, at 6 + k × L.
    const auto record = block.subspan(6 + k * length, length);
    std::copy(record.begin(), record.end(), table.record_slots[k].begin());
  }
  return {EventBlockStatus::Accepted, count};
}

Msg NoEvaluatedEventsMessage(bool new_events) {
  return new_events ? Msg::NoFurtherEvaluatedEventsInDevice : Msg::NoEvaluatedEventsInDevice;
}

void DecodeEventRecord(std::span<const uint8_t> record, DeviceTypeModel& model) {
  RecordReader reader{record};
  uint8_t mask = 1;
  auto& variables = model.event_variables;
  for (size_t i = 0; i < variables.Count(); ++i) {
    auto& v = variables[i];
    switch (v.type) {
      case type_code::kC:
      case type_code::kB:
        v.value = static_cast<int32_t>(reader.Take(1));
        break;
      case type_code::kI: {
        const int32_t raw = static_cast<int32_t>(reader.Take(2));
        // Sign from 16 bits: raw 65534 (0xFFFE) becomes -2.
        v.value = raw > 32767 ? raw - 65536 : raw;
        break;
      }
      case type_code::kW:
        v.value = static_cast<int32_t>(reader.Take(2));
        break;
      case type_code::kL:
      case type_code::kU:
        v.value = static_cast<int32_t>(reader.Take(4));
        break;
      case type_code::kS: {
        // The text length is the low byte of the variable's value.
        const size_t n = static_cast<uint8_t>(v.value & 0xFF);
        std::string text(n, '\0');
        for (size_t c = 0; c < n; ++c) text[c] = static_cast<char>(reader.At(c));
        // The position moves by n even beyond the record, and later fields then read 0.
        reader.position += n;
        v.text = std::move(text);
        break;
      }
      case type_code::kN:
        // A run of bit variables shares bytes; a new run starts at bit 0.
        if (i > 0 && variables[i - 1].type != type_code::kN) mask = 1;
        // Eight bit variables in a row share one byte. The mask walks from bit 0 to bit 7, and
        // after the eighth the reader moves to the next byte and the mask restarts at 1.
        v.value = (reader.At(0) & mask) != 0 ? 1 : 0;
        mask = static_cast<uint8_t>(mask << 1);
        if (mask == 0) {
          mask = 1;
          ++reader.position;
        }
        break;
      // Other type codes take no bytes and leave their variable unchanged.
      default:
        break;
    }
  }
}

FormulaOutcome ShowEvaluatedEvent(const EvaluatedEventTable& table, DeviceTypeModel& model,
                                  const MessageCatalogue& messages) {
  // For a current outside 1..count Record gives an empty span, and every numeric variable then
  // decodes as 0.
  DecodeEventRecord(table.Record(table.current), model);
  return EvaluateAllEvents(model, messages);
}

std::optional<std::string> MissingEventEvaluator(const DeviceTypeModel& model) {
  for (size_t i = 0; i < model.event_fields.Count(); ++i) {
    const auto& name = model.event_fields[i].variable;
    // A "0000" field has no variable and needs no evaluator, as in the window's build.
    if (name == "0000") continue;
    if (model.FindEventEvaluator(name) < 0) return name;
  }
  return std::nullopt;
}

std::string EvaluatedEventsCaption(const EvaluatedEventTable& table, unsigned language,
                                   bool offline) {
  const char* title = "titleNoEvents";
  if (table.source == EventSource::Device) title = "titleFromDevice";
  if (table.source == EventSource::File) title = "titleFromFile";
  // Looks up the control's text in the asked-for language, then in language 2, else returns an
  // empty string.
  auto text = [&](const char* control) {
    return std::string(
        WindowText(TextWindow::EvaluatedEvents, control, language)
            .value_or(
                WindowText(TextWindow::EvaluatedEvents, control, 2).value_or(std::string_view{})));
  };
  std::string caption = text(title);
  // Off-line with nothing loaded, the caption shows no position.
  if (offline && table.source == EventSource::None) return caption + text("demoPicture");
  // Example: current 3 and count 10 give title + ". - 3" + the positionOf text + "10".
  return caption + ". - " + std::to_string(table.current) + text("positionOf") +
         std::to_string(table.count);
}

// First and Last always report a move, even when the index stays the same. Previous at 1 and Next
// at count report none.
bool MoveEvaluatedEvent(EvaluatedEventTable& table, EventMove move) {
  uint16_t target = table.current;
  switch (move) {
    case EventMove::First:
      target = 1;
      break;
    case EventMove::Previous:
      if (table.current <= 1) return false;
      target = static_cast<uint16_t>(table.current - 1);
      break;
    case EventMove::Next:
      if (table.current >= table.count) return false;
      target = static_cast<uint16_t>(table.current + 1);
      break;
    case EventMove::Last:
      // With count 0, Last still lands on 1, so the index stays 1-based.
      target = std::max<uint16_t>(table.count, 1);
      break;
  }
  table.current = target;
  return true;
}

NavigationButtons EvaluatedNavigation(const EvaluatedEventTable& table, bool offline) {
  // All four buttons are off with at most one record, or off-line with no events loaded. At the
  // first record only next and last are on, and at the last only first and previous.
  if (table.count <= 1 || (offline && table.source == EventSource::None)) return {};
  if (table.current <= 1) return {false, false, true, true};
  if (table.current >= table.count) return {true, true, false, false};
  return {true, true, true, true};
}

}  // namespace kestron
