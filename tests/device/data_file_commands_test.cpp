/*
 * Tests the saving and loading of parameter and event data files through SaveDataFileTo,
 * LoadDataFileFrom, ReadyToSave and ReadyToOpen. The fixture builds a ProgramState for a loaded
 * device type REL1 with three parameters and two events in each table. It adds a temporary folder
 * and a ScriptedUi that records messages and hands out scripted answers. RawFile writes files with
 * a genuinely encoded header but a chosen record length, record count and amount of data, so the
 * tests can see what a load refuses. Each refusal checks the message text and kind, and checks
 * that the parameters, their state and the event tables are unchanged.
 */
#include "device/data_file_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "device/block_lengths.h"
#include "support/model_builders.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace kestron {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using testing::Param;

// The message shared by refusals of a readable header whose device type or record layout does not
// fit.
constexpr char kFileFormatInvalid[] = "The file format is invalid!";

// Writes the bytes exactly as given and replaces any file of that name; the tests reuse names
// between cases.
void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// A file as another program, another device type or damage may leave it.
Bytes RawFile(std::string_view type_name, uint16_t record_length, uint16_t record_count,
              size_t data_bytes) {
  // A fixed date keeps the header the same on every run. tm_year counts from 1900 and tm_mon from
  // 0, as in std::tm.
  std::tm when{};
  when.tm_year = 124;
  when.tm_mon = 2;
  when.tm_mday = 5;
  DataFileHeader header = MakeDataFileHeader("raw", type_name, when);
  header.record_length = record_length;
  header.record_count = record_count;
  // Only the header comes from the production encoder. The record_length and record_count put into
  // it need not agree with the data that follows, which is how the truncated and oversized cases
  // are built.
  const auto head = EncodeDataFileHeader(header);
  Bytes bytes(head.begin(), head.end());
  // Data bytes follow i * 7 + 1, wrapping at 256, so each position is recognisable when read back.
  // The first seven bytes are 1, 8, 15, 22, 29, 36 and 43.
  for (size_t i = 0; i < data_bytes; ++i) bytes.push_back(static_cast<uint8_t>(i * 7 + 1));
  return bytes;
}

// A loaded device type "REL1" with a 7-byte parameter block (B, W, L) and
// events in both tables.
struct FileCommandsTest : ::testing::Test {
  // Each test gets its own folder, and PathOf places file names inside it.
  testing::TempDir dir{"file_commands"};
  std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
  testing::ScriptedUi ui;

  FileCommandsTest() {
    auto& model = state->device;
    model.parameters.Add(Param(type_code::kB, 5, 0, 255));
    model.parameters.Add(Param(type_code::kW, 300, 0, 65535));
    model.parameters.Add(Param(type_code::kL, -1, -100000, 100000));
    model.loaded = true;
    state->desktop.selected.type_name = "REL1";
    // The expected parameter block length is derived from the model. B, W and L make the 7-byte
    // block that the cases below rely on.
    state->block_lengths.parameters = static_cast<uint16_t>(ParameterBlockLength(model));
    // A fixed clock for the access log, so any time it records is the same on each run.
    state->access_log.now = [] { return std::time_t{1709647620}; };

    // Two evaluated records of 3 bytes and two digital records filled with 0x11 and 0x22, all
    // marked as read from the device. A load from a file then shows as a change of source.
    auto& evaluated = state->events.evaluated;
    evaluated.count = 2;
    evaluated.record_length = 3;
    evaluated.record_slots[0] = {1, 2, 3};
    evaluated.record_slots[1] = {4, 5, 6};
    evaluated.source = EventSource::Device;
    auto& digital = state->events.digital;
    digital.count = 2;
    digital.records[0].fill(0x11);
    digital.records[1].fill(0x22);
    digital.source = EventSource::Device;
  }

  std::string PathOf(const std::string& name) const { return (dir.Path() / name).string(); }

  std::vector<int32_t> Values() const {
    std::vector<int32_t> values;
    for (const auto& p : state->device.parameters) values.push_back(p.value);
    return values;
  }
  // Assigns the values in parameter order; the vector must hold at least as many values as there
  // are parameters (three here).
  void SetValues(const std::vector<int32_t>& values) {
    size_t i = 0;
    for (auto& p : state->device.parameters) p.value = values[i++];
  }
};

