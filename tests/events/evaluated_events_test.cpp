/*
 * Tests the evaluated event code along its path. A block read from the device is taken into an
 * EvaluatedEventTable's slots whole or not at all. DecodeEventRecord then spreads one record's
 * bytes over the model's event variables by their type codes. The window tests cover which
 * navigation buttons are enabled, moves that stop at both ends, captions by source, language and
 * offline mode, and the search for a screen field without an evaluator.
 */
#include "events/evaluated_events.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kestron {
namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low 16 bits, low byte first; higher bits are dropped.
void PutWord(Bytes& out, size_t value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// L, N, P, N records of L bytes (record k filled with k + 1), the echo.
Bytes Block(size_t length, size_t count, uint16_t pointer = 0x1234,
            std::optional<uint16_t> echo = std::nullopt) {
  Bytes out;
  PutWord(out, length);
  PutWord(out, count);
  PutWord(out, pointer);
  for (size_t k = 0; k < count; ++k) out.insert(out.end(), length, static_cast<uint8_t>(k + 1));
  // The echo defaults to the pointer, so only an explicit echo makes the two differ.
  PutWord(out, echo.value_or(pointer));
  return out;
}

// The table with earlier contents, so that a rejected block shows as untouched.
std::unique_ptr<EvaluatedEventTable> UsedTable() {
  // Every slot filled with 0xEE, count 7 and record length 9: values a rejected block must leave
  // as they are.
  auto table = std::make_unique<EvaluatedEventTable>();
  for (auto& slot : table->record_slots) slot.fill(0xEE);
  table->count = 7;
  table->record_length = 9;
  return table;
}

// Accepted blocks are exactly 6 + L × N + 2 bytes: two records of four make 16, so 15 and 17 are
// refused. With records, L must be 1 to 64 and N at most 512; with none, an L of 0 or 200 still
// passes.
TEST(EvaluatedEventBlock, ShapesAreTakenOrRejectedWhole) {
  struct Case {
    const char* what;
    Bytes block;
    EventBlockStatus status;
    uint16_t count;  // the table's count afterwards
  };
  Bytes one_short = Block(4, 2);
  one_short.pop_back();
  Bytes one_long = Block(4, 2);
  one_long.push_back(0);
  const Case cases[] = {
      {"two records of four", Block(4, 2), EventBlockStatus::Accepted, 2},
      {"no records", Block(0, 0), EventBlockStatus::Accepted, 0},
      {"no records, odd length", Block(200, 0), EventBlockStatus::Accepted, 0},
      {"full table", Block(64, 512), EventBlockStatus::Accepted, 512},
      // A pointer that moved discards the block whole: nothing is stored.
      {"echo differs", Block(4, 2, 5, 6), EventBlockStatus::PointerChanged, 7},
      {"shorter than its header", Bytes{4, 0, 1, 0, 0}, EventBlockStatus::BadShape, 7},
      {"a byte missing", one_short, EventBlockStatus::BadShape, 7},
      {"a byte too many", one_long, EventBlockStatus::BadShape, 7},
      {"513 records", Block(1, 513), EventBlockStatus::BadShape, 7},
      {"records of 65 bytes", Block(65, 2), EventBlockStatus::BadShape, 7},
      {"records of 0 bytes", Block(0, 3), EventBlockStatus::BadShape, 7},
  };
  for (const auto& c : cases) {
    auto table = UsedTable();
    const auto result = AcceptEvaluatedBlock(*table, c.block, true);
    EXPECT_EQ(result.status, c.status) << c.what;
    EXPECT_EQ(table->count, c.count) << c.what;
    // A rejected block leaves the record length, the slots and the new_events flag untouched; an
    // accepted one, with true passed, sets new_events.
    if (c.status != EventBlockStatus::Accepted) {
      EXPECT_EQ(table->record_length, 9) << c.what;
      EXPECT_EQ(table->record_slots[0][0], 0xEE) << c.what;
      EXPECT_FALSE(table->new_events) << c.what;
    } else {
      EXPECT_TRUE(table->new_events) << c.what;
    }
  }
}

// Record k goes to slot k - 1 and overwrites only its L bytes, so the fourth byte keeps 0xEE and
// slot 2, past the two records, stays untouched. Record counts from 1: Record(2) gives the 3 bytes
// of the second record, while Record(0) and Record(3), past the count, are empty.
TEST(EvaluatedEventBlock, RecordsGoToTheirSlotsAndLeaveTheRestOfTheSlot) {
  auto table = UsedTable();
  ASSERT_EQ(AcceptEvaluatedBlock(*table, Block(3, 2), false).status, EventBlockStatus::Accepted);
  EXPECT_EQ(table->record_length, 3);
  EXPECT_EQ(table->pointer, 0x1234);
  EXPECT_EQ(Bytes(table->record_slots[0].begin(), table->record_slots[0].begin() + 4), (Bytes{1, 1, 1, 0xEE}));
  EXPECT_EQ(Bytes(table->record_slots[1].begin(), table->record_slots[1].begin() + 4), (Bytes{2, 2, 2, 0xEE}));
  EXPECT_EQ(table->record_slots[2][0], 0xEE);
  EXPECT_EQ(table->Record(2).size(), 3u);
  EXPECT_TRUE(table->Record(3).empty());
  EXPECT_TRUE(table->Record(0).empty());
}

// Record 512 is filled with k + 1 = 512 cast to a byte, which is 0, so the last byte of slot 511
// shows the last record was stored.
TEST(EvaluatedEventBlock, FullTableFillsTheLastSlot) {
  auto table = UsedTable();
  Bytes block = Block(64, 512);
  ASSERT_EQ(AcceptEvaluatedBlock(*table, block, false).status, EventBlockStatus::Accepted);
  EXPECT_EQ(table->record_slots[511][63], static_cast<uint8_t>(512));
}

// The flag passed picks the message for no events or the one for no further events.
TEST(EvaluatedEventBlock, NoEventsMessageFollowsTheRequest) {
  EXPECT_EQ(NoEvaluatedEventsMessage(false), Msg::NoEvaluatedEventsInDevice);
  EXPECT_EQ(NoEvaluatedEventsMessage(true), Msg::NoFurtherEvaluatedEventsInDevice);
}

// The value is preset because R keeps it as the variable's value and S takes its low byte as the
// text length.
TOnLIne_valtozok Var(uint8_t type, int32_t value = 0) {
  TOnLIne_valtozok v;
  v.name = "V";
  v.type = type;
  v.value = value;
  return v;
}

TEST(EventRecordDecoding, TypesConsumeTheirBytes) {
  using namespace type_code;
  struct Case {
    const char* what;
    std::vector<TOnLIne_valtozok> variables;
    Bytes record;
    std::vector<int32_t> values;
  };
  const Case cases[] = {
      {"I 0x8000 is negative", {Var(kI)}, {0x00, 0x80}, {-32768}},
      {"W 0x8000 is positive", {Var(kW)}, {0x00, 0x80}, {32768}},
      {"I -1", {Var(kI)}, {0xFF, 0xFF}, {-1}},
      {"C and B one byte each", {Var(kC), Var(kB)}, {0xFE, 0x07}, {254, 7}},
      {"L little-endian", {Var(kL), Var(kB)}, {0x78, 0x56, 0x34, 0x12, 9}, {0x12345678, 9}},
      {"U all bits", {Var(kU)}, {0xFF, 0xFF, 0xFF, 0xFF}, {-1}},
      {"R consumes nothing", {Var(kR, 5), Var(kB)}, {0x11}, {5, 0x11}},
      {"S keeps its length", {Var(kS, 3), Var(kB)}, {'a', 'b', 'c', 0x42}, {3, 0x42}},
      {"three bits, then the same byte",
       {Var(kN), Var(kN), Var(kN), Var(kC)},
       {0x05},
       {1, 0, 1, 5}},
      {"nine bits span two bytes",
       {Var(kN), Var(kN), Var(kN), Var(kN), Var(kN), Var(kN), Var(kN), Var(kN), Var(kN), Var(kB)},
       {0x81, 0x01, 0x33},
       {1, 0, 0, 0, 0, 0, 0, 1, 1, 1}},
      {"a new run of bits starts at bit 0",
       {Var(kN), Var(kN), Var(kB), Var(kN)},
       {0x02, 0x01},
       {0, 1, 2, 1}},
      {"past the record reads 0", {Var(kB), Var(kW, 99)}, {0x03}, {3, 0}},
  };
  for (const auto& c : cases) {
    DeviceTypeModel model;
    for (const auto& v : c.variables) model.event_variables.Add(v);
    DecodeEventRecord(c.record, model);
    std::vector<int32_t> values;
    for (size_t i = 0; i < model.event_variables.Count(); ++i) {
      values.push_back(model.event_variables[i].value);
    }
    EXPECT_EQ(values, c.values) << c.what;
  }
}

// The length is 4, the low byte of 0x0104, so four characters are read and 'x' is left; the value
// itself stays 0x0104.
TEST(EventRecordDecoding, TextTakesItsCharacters) {
  DeviceTypeModel model;
  model.event_variables.Add(Var(type_code::kS, 0x0104));  // low byte 4
  DecodeEventRecord(Bytes{'L', '1', '-', 'N', 'x'}, model);
  EXPECT_EQ(model.event_variables[0].text, "L1-N");
  EXPECT_EQ(model.event_variables[0].value, 0x0104);
}

// The first two flags are off on the first event and the last two on the last, and a single event
// enables none. Offline, source None enables none, while File enables all four.
TEST(EvaluatedEventsWindow, NavigationStates) {
  struct Case {
    uint16_t count, current;
    EventSource source;
    bool offline;
    NavigationButtons buttons;
  };
  const Case cases[] = {
      {3, 1, EventSource::Device, false, {false, false, true, true}},
      {3, 2, EventSource::Device, false, {true, true, true, true}},
      {3, 3, EventSource::Device, false, {true, true, false, false}},
      {1, 1, EventSource::Device, false, {}},
      {3, 2, EventSource::None, true, {}},
      {3, 2, EventSource::File, true, {true, true, true, true}},
  };
  for (const auto& c : cases) {
    EvaluatedEventTable table;
    table.count = c.count;
    table.current = c.current;
    table.source = c.source;
    EXPECT_EQ(EvaluatedNavigation(table, c.offline), c.buttons)
        << c.count << " " << c.current << " " << c.offline;
  }
}

// With count 4, Previous from 1 and Next from 4 return false and leave current as it is; First and
// Last jump to 1 and 4.
TEST(EvaluatedEventsWindow, MovesStopAtTheEnds) {
  struct Case {
    uint16_t current;
    EventMove move;
    bool moved;
    uint16_t after;
  };
  const Case cases[] = {
      {2, EventMove::First, true, 1},    {1, EventMove::Previous, false, 1},
      {3, EventMove::Previous, true, 2}, {4, EventMove::Next, false, 4},
      {2, EventMove::Next, true, 3},     {2, EventMove::Last, true, 4},
  };
  for (const auto& c : cases) {
    EvaluatedEventTable table;
    table.count = 4;
    table.current = c.current;
    EXPECT_EQ(MoveEvaluatedEvent(table, c.move), c.moved) << c.current;
    EXPECT_EQ(table.current, c.after) << c.current;
  }
}

// Online the caption shows the source in brackets and "current of count"; offline with no source
// it shows the demo caption without a counter. Language 1 writes "2 / 3".
TEST(EvaluatedEventsWindow, Captions) {
  struct Case {
    EventSource source;
    unsigned language;
    bool offline;
    const char* caption;
  };
  const Case cases[] = {
      {EventSource::Device, 2, false, "Evaulated events [from device] . - 2 of 3"},
      {EventSource::File, 2, true, "Evaulated events [from file] . - 2 of 3"},
      {EventSource::None, 2, false, "Evaulated events . - 2 of 3"},
      {EventSource::None, 2, true, "Evaulated events [demo picture]"},
      {EventSource::Device, 1, false, "Kiértékelt események [készülékből] . - 2 / 3"},
  };
  for (const auto& c : cases) {
    EvaluatedEventTable table;
    table.count = 3;
    table.current = 2;
    table.source = c.source;
    EXPECT_EQ(EvaluatedEventsCaption(table, c.language, c.offline), c.caption);
  }
}

// Fields whose variable is "0000" need no evaluator, so "Ia" is reported; once an evaluator of
// that name exists, nothing is.
TEST(EvaluatedEventsWindow, FieldWithoutEvaluatorIsFound) {
  DeviceTypeModel model;
  TScreen_field field;
  field.variable = "0000";
  model.event_fields.Add(field);
  field.variable = "Ia";
  model.event_fields.Add(field);
  EXPECT_EQ(MissingEventEvaluator(model), "Ia");
  TOnLine_kiertekelo evaluator;
  evaluator.name = "Ia";
  model.event_evaluators.Add(evaluator);
  EXPECT_EQ(MissingEventEvaluator(model), std::nullopt);
}

}  // namespace
}  // namespace kestron
