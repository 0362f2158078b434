/*
 * Checks the device data files: a 104-byte header followed by either a raw parameter block or a
 * table of fixed-length event records. The header holds the description, the upper-cased type
 * name, a packed time stamp, the block length, the record length and the record count. Header
 * tests round-trip through MakeDataFileHeader, EncodeDataFileHeader and ParseDataFileHeader. File
 * tests write with WriteParameterFile and WriteEventFile, read back with LoadParameterFile,
 * ReadParameterFile and ReadEventFile, and also feed hand-built or damaged files made by RawFile.
 * Readers and writers must leave the caller's block or table, and any file already on disk,
 * unchanged when they refuse, and ListDataFiles is checked for its filtering by type and
 * extension, its name order and its time-stamp formatting.
 */
#include "device/data_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/model_builders.h"
#include "support/temp_dir.h"

namespace kestron {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Message catalogue for language 2. The expected messages and time stamps below are compared
// against its texts.
const MessageCatalogue kEnglish(2);

// Builds a std::tm from calendar values. tm_year counts from 1900 and tm_mon from 0, so At(2024,
// 3, 5, ...) gives tm_year 124 and tm_mon 2; every other field stays zero.
std::tm At(int year, int month, int day, int hour, int minute, int second = 0) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

// Time stamp shared by most files. Its 33 seconds are dropped by MakeDataFileHeader, which is why
// headers and listings show 14:07:00.
const std::tm kMarch5 = At(2024, 3, 5, 14, 7, 33);

// Reads the whole file as bytes. A file that cannot be opened gives an empty vector, because the
// stream iterators then yield nothing.
Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the file's content with exactly these bytes, truncating whatever was there before.
void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// A file as another program (or damage) may have left it: any header, any data.
Bytes RawFile(std::string_view type_name, uint16_t block_length, uint16_t record_length,
              uint16_t record_count, size_t data_bytes) {
  // Starts from a header a writer would produce, so only the type name and the three length fields
  // differ from a well-formed file.
  DataFileHeader header = MakeDataFileHeader("raw", type_name, kMarch5);
  header.block_length = block_length;
  header.record_length = record_length;
  header.record_count = record_count;
  const auto head = EncodeDataFileHeader(header);
  Bytes bytes(head.begin(), head.end());
  // The data bytes follow the pattern 1, 8, 15, ..., so a reader that shifts or drops bytes fails
  // the byte-wise comparisons.
  for (size_t i = 0; i < data_bytes; ++i) bytes.push_back(static_cast<uint8_t>(i * 7 + 1));
  return bytes;
}

// Builds an event table of count records, each length bytes long. For example, 10 x 3 gives 30
// bytes with the values 5, 18, 31, ..., wrapping at 256.
EventFileData Events(uint16_t length, uint16_t count) {
  EventFileData events;
  events.record_length = length;
  events.record_count = count;
  // The byte total is counted in size_t, so the largest table (64 x 512 = 32768 bytes) is exact.
  for (size_t i = 0; i < size_t{length} * count; ++i) {
    events.records.push_back(static_cast<uint8_t>(i * 13 + 5));
  }
  return events;
}

using testing::Param;

// B, I, W, L, three "N" and an "S" of 4: 1 + 2 + 2 + 4 + 1 + 4 = 14 bytes.
DeviceTypeModel SmallModel() {
  DeviceTypeModel model;
  model.parameters.Add(Param(type_code::kB, 5));
  model.parameters.Add(Param(type_code::kI, -2));
  model.parameters.Add(Param(type_code::kW, 300));
  model.parameters.Add(Param(type_code::kL, -1));
  // The three N parameters are packed into bits and together take one byte of the 14.
  model.parameters.Add(Param(type_code::kN, 11, 10, 11));
  model.parameters.Add(Param(type_code::kN, 10, 10, 11));
  model.parameters.Add(Param(type_code::kN, 11, 10, 11));
  // The text parameter's content is set after construction. Its 4 characters fill the 4 bytes
  // counted in the total above.
  auto s = Param(type_code::kS, 0, 4, 4);
  s.text = "AB..";
  model.parameters.Add(s);
  return model;
}
// Must equal the sum in the comment above SmallModel. The round-trip test and the block-length
// test both depend on it.
constexpr uint32_t kSmallModelLength = 14;

// Overwrites every value and text. A later successful load is then proven by the real values
// coming back, not by values left over from SmallModel.
void ForgetValues(DeviceTypeModel& model) {
  for (auto& p : model.parameters) {
    p.value = 99;
    p.text = "????";
  }
}

// ---------------------------------------------------------------- header

TEST(DataFileHeader, BytesOfAFileWrittenOn5March2024At1407) {
  // The type name is given in lower case; the encoder stores it upper case.
  const auto bytes = EncodeDataFileHeader(MakeDataFileHeader("Feeder 3", "abc12345", kMarch5));
  ASSERT_EQ(bytes.size(), 104u);
  // Year, day, month, minute, hour, then two zero bytes: the seconds are not kept.
  EXPECT_EQ(Bytes(bytes.begin() + 90, bytes.begin() + 98),
            (Bytes{0xE8, 0x07, 0x05, 0x03, 0x07, 0x0E, 0x00, 0x00}));
  // An 8-character type name: upper case and two bytes of value 0.
  EXPECT_EQ(Bytes(bytes.begin() + 80, bytes.begin() + 90),
            (Bytes{'A', 'B', 'C', '1', '2', '3', '4', '5', 0, 0}));
  // The description starts at offset 0 and is zero-padded up to 80 bytes.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "Feeder 3");
  EXPECT_TRUE(std::all_of(bytes.begin() + 8, bytes.begin() + 80, [](uint8_t b) { return b == 0; }));
  // Bytes 98 to 103 (block length, record length and record count) are zero in a header fresh from
  // MakeDataFileHeader.
  EXPECT_TRUE(std::all_of(bytes.begin() + 98, bytes.end(), [](uint8_t b) { return b == 0; }));
}

TEST(DataFileHeader, TextFieldsArePaddedAndCut) {
  struct Case {
    std::string description, type_name;
    std::string want_description, want_type;  // as parsed back
  };
  const std::string long_text(100, 'x');
  // An empty description becomes "< No info > " followed by the type name as given, neither
  // upper-cased nor cut. Otherwise the description is cut to 80 bytes and the type name is cut to
  // 10 bytes and upper-cased.
  const Case cases[] = {
      {"", "Rel7", "< No info > Rel7", "REL7"},
      {"Bay 1", "abcdefghijkl", "Bay 1", "ABCDEFGHIJ"},
      {long_text, "R", std::string(80, 'x'), "R"},
      {"", "abcdefghijkl", "< No info > abcdefghijkl", "ABCDEFGHIJ"},
  };
  for (const auto& c : cases) {
    const auto bytes =
        EncodeDataFileHeader(MakeDataFileHeader(c.description, c.type_name, kMarch5));
    const auto parsed = ParseDataFileHeader(bytes);
    ASSERT_TRUE(parsed) << c.description;
    EXPECT_EQ(parsed->description, c.want_description);
    EXPECT_EQ(parsed->type_name, c.want_type);
  }
}

TEST(DataFileHeader, ParseReadsEveryFieldAndNeedsAllBytes) {
  DataFileHeader header = MakeDataFileHeader("d", "t", At(1999, 12, 31, 23, 59));
  // MakeDataFileHeader leaves the seconds at zero. Setting them by hand is the only way to check
  // that a non-zero seconds byte survives encoding and parsing.
  header.second = 58;
  // Distinct byte patterns such as 0x1234 and 0xFEDC expose swapped bytes or mixed-up fields.
  header.block_length = 0x1234;
  header.record_length = 0x0010;
  header.record_count = 0xFEDC;
  const auto bytes = EncodeDataFileHeader(header);
  const auto parsed = ParseDataFileHeader(bytes);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->year, 1999);
  EXPECT_EQ(parsed->month, 12);
  EXPECT_EQ(parsed->day, 31);
  EXPECT_EQ(parsed->hour, 23);
  EXPECT_EQ(parsed->minute, 59);
  EXPECT_EQ(parsed->second, 58);
  EXPECT_EQ(parsed->block_length, 0x1234);
  EXPECT_EQ(parsed->record_length, 0x0010);
  EXPECT_EQ(parsed->record_count, 0xFEDC);
  // A buffer one byte short of the 104-byte header is refused.
  EXPECT_FALSE(ParseDataFileHeader(std::span<const uint8_t>(bytes).first(103)));
}