// A save that succeeds marks the parameters as coming from a file and shows no message. Loading
// the file back after the values are zeroed restores them, keeps FromFile and keeps the base name
// "feeder" without its extension.
TEST_F(FileCommandsTest, SavedParametersComeBackAndCountAsFromFile) {
  state->param_state = ParamState::Modified;
  ASSERT_TRUE(SaveDataFileTo(*state, ui, DataFileKind::Parameters, PathOf("feeder.PSV"), ""));
  EXPECT_EQ(state->param_state, ParamState::FromFile);
  EXPECT_TRUE(ui.messages.empty());

  const auto saved = Values();
  SetValues({0, 0, 0});
  state->param_state = ParamState::Modified;
  ASSERT_TRUE(LoadDataFileFrom(*state, ui, DataFileKind::Parameters, PathOf("feeder.PSV")));
  EXPECT_EQ(Values(), saved);
  EXPECT_EQ(state->param_state, ParamState::FromFile);
  // The save dialog offers this name next time.
  EXPECT_EQ(state->desktop.last_parameter_file, "feeder");
  // The load asks the ui to redraw at least once.
  EXPECT_GE(ui.refreshes, 1);
}

// The header's record fields are zero here, so the block length comes from the amount of data in
// the file. Off-line, a stale expected length is ignored: the file's length must fit the model's
// 7-byte description, and it then becomes the expected length. With a link, the expected length
// decides. A 9-byte file loads its first 7 bytes, giving the same values as off-line, while a
// 5-byte file is refused.
TEST_F(FileCommandsTest, ParameterBlockLengthOffLineAndWithALink) {
  struct Case {
    const char* what;
    bool off_line;
    uint16_t expected_length;  // what the link expects; stale off-line
    size_t data_bytes;
    bool loads;
    std::string message;
  };
  const Case cases[] = {
      {"off-line: the file's length, whatever was expected", true, 0, 7, true, ""},
      {"link: the expected length of a longer file", false, 7, 9, true, ""},
      {"off-line: a longer file does not fit the description", true, 7, 9, false,
       "The received and the excepted parameter data block length is different!\r\n "
       "Excepted/received bytes: 7/9"},
      {"link: a shorter file", false, 7, 5, false,
       "The received and the excepted parameter data block length is different!\r\n "
       "Excepted/received bytes: 7/5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(PathOf("p.PSV"), RawFile("REL1", 0, 0, c.data_bytes));
    SetValues({1, 2, 3});
    state->desktop.off_line = c.off_line;
    state->block_lengths.parameters = c.expected_length;
    state->param_state = ParamState::Modified;
    // 99 is only a marker. After a load it must read 7, and after a refusal it must still read 99.
    state->parameter_block.length = 99;
    ui.messages.clear();

    EXPECT_EQ(LoadDataFileFrom(*state, ui, DataFileKind::Parameters, PathOf("p.PSV")), c.loads);
    if (c.loads) {
      EXPECT_TRUE(ui.messages.empty());
      EXPECT_EQ(state->parameter_block.length, 7);
      EXPECT_EQ(state->param_state, ParamState::FromFile);
      // The values are read little-endian from RawFile's bytes. B is 1, W is bytes 8 and 15, so 8
      // | 15 << 8, and L is bytes 22, 29, 36 and 43, giving 0x2B241D16. SetValues also put 1 in B,
      // so only W and L show that the load took place.
      EXPECT_EQ(Values(), (std::vector<int32_t>{1, 8 | 15 << 8, 0x2B241D16}));
      if (c.off_line) {
        EXPECT_EQ(state->block_lengths.parameters, 7);
      }
    } else {
      // Refused before anything changed; the program goes on.
      EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.message});
      EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
      EXPECT_EQ(Values(), (std::vector<int32_t>{1, 2, 3}));
      EXPECT_EQ(state->param_state, ParamState::Modified);
      EXPECT_EQ(state->parameter_block.length, 99);
      EXPECT_FALSE(state->close_requested);
    }
  }
}