TEST(DataFileHeader, TypeNameMatch) {
  struct Case {
    std::string_view field, loaded;
    bool match;
  };
  // field is the header's type name and loaded is the current device type. The comparison ignores
  // case, drops trailing blanks of the field, and uses only the first 10 characters of the loaded
  // name. An empty loaded name never matches.
  const Case cases[] = {
      {"ABC12345", "abc12345", true},  // case is ignored
      {"ABC1234", "ABC12345", false},
      {"ABC12345", "ABC1234", false},
      {"ABC  ", "ABC", true},                 // padding blanks
      {"LONGNAME12", "longname12345", true},  // the field holds 10 bytes of a longer name
      {"LONGNAME", "longname12", false},
      {"ABC", "", false},  // no type loaded
      {"", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TypeNameMatches(c.field, c.loaded), c.match) << c.field << " / " << c.loaded;
  }
}

TEST(DataFileHeader, TimeOnlyForRealDates) {
  struct Case {
    uint16_t year;
    uint8_t month, day, hour, minute, second;
    bool valid;
  };
  // Only real calendar times give a value: 29 February only in a leap year, months 1 to 12, days
  // within their month, hours below 24, minutes and seconds below 60. Year 0 is refused.
  const Case cases[] = {
      {2024, 2, 29, 23, 59, 59, true}, {2023, 2, 29, 0, 0, 0, false}, {2024, 13, 1, 0, 0, 0, false},
      {2024, 0, 1, 0, 0, 0, false},    {2024, 4, 31, 0, 0, 0, false}, {2024, 1, 0, 0, 0, 0, false},
      {2024, 1, 1, 24, 0, 0, false},   {2024, 1, 1, 0, 60, 0, false}, {2024, 1, 1, 0, 0, 60, false},
      {0, 1, 1, 0, 0, 0, false},
  };
  for (const auto& c : cases) {
    DataFileHeader h;
    h.year = c.year;
    h.month = c.month;
    h.day = c.day;
    h.hour = c.hour;
    h.minute = c.minute;
    h.second = c.second;
    EXPECT_EQ(HeaderTime(h).has_value(), c.valid)
        << c.year << "-" << int{c.month} << "-" << int{c.day} << " " << int{c.hour} << ":"
        << int{c.minute} << ":" << int{c.second};
  }
}

TEST(DataFileNames, PathsAndNames) {
  // A trailing separator is not doubled. The extension follows the kind: PSV for parameters, ESV
  // for evaluated events, DSV for digital events.
  EXPECT_EQ(DataFilePath("/data/par/", "REL1", DataFileKind::Parameters), "/data/par/REL1.PSV");
  EXPECT_EQ(DataFilePath("/data/ev", "x", DataFileKind::EvaluatedEvents), "/data/ev/x.ESV");
  // A trailing backslash is replaced by "/" rather than kept.
  EXPECT_EQ(DataFilePath("C:\\ev\\", "x", DataFileKind::DigitalEvents), "C:\\ev/x.DSV");
  EXPECT_EQ(DataFilePath("/", "x", DataFileKind::Parameters), "/x.PSV");
  // An empty directory gives a bare file name.
  EXPECT_EQ(DataFilePath("", "x", DataFileKind::Parameters), "x.PSV");
  EXPECT_EQ(NameWithoutExtension("REL1.PSV"), "REL1");
  // Only the last extension is removed.
  EXPECT_EQ(NameWithoutExtension("a.b.ESV"), "a.b");
}

// ---------------------------------------------------------------- files

struct DataFilesTest : ::testing::Test {
  // Each test gets its own temporary directory, and stops at once if the directory could not be
  // made.
  void SetUp() override { ASSERT_TRUE(dir.Made()); }
  std::string PathOf(const std::string& name) const { return (dir.Path() / name).string(); }

  testing::TempDir dir{"data_files"};
  // Label written into every file of these tests. Its lower-case type name is stored in the header
  // as ABC12345.
  DataFileLabel label{"Bay 1 protection", "abc12345", kMarch5};
};