// Three refusals, each leaving the values and the FromDevice state as they were. The first file
// has a header for another type, REL2. The second is 50 zero bytes, too short to read. The third
// is missing, and its message carries the full path.
TEST_F(FileCommandsTest, UnusableParameterFilesAreRefused) {
  struct Case {
    const char* name;
    Bytes bytes;  // empty: no such file
    std::string message;
  };
  const Case cases[] = {
      {"other.PSV", RawFile("REL2", 0, 0, 7), kFileFormatInvalid},
      {"short.PSV", Bytes(50, 0), "Read beyond end of file!"},
      {"missing.PSV", {}, "File can not be found or could not be open: " + PathOf("missing.PSV")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty byte list means no file is written, so that path does not exist.
    if (!c.bytes.empty()) WriteBytes(PathOf(c.name), c.bytes);
    SetValues({1, 2, 3});
    state->param_state = ParamState::FromDevice;
    ui.messages.clear();
    EXPECT_FALSE(LoadDataFileFrom(*state, ui, DataFileKind::Parameters, PathOf(c.name)));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.message});
    EXPECT_EQ(Values(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(state->param_state, ParamState::FromDevice);
  }
}

// A path that runs through a regular file cannot be opened for writing. The save reports this with
// the full path and leaves the parameters marked Modified.
TEST_F(FileCommandsTest, AnUnwritableFolderIsReportedAndChangesNothing) {
  WriteBytes(PathOf("plain"), {9});  // a file where the folder should be
  const std::string path = PathOf("plain") + "/p.PSV";
  state->param_state = ParamState::Modified;
  EXPECT_FALSE(SaveDataFileTo(*state, ui, DataFileKind::Parameters, path, ""));
  EXPECT_EQ(ui.Texts(),
            std::vector<std::string>{"File can not be found or could not be open: " + path});
  EXPECT_EQ(state->param_state, ParamState::Modified);
}

TEST_F(FileCommandsTest, EventTablesComeBackFromTheirFiles) {
  // Each event kind is saved under its own extension from DataFileExtension, the table is altered
  // in memory, and then it is loaded back.
  for (const DataFileKind kind : {DataFileKind::EvaluatedEvents, DataFileKind::DigitalEvents}) {
    SCOPED_TRACE(static_cast<int>(kind));
    const std::string path = PathOf("events." + std::string(DataFileExtension(kind)));
    ASSERT_TRUE(SaveDataFileTo(*state, ui, kind, path, "Bay 3"));
    // A copy taken after the save, to compare the loaded tables against.
    const auto saved = std::make_unique<EventTables>(state->events);

    // Shrinks the table so that a load which did nothing would be noticed.
    if (kind == DataFileKind::EvaluatedEvents) {
      state->events.evaluated.count = 1;
      state->events.evaluated.record_slots[0] = {};
    } else {
      state->events.digital.count = 1;
      state->events.digital.records[1] = {};
    }
    ASSERT_TRUE(LoadDataFileFrom(*state, ui, kind, path));
    EXPECT_TRUE(ui.messages.empty());
    if (kind == DataFileKind::EvaluatedEvents) {
      const auto& table = state->events.evaluated;
      EXPECT_EQ(table.count, 2);
      EXPECT_EQ(table.record_length, 3);
      EXPECT_EQ(table.record_slots, saved->evaluated.record_slots);
      // After a load the table counts as read from a file and its window exists; the evaluated
      // table's current record is set to 1.
      EXPECT_EQ(table.source, EventSource::File);
      EXPECT_EQ(table.current, 1);
      EXPECT_TRUE(table.window_exists);
    } else {
      const auto& table = state->events.digital;
      EXPECT_EQ(table.count, 2);
      EXPECT_EQ(table.records, saved->digital.records);
      EXPECT_EQ(table.source, EventSource::File);
      EXPECT_TRUE(table.window_exists);
    }
  }
}

// Each case must be refused with one message, must not ask the program to close, and must leave
// both tables' counts, records and Device source untouched. The first case announces 4 × 5 = 20
// data bytes but holds only 12. The 60-byte file is too short for its header. An empty table is
// reported as information rather than as an error.
TEST_F(FileCommandsTest, DamagedEventFilesLeaveTheTablesAlone) {
  struct Case {
    const char* what;
    DataFileKind kind;
    Bytes bytes;
    std::string message;
    MsgKind message_kind = MsgKind::Error;
  };
  const auto E = DataFileKind::EvaluatedEvents;
  const auto D = DataFileKind::DigitalEvents;
  const Case cases[] = {
      {"truncated: 5 records announced, 3 held", E, RawFile("REL1", 4, 5, 12), kFileFormatInvalid},
      {"absurd count", E, RawFile("REL1", 4, 60000, 400), kFileFormatInvalid},
      {"more records than the table", D, RawFile("REL1", 16, 513, 16 * 513), kFileFormatInvalid},
      {"records longer than a slot", E, RawFile("REL1", 65, 1, 65), kFileFormatInvalid},
      {"digital record length 15", D, RawFile("REL1", 15, 2, 30), kFileFormatInvalid},
      {"another device type", D, RawFile("REL2", 16, 2, 32), kFileFormatInvalid},
      {"shorter than its header", E, Bytes(60, 0), "Read beyond end of file!"},
      {"no records", E, RawFile("REL1", 4, 0, 0), "There aren't evaluated events.",
       MsgKind::Information},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case reuses one file name, and WriteBytes replaces its content each time.
    WriteBytes(PathOf("bad.XSV"), c.bytes);
    const auto before = std::make_unique<EventTables>(state->events);
    ui.messages.clear();
    EXPECT_FALSE(LoadDataFileFrom(*state, ui, c.kind, PathOf("bad.XSV")));
    ASSERT_EQ(ui.Texts(), std::vector<std::string>{c.message});
    EXPECT_EQ(ui.messages[0].kind, c.message_kind);
    EXPECT_FALSE(state->close_requested);
    EXPECT_EQ(state->events.evaluated.count, before->evaluated.count);
    EXPECT_EQ(state->events.evaluated.record_slots, before->evaluated.record_slots);
    EXPECT_EQ(state->events.evaluated.source, EventSource::Device);
    EXPECT_EQ(state->events.digital.count, before->digital.count);
    EXPECT_EQ(state->events.digital.records, before->digital.records);
    EXPECT_EQ(state->events.digital.source, EventSource::Device);
  }
}

TEST_F(FileCommandsTest, QuestionsBeforeTheDialogs) {
  // Nothing to save: said, and no dialog follows.
  state->events.evaluated.count = 0;
  state->events.digital.count = 0;
  EXPECT_FALSE(ReadyToSave(*state, ui, DataFileKind::EvaluatedEvents));
  EXPECT_FALSE(ReadyToSave(*state, ui, DataFileKind::DigitalEvents));
  EXPECT_TRUE(ReadyToSave(*state, ui, DataFileKind::Parameters));
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"There aren't evaluated events.",
                                                  "There aren't digital events."}));

  // ReadyToOpen asks a question only when something would be lost: modified parameters before a
  // parameter load, or an open evaluated events window before an evaluated load. Yes goes on and
  // No stops. A digital load asks nothing, even with both conditions set.
  struct Case {
    const char* what;
    DataFileKind kind;
    bool modified;                    // parameter window holds changes
    bool window_open;                 // evaluated events window shows events
    std::optional<MsgAnswer> answer;  // none: no question asked
    bool go_on;
  };
  const Case cases[] = {
      {"unchanged parameters", DataFileKind::Parameters, false, false, std::nullopt, true},
      {"modified parameters, Yes", DataFileKind::Parameters, true, false, MsgAnswer::Yes, true},
      {"modified parameters, No", DataFileKind::Parameters, true, false, MsgAnswer::No, false},
      {"events shown, No", DataFileKind::EvaluatedEvents, false, true, MsgAnswer::No, false},
      {"events shown, Yes", DataFileKind::EvaluatedEvents, false, true, MsgAnswer::Yes, true},
      {"no events window", DataFileKind::EvaluatedEvents, false, false, std::nullopt, true},
      {"digital events", DataFileKind::DigitalEvents, true, true, std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state->param_state = c.modified ? ParamState::Modified : ParamState::FromDevice;
    state->events.evaluated.window_exists = c.window_open;
    state->events.evaluated.count = 2;
    ui.messages.clear();
    // Supplies the single answer that the expected question will take.
    if (c.answer) ui.answers = {*c.answer};
    EXPECT_EQ(ReadyToOpen(*state, ui, c.kind), c.go_on);
    // When no question is expected, the ui must have received no message of any kind.
    if (!c.answer) {
      EXPECT_TRUE(ui.messages.empty());
      continue;
    }
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              c.kind == DataFileKind::Parameters
                  ? "The parameter window contains modified parameters. This setting will be "
                    "lost. Are you sure you want to load the parameters from a file?"
                  : "The current events will be lost. Continue?");
  }
}

}  // namespace
}  // namespace kestron