TEST_F(DataFilesTest, ParameterFileRoundTrip) {
  DeviceTypeModel model = SmallModel();
  ParameterBlock block;
  // Encoding fills the block with the 14 bytes that SmallModel describes.
  ASSERT_TRUE(EncodeParameters(model, block));
  ASSERT_EQ(block.length, static_cast<int32_t>(kSmallModelLength));
  const std::string path = PathOf("REL.PSV");
  ASSERT_TRUE(WriteParameterFile(path, label, block.View(), kEnglish).Ok());

  const Bytes file = ReadBytes(path);
  ASSERT_EQ(file.size(), 104 + kSmallModelLength);
  // The block length sits little-endian in bytes 98 and 99. The record length and record count
  // stay zero in a parameter file.
  EXPECT_EQ(file[98], kSmallModelLength);  // block length
  EXPECT_EQ(file[99], 0);
  EXPECT_EQ(Bytes(file.begin() + 100, file.begin() + 104), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(Bytes(file.begin() + 104, file.end()), Bytes(block.View().begin(), block.View().end()));

  for (const bool off_line : {true, false}) {
    ForgetValues(model);
    ParameterBlock read;
    // The options give the loaded type name, whether the program works off-line, and the block
    // length the description expects. Both modes must accept a file whose block length agrees.
    const auto result =
        LoadParameterFile(path, {"ABC12345", off_line, kSmallModelLength}, model, read, kEnglish);
    ASSERT_TRUE(result.Ok()) << result.message;
    EXPECT_EQ(read.length, static_cast<int32_t>(kSmallModelLength));
    EXPECT_EQ(model.parameters[0].value, 5);
    EXPECT_EQ(model.parameters[1].value, -2);
    EXPECT_EQ(model.parameters[2].value, 300);
    EXPECT_EQ(model.parameters[3].value, -1);
    EXPECT_EQ(model.parameters[4].value, 11);
    EXPECT_EQ(model.parameters[5].value, 10);
    EXPECT_EQ(model.parameters[6].value, 11);
    EXPECT_EQ(model.parameters[7].text, "AB..");
  }
}

TEST_F(DataFilesTest, EventFileRoundTrips) {
  struct Case {
    DataFileKind kind;
    uint16_t length, count;
  };
  // The cases cover the whole table (512 records of 64 bytes, 32768 bytes), an empty table of
  // 7-byte records, and digital tables of 16-byte records.
  const Case cases[] = {
      {DataFileKind::EvaluatedEvents, 10, 3},
      {DataFileKind::EvaluatedEvents, 64, 512},  // the whole table, more than 8192 bytes
      {DataFileKind::EvaluatedEvents, 7, 0},
      {DataFileKind::DigitalEvents, 16, 4},
      {DataFileKind::DigitalEvents, 16, 512},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.kind) << ": " << c.count << " x " << c.length);
    const EventFileData written = Events(c.length, c.count);
    const std::string path = PathOf("EV." + std::string(DataFileExtension(c.kind)));
    ASSERT_TRUE(WriteEventFile(path, c.kind, label, written, kEnglish).Ok());
    const Bytes file = ReadBytes(path);
    ASSERT_EQ(file.size(), 104u + size_t{c.length} * c.count);
    // The header fields are little-endian. An event file carries a record length and count but no
    // block length.
    EXPECT_EQ(file[98] | file[99] << 8, 0);  // no block length in event files
    EXPECT_EQ(file[100] | file[101] << 8, c.length);
    EXPECT_EQ(file[102] | file[103] << 8, c.count);

    EventFileData read;
    // The type is passed in lower case, so the reader's comparison must ignore case.
    const auto result = ReadEventFile(path, c.kind, "abc12345", read, kEnglish);
    ASSERT_TRUE(result.Ok()) << result.message;
    // Zero records left out means every announced record was read.
    EXPECT_EQ(result.records_left_out, 0u);
    EXPECT_EQ(read.record_length, c.length);
    EXPECT_EQ(read.record_count, c.count);
    EXPECT_EQ(read.records, written.records);
  }
}

TEST_F(DataFilesTest, ReadersRejectFilesTheyCannotUse) {
  const std::string no_file = PathOf("missing.DSV");
  struct Case {
    std::string name;
    Bytes content;  // empty: the file does not exist
    DataFileKind kind;
    DataFileStatus status;
    std::string message;
    bool fatal;
  };
  const std::string invalid = "The file format is invalid!";
  // Refusal rules: digital records must be 16 bytes, and 15 or 32 is fatal; evaluated records must
  // be 1 to 64 bytes; more than 512 records is refused; a type other than ABC12345 is refused
  // without being fatal. Files shorter than the 104-byte header read beyond the end.
  const Case cases[] = {
      {"dig15.DSV", RawFile("ABC12345", 0, 15, 2, 30), DataFileKind::DigitalEvents,
       DataFileStatus::InvalidFormat, invalid, true},
      {"dig32.DSV", RawFile("ABC12345", 0, 32, 1, 32), DataFileKind::DigitalEvents,
       DataFileStatus::InvalidFormat, invalid, true},
      {"other.DSV", RawFile("XYZ", 0, 16, 1, 16), DataFileKind::DigitalEvents,
       DataFileStatus::InvalidFormat, invalid, false},
      {"other.ESV", RawFile("ABC1234", 0, 8, 1, 8), DataFileKind::EvaluatedEvents,
       DataFileStatus::InvalidFormat, invalid, false},
      {"wide.ESV", RawFile("ABC12345", 0, 65, 1, 65), DataFileKind::EvaluatedEvents,
       DataFileStatus::InvalidFormat, invalid, false},
      {"zero.ESV", RawFile("ABC12345", 0, 0, 5, 10), DataFileKind::EvaluatedEvents,
       DataFileStatus::InvalidFormat, invalid, false},
      {"huge.DSV", RawFile("ABC12345", 0, 16, 513, 16 * 513), DataFileKind::DigitalEvents,
       DataFileStatus::InvalidFormat, invalid, false},
      {"short.DSV", Bytes(103, 0), DataFileKind::DigitalEvents, DataFileStatus::ReadBeyondEnd,
       "Read beyond end of file!", false},
      {"short.ESV", Bytes(50, 0), DataFileKind::EvaluatedEvents, DataFileStatus::ReadBeyondEnd,
       "Read beyond end of file!", false},
      {"missing.DSV",
       {},
       DataFileKind::DigitalEvents,
       DataFileStatus::CannotOpen,
       "File can not be found or could not be open: " + no_file,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The missing-file case writes nothing, so its path does not exist.
    if (!c.content.empty()) WriteBytes(dir.Path() / c.name, c.content);
    // The table is pre-filled so each refusal can be shown to leave it untouched.
    EventFileData events = Events(16, 1);  // what the table held before
    const EventFileData before = events;
    const auto result = ReadEventFile(PathOf(c.name), c.kind, "ABC12345", events, kEnglish);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.message, c.message);
    EXPECT_EQ(result.fatal, c.fatal);
    EXPECT_EQ(events.records, before.records);
    EXPECT_EQ(events.record_count, before.record_count);
  }
}

TEST_F(DataFilesTest, EventCountIsLimitedToTheRecordsInTheFileAndTheTable) {
  struct Case {
    DataFileKind kind;
    uint16_t length, announced;
    size_t data_bytes;
    uint16_t count;
  };
  // The count read is the smallest of three: the announced count, the whole records present in the
  // data, and the 512-record table. So 60000 announced in 30 bytes of 10-byte records gives 3; 35
  // bytes still give 3 because the fourth record is cut at 5 bytes; 600 one-byte records give 512.
  const Case cases[] = {
      {DataFileKind::EvaluatedEvents, 10, 60000, 30, 3},  // absurd count
      {DataFileKind::EvaluatedEvents, 10, 4, 35, 3},      // the fourth record is cut off
      {DataFileKind::EvaluatedEvents, 1, 600, 600, 512},  // more than the table holds
      {DataFileKind::DigitalEvents, 16, 9, 16 * 5 + 3, 5},
      {DataFileKind::DigitalEvents, 16, 2, 16 * 5, 2},  // extra bytes are ignored
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.announced << " x " << c.length << " in " << c.data_bytes);
    const Bytes content = RawFile("ABC12345", 0, c.length, c.announced, c.data_bytes);
    const std::string path = PathOf("n." + std::string(DataFileExtension(c.kind)));
    WriteBytes(path, content);
    EventFileData events;
    const auto result = ReadEventFile(path, c.kind, "ABC12345", events, kEnglish);
    ASSERT_TRUE(result.Ok()) << result.message;
    EXPECT_EQ(events.record_count, c.count);
    // Records announced but not read are reported, for example 60000 - 3 = 59997 or 600 - 512 =
    // 88.
    EXPECT_EQ(result.records_left_out, c.announced - c.count);
    ASSERT_EQ(events.records.size(), size_t{c.count} * c.length);
    // The records are the file's data bytes from offset 104 on, unchanged.
    EXPECT_TRUE(std::equal(events.records.begin(), events.records.end(), content.begin() + 104));
    // Asking for the record at index count gives an empty span, so nothing is reachable past the
    // records read.
    EXPECT_EQ(events.Record(c.count).size(), 0u);
  }
}

TEST_F(DataFilesTest, ParameterBlockLengthFollowsTheMode) {
  const std::string mismatch =
      "The received and the excepted parameter data block length is different!\r\n "
      "Excepted/received bytes: ";
  struct Case {
    size_t data_bytes;
    bool off_line;
    DataFileStatus status;
    std::string message;
  };
  const Case cases[] = {
      // Off-line the file says how long the block is, and the description must agree.
      {14, true, DataFileStatus::Ok, ""},
      {13, true, DataFileStatus::LengthMismatch, mismatch + "14/13"},
      {15, true, DataFileStatus::LengthMismatch, mismatch + "14/15"},
      {0, true, DataFileStatus::LengthMismatch, mismatch + "14/0"},
      // With a link the description's length is taken; a file that is too
      // short would be decoded from bytes it does not hold.
      {14, false, DataFileStatus::Ok, ""},
      {15, false, DataFileStatus::Ok, ""},
      {13, false, DataFileStatus::LengthMismatch, mismatch + "14/13"},
  };
  // Uses the real encoding of SmallModel, so a successful load can be checked through one decoded
  // value.
  const Bytes encoded = [] {
    ParameterBlock block;
    EncodeParameters(SmallModel(), block);
    return Bytes(block.View().begin(), block.View().end());
  }();
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.data_bytes << (c.off_line ? " off-line" : " linked"));
    // The header's block length states the data byte count, so file and header always agree here.
    // Any mismatch comes from the expected length of 14; messages list the expected length first,
    // then the received one.
    Bytes content = RawFile("ABC12345", static_cast<uint16_t>(c.data_bytes), 0, 0, 0);
    for (size_t i = 0; i < c.data_bytes; ++i)
      content.push_back(i < encoded.size() ? encoded[i] : 0);
    const std::string path = PathOf("p.PSV");
    WriteBytes(path, content);
    DeviceTypeModel model = SmallModel();
    ForgetValues(model);
    ParameterBlock block;
    const auto result = LoadParameterFile(path, {"abc12345", c.off_line, kSmallModelLength}, model,
                                          block, kEnglish);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.message, c.message);
    // In these cases every refusal of a parameter file is fatal.
    EXPECT_EQ(result.fatal, c.status != DataFileStatus::Ok);
    if (result.Ok()) {
      // The W parameter holds 300 again only if the block was decoded into the model.
      EXPECT_EQ(model.parameters[2].value, 300);
    }
  }
}

TEST_F(DataFilesTest, ParameterReaderLeavesTheBlockAloneOnRejection) {
  struct Case {
    std::string name;
    Bytes content;
    DataFileStatus status;
  };
  // The refused files are: a foreign type, a file shorter than the header, 8193 data bytes (more
  // than a block holds), and data shorter than the header's block length.
  const Case cases[] = {
      {"other.PSV", RawFile("XYZ", 4, 0, 0, 4), DataFileStatus::InvalidFormat},
      {"short.PSV", Bytes(60, 0), DataFileStatus::ReadBeyondEnd},
      {"long.PSV", RawFile("ABC12345", 0, 0, 0, 8193), DataFileStatus::InvalidFormat},
      {"thin.PSV", RawFile("ABC12345", 14, 0, 0, 13), DataFileStatus::LengthMismatch},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(dir.Path() / c.name, c.content);
    ParameterBlock block;
    // A marker pattern and the length 3 show that a refusal overwrites no part of the block.
    block.bytes.fill(0xAA);
    block.length = 3;
    const auto result =
        ReadParameterFile(PathOf(c.name), {"ABC12345", false, kSmallModelLength}, block, kEnglish);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(block.length, 3);
    EXPECT_TRUE(
        std::all_of(block.bytes.begin(), block.bytes.end(), [](uint8_t b) { return b == 0xAA; }));
  }
  // Through the open dialog the type was matched already; without a loaded
  // name the header's type is not compared.
  ParameterBlock block;
  // With an empty loaded name and an expected length of 0, the type is not compared, and off-line
  // the block takes the header's 4 bytes.
  EXPECT_TRUE(ReadParameterFile(PathOf("other.PSV"), {"", true, 0}, block, kEnglish).Ok());
  EXPECT_EQ(block.length, 4);
}

TEST_F(DataFilesTest, WritersRefuseDataTheTablesCannotHold) {
  const std::string path = PathOf("keep.ESV");
  // This content must survive every refused write below.
  WriteBytes(path, {1, 2, 3});
  struct Case {
    DataFileKind kind;
    EventFileData events;
  };
  // One byte short of 3 records of 10, so the data does not divide into whole records.
  EventFileData ragged = Events(10, 3);
  ragged.records.pop_back();
  // Refused: digital records of a length other than 16, evaluated records of 65 or 0 bytes, 513
  // records, ragged data, and the Parameters kind, which is not an event kind.
  const Case cases[] = {
      {DataFileKind::DigitalEvents, Events(15, 2)},
      {DataFileKind::EvaluatedEvents, Events(65, 1)},
      {DataFileKind::EvaluatedEvents, Events(0, 0)},
      {DataFileKind::EvaluatedEvents, Events(1, 513)},
      {DataFileKind::EvaluatedEvents, ragged},
      {DataFileKind::Parameters, Events(4, 1)},
  };
  for (const auto& c : cases) {
    const auto result = WriteEventFile(path, c.kind, label, c.events, kEnglish);
    EXPECT_EQ(result.status, DataFileStatus::InvalidFormat);
    EXPECT_EQ(ReadBytes(path), (Bytes{1, 2, 3}));
  }
  // One byte more than a parameter block may hold.
  const Bytes too_long(8193, 0);
  EXPECT_EQ(WriteParameterFile(path, label, too_long, kEnglish).status,
            DataFileStatus::InvalidFormat);
  EXPECT_EQ(ReadBytes(path), (Bytes{1, 2, 3}));
}

// Writes a 100-byte parameter file in a process whose files may not grow
// past `bytes` (a full disk, as far as the writer can tell).
bool WriteUnderSizeLimit(const std::string& path, const DataFileLabel& label, rlim_t bytes) {
  // Without this, SIGXFSZ would end the process when the limit is reached. With the signal
  // ignored, the write call fails instead and the writer sees an error.
  signal(SIGXFSZ, SIG_IGN);
  // Soft and hard limits are both set to bytes, so the process cannot raise the limit back.
  const rlimit limit{bytes, bytes};
  setrlimit(RLIMIT_FSIZE, &limit);
  // The 104-byte header plus 100 data bytes cannot fit under a limit of 50.
  return WriteParameterFile(path, label, Bytes(100, 1), kEnglish).Ok();
}

TEST_F(DataFilesTest, FailedWriteReportsAndKeepsTheOldFile) {
  // The directory of the target is a plain file.
  WriteBytes(dir.Path() / "plain", {9});
  // Opening a path below a plain file fails, so the writer reports CannotOpen with the full path.
  const std::string blocked = PathOf("plain") + "/x.PSV";
  const Bytes block{1, 2, 3};
  const auto result = WriteParameterFile(blocked, label, block, kEnglish);
  EXPECT_EQ(result.status, DataFileStatus::CannotOpen);
  EXPECT_EQ(result.message, "File can not be found or could not be open: " + blocked);
  EXPECT_EQ(ReadBytes(dir.Path() / "plain"), (Bytes{9}));

  // The disk refuses the data halfway: the previous file stays as it was
  // and no temporary is left.
  const std::string path = PathOf("old.PSV");
  WriteBytes(path, {7, 7, 7});
  // Runs in a death-test child process, so the size limit never reaches the other tests. The child
  // exits with 0 only when the write failed.
  EXPECT_EXIT(std::_Exit(WriteUnderSizeLimit(path, label, 50) ? 1 : 0),
              ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadBytes(path), (Bytes{7, 7, 7}));
  size_t files = 0;
  // Counts the directory entries to prove that no temporary file was left behind.
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.Path())) ++files;
  EXPECT_EQ(files, 2u);  // plain and old.PSV
}

// ---------------------------------------------------------------- listing

struct DataFileListTest : DataFilesTest {
  // Writes a 2-byte parameter file with the given label, and fails the test if the write fails.
  void Save(const std::string& name, std::string_view description, std::string_view type,
            const std::tm& when = kMarch5) {
    const DataFileLabel l{description, type, when};
    ASSERT_TRUE(WriteParameterFile(PathOf(name), l, Bytes{1, 2}, kEnglish).Ok());
  }
};

TEST_F(DataFileListTest, OffersOnlyFilesOfTheLoadedType) {
  // These type names differ from the loaded type only in case, so b, A and c all match.
  Save("b.psv", "second", "abc12345");
  Save("A.PSV", "", "ABC12345", At(2023, 11, 30, 9, 5));
  Save("c.PSV", "third", "Abc12345");
  Save("other.PSV", "other device", "XYZ");  // another device type
  // A prefix of the loaded name does not match.
  Save("prefix.PSV", "shorter name", "ABC1234");
  // A directory with the right extension is not listed.
  fs::create_directory(dir.Path() / "dir.PSV");
  // A file of the right type under another kind's extension.
  ASSERT_TRUE(
      WriteEventFile(PathOf("ev.ESV"), DataFileKind::EvaluatedEvents, label, Events(4, 1), kEnglish)
          .Ok());
  // Cut files: 87 bytes are not listed; 90 bytes have the type but no time stamp.
  const Bytes whole = RawFile("ABC12345", 0, 0, 0, 0);
  WriteBytes(dir.Path() / "cut87.PSV", Bytes(whole.begin(), whole.begin() + 87));
  WriteBytes(dir.Path() / "cut90.PSV", Bytes(whole.begin(), whole.begin() + 90));

  // Only A.PSV, b.psv and c.PSV remain, ordered by file name. The lower-case extension of b.psv
  // still counts.
  const auto english = ListDataFiles(dir.Path().string(), DataFileKind::Parameters, "abc12345", 2);
  ASSERT_EQ(english.size(), 3u);
  EXPECT_EQ(english[0].file_name, "A.PSV");
  // A header with an empty description shows "< No info > " followed by the type.
  EXPECT_EQ(english[0].description, "< No info > ABC12345");
  // Language 2 gives day.month.year, two blanks, then the time. The seconds are zero because the
  // writer did not keep them.
  EXPECT_EQ(english[0].time_stamp, "30.11.2023  09:05:00");
  EXPECT_EQ(english[1].file_name, "b.psv");
  EXPECT_EQ(english[1].description, "second");
  EXPECT_EQ(english[1].time_stamp, "05.03.2024  14:07:00");
  EXPECT_EQ(english[2].file_name, "c.PSV");

  const auto hungarian =
      ListDataFiles(dir.Path().string(), DataFileKind::Parameters, "ABC12345", 1);
  ASSERT_EQ(hungarian.size(), 3u);
  // Language 1 puts the year first.
  EXPECT_EQ(hungarian[0].time_stamp, "2023.11.30  09:05:00");

  // Only the ESV file is listed for evaluated events, although every PSV file has the right type
  // too.
  const auto events =
      ListDataFiles(dir.Path().string(), DataFileKind::EvaluatedEvents, "ABC12345", 2);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].file_name, "ev.ESV");
  EXPECT_EQ(events[0].description, "Bay 1 protection");
}

TEST_F(DataFileListTest, TimeStampFromTheHeaderBytes) {
  struct Case {
    uint8_t day, month, hour, minute, second;
    std::string stamp;
  };
  // An impossible day or hour leaves the time stamp empty, but the file is still listed. The year
  // 2024 comes from the header RawFile builds.
  const Case cases[] = {
      {5, 3, 14, 7, 42, "05.03.2024  14:07:42"},  // byte 97 is shown as the seconds
      {31, 2, 14, 7, 0, ""},                      // no such day
      {5, 3, 25, 7, 0, ""},
  };
  for (const auto& c : cases) {
    Bytes content = RawFile("ABC12345", 0, 0, 0, 0);
    // Header bytes 92 to 95 hold the day, month, minute and hour.
    content[92] = c.day;
    content[93] = c.month;
    content[94] = c.minute;
    content[95] = c.hour;
    content[97] = c.second;
    // The same name is used each round, so each listing sees only the file just written.
    WriteBytes(dir.Path() / "t.DSV", content);
    const auto list =
        ListDataFiles(dir.Path().string(), DataFileKind::DigitalEvents, "abc12345", 2);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].time_stamp, c.stamp) << int{c.day} << "." << int{c.month};
  }
}

TEST_F(DataFileListTest, DescriptionEndsAtItsFirstZeroOrAfter80Bytes) {
  Bytes content = RawFile("ABC12345", 0, 0, 0, 0);
  std::fill(content.begin(), content.begin() + 80, 'd');
  WriteBytes(dir.Path() / "full.PSV", content);
  // A zero inside the description ends it after 3 characters.
  content[3] = 0;
  WriteBytes(dir.Path() / "zero.PSV", content);
  const auto list = ListDataFiles(dir.Path().string(), DataFileKind::Parameters, "ABC12345", 2);
  // full.PSV sorts before zero.PSV.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].description, std::string(80, 'd'));
  EXPECT_EQ(list[1].description, "ddd");
}

TEST_F(DataFileListTest, MissingDirectoryListsNothing) {
  // A directory that does not exist gives an empty list rather than an error.
  EXPECT_TRUE(ListDataFiles(PathOf("none"), DataFileKind::Parameters, "ABC12345", 2).empty());
}

}  // namespace
}  // namespace kestron
