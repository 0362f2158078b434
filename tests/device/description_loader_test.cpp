/*
 * Checks loading of a device type description from two text files into a DeviceTypeModel: a screen
 * file (.GRA, or .GRF when coded) and a block file (.BLA, or .BLK when coded). The screen file
 * holds rows of text with #tags, then tag definitions, with its sections closed by "%" lines. The
 * block file holds parameter blocks and the later sections, with entries separated by "*" and
 * sections closed by "%". LoaderTest writes both files under one temporary base name and calls
 * LoadDescription, whose result carries an outcome, an error code, a message naming the file and
 * row, and warnings. The line reader, the scrambler and LoadDeviceType's reports to the user are
 * checked alongside.
 */
#include "device/description_loader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "device/description_text.h"
#include "device/device_type.h"
#include "device/scrambler.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace kestron {
namespace {

// Lines joined with CR LF, the last one ended too.
std::string Lines(std::initializer_list<std::string> lines) {
  // Every line ends in CR LF, because the reader only sees a line once its CR arrives.
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// Three end markers make a screen file with no rows and no definitions that still loads.
const std::string kEmptyScreens = Lines({"%", "%", "%"});
// Six end markers make a block file with every section empty.
const std::string kEmptyBlocks = Lines({"%", "%", "%", "%", "%", "%"});

struct LoaderTest : ::testing::Test {
  void SetUp() override { ASSERT_TRUE(dir.Made()); }

  // When coded, the text is scrambled with the key before it is written, as a coded description is
  // stored.
  void Write(const std::string& name, const std::string& content, bool coded = false,
             const ScramblerKey& key = kDescriptionKey) {
    std::string bytes = content;
    if (coded) {
      std::vector<uint8_t> raw(bytes.begin(), bytes.end());
      Scramble(raw, key);
      bytes.assign(raw.begin(), raw.end());
    }
    std::ofstream(dir.Path() / name, std::ios::binary) << bytes;
  }
  // Coded and plain descriptions use different extensions, so both files are written under the
  // names LoadDescription will look for.
  DescriptionLoadResult Load(const std::string& screens, const std::string& blocks,
                             bool coded = false) {
    Write(coded ? "D.GRF" : "D.GRA", screens, coded);
    Write(coded ? "D.BLK" : "D.BLA", blocks, coded);
    return LoadDescription(model, Base(), coded, messages);
  }
  std::string Base() const { return (dir.Path() / "D").string(); }
  std::string ScreenPath() const { return Base() + ".GRA"; }
  std::string BlockPath() const { return Base() + ".BLA"; }

  testing::TempDir dir{"loader"};
  DeviceTypeModel model;
  // Messages in language 2, the texts the expected strings are written in.
  MessageCatalogue messages{2};
};

TEST_F(LoaderTest, EmptyDescriptionLoads) {
  const auto result = Load(kEmptyScreens, kEmptyBlocks);
  ASSERT_TRUE(result.Ok()) << result.message;
  EXPECT_TRUE(model.loaded);
  // Channels the description does not name get a default name numbered from 1, so index 6 holds
  // channel 7.
  EXPECT_EQ(model.channels[6].name, "???7 event chanel.");
  EXPECT_EQ(model.channels[63].name, "???64 event chanel.");
}

// A folder or a FIFO named like a description file is refused at once as
// a file that cannot be opened (a FIFO would otherwise wait for a writer).
TEST_F(LoaderTest, WhatIsNoRegularFileCannotBeOpened) {
  for (const bool screen : {true, false}) {
    for (const bool fifo : {true, false}) {
      // A fresh directory each round, so one round's odd entry cannot affect the next.
      testing::TempDir here("not_regular");
      const std::string base = (here.Path() / "D").string();
      std::ofstream(base + ".GRA", std::ios::binary) << kEmptyScreens;
      std::ofstream(base + ".BLA", std::ios::binary) << kEmptyBlocks;
      const std::string odd = base + (screen ? ".GRA" : ".BLA");
      // The regular file just written is replaced by the FIFO or folder.
      std::filesystem::remove(odd);
      if (fifo) {
        ASSERT_EQ(::mkfifo(odd.c_str(), 0600), 0);
      } else {
        std::filesystem::create_directory(odd);
      }
      DeviceTypeModel fresh;
      const auto result = LoadDescription(fresh, base, false, messages);
      EXPECT_EQ(result.outcome, LoadOutcome::FileNotFound) << screen << fifo;
      EXPECT_EQ(result.message, "File can not be found or could not be open: " + odd)
          << screen << fifo;
      EXPECT_FALSE(fresh.loaded) << screen << fifo;
    }
  }
}

TEST_F(LoaderTest, FileSizeLimit) {
  // A comment line padded so that the file is exactly the limit.
  std::string screens = kEmptyScreens;
  // The comment takes 1 + (limit - 9 - 3) + 2 bytes. Added to the 9 bytes of kEmptyScreens, the
  // file is exactly kMaxDescriptionBytes long.
  const std::string comment = ";" + std::string(kMaxDescriptionBytes - screens.size() - 3, 'x') + "\r\n";
  screens += comment;
  ASSERT_EQ(screens.size(), kMaxDescriptionBytes);
  EXPECT_TRUE(Load(screens, kEmptyBlocks).Ok());

  // One byte over the limit is fatal with error code 4.
  const auto result = Load(screens + "x", kEmptyBlocks);
  EXPECT_EQ(result.outcome, LoadOutcome::Fatal);
  EXPECT_EQ(result.error_code, 4);
  EXPECT_EQ(result.message, "The file below too long: " + ScreenPath() +
                                ".  Size of file can not be bigger then 64 kB.");
}

TEST_F(LoaderTest, MissingBlockFileLeavesNothingLoaded) {
  // Only the screen file exists. Its content is valid, but none of it may stay loaded.
  Write("D.GRA", Lines({"Relay", "Current #I1 A", "*", "#I1 Iset 4", "%", "%", "%"}));
  const auto result = LoadDescription(model, Base(), false, messages);
  EXPECT_EQ(result.outcome, LoadOutcome::FileNotFound);
  EXPECT_EQ(result.error_code, 1);
  EXPECT_EQ(result.message, "File can not be found or could not be open: " + BlockPath());
  EXPECT_FALSE(model.loaded);
  // Nothing parsed from the screen file is kept when the block file is missing.
  EXPECT_EQ(model.static_texts.Count(), 0u);
  EXPECT_EQ(model.parameter_fields.Count(), 0u);
}

TEST_F(LoaderTest, LastLineWithoutCarriageReturnIsNeverSeen) {
  // Without its CR the last "%" is lost and the event section meets the end.
  const std::string screens = "%\r\n%\r\n%";
  const auto cut = Load(screens, kEmptyBlocks);
  // Error code 7 marks an unexpected end of the file.
  EXPECT_EQ(cut.error_code, 7);
  EXPECT_EQ(cut.message, "The file below had an unexpected end: " + ScreenPath() +
                             "  The screen contains less than 25 row.");
  // A final CR without LF is enough for the last line to be read.
  EXPECT_TRUE(Load(screens + "\r", kEmptyBlocks).Ok());
}

TEST_F(LoaderTest, TagScanMakesFixedTextsAndFields) {
  const auto result =
      Load(Lines({"Voltage:#U1 V", "  #A#B x", "*", "#U1 Ua 6 2", "#A Ub 8 E 3", "#B Uc", "%",
                  "%", "%"}),
           Lines({"Ua", "W", "0", "10", "1", "*", "Ub", "R", "0", "1", "0.1", "*", "Uc", "C", "0",
                  "1", "1", "%", "%", "%", "%", "%", "%"}));
  ASSERT_TRUE(result.Ok()) << result.message;
  ASSERT_EQ(model.static_texts.Count(), 2u);
  // Tags are removed from the row text, so "Voltage:#U1 V" leaves "Voltage: V".
  EXPECT_EQ(model.static_texts[0].text, "Voltage: V");
  // Rows are 12 units apart: row 1 sits at 12, row 2 at 24.
  EXPECT_EQ(model.static_texts[0].top, 12);
  EXPECT_EQ(model.static_texts[1].text, "   B x");  // "#" ended the tag A and was consumed
  EXPECT_EQ(model.static_texts[1].top, 24);
  const auto& fields = model.parameter_fields;
  ASSERT_EQ(fields.Count(), 2u);
  struct Expect {
    const char* tag;
    const char* variable;
    int width, decimals, mode, column, row;
  };
  // The column is the tag's position in its row: #U1 follows the 8 characters of "Voltage:", and
  // #A follows two blanks. B never appears as a tag, so its definition makes no field. E selects
  // exponent mode; a definition without a mode letter is decimal.
  const Expect expected[] = {{"U1", "Ua", 6, 2, kModeDecimal, 8, 1},
                             {"A", "Ub", 8, 3, kModeExponent, 2, 2}};
  for (size_t i = 0; i < 2; ++i) {
    const auto& e = expected[i];
    EXPECT_EQ(fields[i].tag, e.tag);
    EXPECT_EQ(fields[i].variable, e.variable);
    EXPECT_EQ(fields[i].width, e.width);
    EXPECT_EQ(fields[i].decimals, e.decimals);
    EXPECT_EQ(fields[i].mode, e.mode);
    EXPECT_EQ(fields[i].column, e.column);
    EXPECT_EQ(fields[i].row, e.row);
  }
}

TEST_F(LoaderTest, DefinitionLineErrors) {
  struct Case {
    const char* definition;
    const char* detail;
  };
  // Each bad definition on row 3 stops the load with error code 2. A width of 300 is refused just
  // like a word.
  const Case cases[] = {
      {"#U1", "  The row contains few parameters."},
      {"#U1 Ua six", " Third data of the row can not be interpreted."},
      {"#U1 Ua 300", " Third data of the row can not be interpreted."},
      {"#U1 Ua 6 X", " Fourth data of the row can not be interpreted."},
  };
  for (const auto& c : cases) {
    const auto result = Load(Lines({"A #U1", "*", c.definition, "%", "%", "%"}), kEmptyBlocks);
    EXPECT_EQ(result.error_code, 2) << c.definition;
    EXPECT_EQ(result.message, "Error " + ScreenPath() + " file 3 row." + c.detail) << c.definition;
    EXPECT_EQ(result.row, 3);
  }
  // A lower-case h selects hex mode.
  const auto hex = Load(Lines({"A #U1", "*", "#U1 Ua 4 h", "%", "%", "%"}), kEmptyBlocks);
  EXPECT_EQ(model.parameter_fields[0].mode, kModeHex);
  EXPECT_EQ(model.parameter_fields[0].width, 4);
  (void)hex;
}

TEST_F(LoaderTest, FiveCharacterTagStopsTheLoad) {
  // Tags may have at most four characters after #.
  const auto result = Load(Lines({"Value #ABCDE x", "*", "%", "%", "%"}), kEmptyBlocks);
  EXPECT_EQ(result.outcome, LoadOutcome::Fatal);
  EXPECT_EQ(result.message,
            "Error " + ScreenPath() + " file 1 row.  The maximum number of numbers after # can be four.");
}

TEST_F(LoaderTest, TwentyFiveFullRowsGoStraightToTheDefinitions) {
  std::vector<std::string> rows;
  // Twenty-five rows fill the screen, each with a tag F0 to F9. The definitions then follow
  // without a "*" line.
  for (int i = 1; i <= 25; ++i) rows.push_back("Row " + std::to_string(i) + " #F" + std::to_string(i % 10));
  std::string screens;
  for (const auto& r : rows) screens += r + "\r\n";
  screens += Lines({"#F3 Iset 5", "%", "%", "%"});
  const auto result = Load(screens, Lines({"Iset", "I", "0", "9", "1", "%", "%", "%", "%", "%", "%"}));
  ASSERT_TRUE(result.Ok()) << result.message;
  EXPECT_EQ(model.static_texts.Count(), 25u);
  // The field of row 3 is at index 2.
  EXPECT_EQ(model.parameter_fields[2].variable, "Iset");
  EXPECT_EQ(model.parameter_fields[2].width, 5);
}

TEST_F(LoaderTest, ParameterTypes) {
  const auto result = Load(
      kEmptyScreens,
      Lines({"@Tset", "B", "0", "255", "1", "*",          // unprotected
             "Text", "s", "5", "*",                        // length 5
             "Flag", "N", "10", "11", "*",                 //
             "Limit", "U", "4294967295", "$FFFFFFFFFF", "1", "*",  // 64-bit literals cut to 32 bits
             "Hex", "W", "$10", "$FFFF", "$1", "*",        //
             "Gain", "R", "0.5", "1.5e2", "0.25", "%",     //
             "%", "%", "%", "%", "%"}));
  ASSERT_TRUE(result.Ok()) << result.message;
  const auto& p = model.parameters;
  ASSERT_EQ(p.Count(), 6u);
  EXPECT_EQ(p[0].name, "Tset");
  // A leading @ marks a parameter as unprotected and is dropped from its name.
  EXPECT_FALSE(p[0].is_protected);
  EXPECT_TRUE(p[1].is_protected);
  EXPECT_EQ(p[1].type, type_code::kS);
  // A text parameter starts as its length in dots, and its minimum holds that length.
  EXPECT_EQ(p[1].text, ".....");
  EXPECT_EQ(p[1].minimum, 5);
  EXPECT_EQ(p[2].value, 10);
  // An N parameter takes its first number line as its value and starts with the text "-".
  EXPECT_EQ(p[2].text, "-");
  // 4294967295 and $FFFFFFFFFF both become -1 once cut to 32 bits.
  EXPECT_EQ(p[3].minimum, -1);
  EXPECT_EQ(p[3].maximum, -1);
  // $ numbers are hex, so $10 is 16.
  EXPECT_EQ(p[4].minimum, 16);
  EXPECT_EQ(p[4].maximum, 65535);
  // Real limits accept exponent notation, so 1.5e2 is 150.
  EXPECT_DOUBLE_EQ(p[5].real_maximum, 150.0);
  EXPECT_DOUBLE_EQ(p[5].real_value, 0.5);
}

TEST_F(LoaderTest, BlockFileErrors) {
  struct Case {
    const char* what;
    std::string blocks;
    LoadOutcome outcome;
    std::string message_end;
  };
  // Structure errors are fatal and name the row. Numbers that do not convert are conversion errors
  // quoting the text. In no case is the model left loaded.
  const Case cases[] = {
      {"unknown type", Lines({"X", "Q", "%"}), LoadOutcome::Fatal,
       " row.  Unknown datatype! The unknown type: Q"},
      {"end of file in the parameters", Lines({"X", "B", "0", "1", "1", "*"}), LoadOutcome::Fatal,
       " row. Begin of the file is wrong."},
      {"equations without a maximum", Lines({"Eq", "T", "*", "Op", "O", "%"}), LoadOutcome::Fatal,
       " row. The maximum number of equations is missing."},
      {"on-line block of three lines", Lines({"%", "Ia", "W", "5", "%"}), LoadOutcome::Fatal,
       " row. Only the name and the datatype occur in On-line descriptor."},
      {"evaluator of four lines", Lines({"%", "%", "E", "N", "Ia", "1", "%"}), LoadOutcome::Fatal,
       " row. Only can be 3 or 5 datarow in the On-line evaluate."},
      {"channel of three lines", Lines({"%", "%", "%", "%", "%", "0", "A", "1", "2", "%"}),
       LoadOutcome::Fatal,
       " row. When chanels of eventrecorder is given only 4 datarow can be occur. "},
      {"control of two lines", Lines({"%", "%", "%", "%", "%", "%", "%", "Reset", "1", "%"}),
       LoadOutcome::Fatal, " row. Giving of controls only can be in 4 datarow."},
      // A "*" block of no lines is a control of the wrong count, not the section's end.
      {"control of no lines",
       Lines({"%", "%", "%", "%", "%", "%", "%", "*", "Reset", "1", "2", "3", "%"}),
       LoadOutcome::Fatal, " row. Giving of controls only can be in 4 datarow."},
      {"control of no lines after a good one",
       Lines({"%", "%", "%", "%", "%", "%", "%", "Reset", "1", "2", "3", "*", "*", "%"}),
       LoadOutcome::Fatal, " row. Giving of controls only can be in 4 datarow."},
      {"bit text star alone", Lines({"%", "%", "%", "%", "%", "%", "*", "%"}), LoadOutcome::Fatal,
       " row.  Unknown datatype!"},
      {"number that does not convert", Lines({"X", "B", "zero", "1", "1", "%"}),
       LoadOutcome::ConversionError, "'zero' is not a valid integer value"},
      {"integer that overflows", Lines({"X", "I", "99999999999", "1", "1", "%"}),
       LoadOutcome::ConversionError, "'99999999999' is not a valid integer value"},
      {"real with a comma", Lines({"X", "R", "0,5", "1", "1", "%"}), LoadOutcome::ConversionError,
       "'0,5' is not a valid floating point value"},
  };
  // Only the end of each message is compared, since its start names the file and row.
  for (const auto& c : cases) {
    const auto result = Load(kEmptyScreens, c.blocks);
    EXPECT_EQ(result.outcome, c.outcome) << c.what;
    ASSERT_GE(result.message.size(), c.message_end.size()) << c.what << ": " << result.message;
    EXPECT_EQ(result.message.substr(result.message.size() - c.message_end.size()), c.message_end)
        << c.what << ": " << result.message;
    EXPECT_FALSE(model.loaded) << c.what;
  }
}

TEST_F(LoaderTest, SectionsAfterTheParameters) {
  const auto result = Load(
      kEmptyScreens,
      Lines({"%",                                    // no parameters
             "Ia", "W", "*", "Name", "S", "12", "%",  // on-line variables, a text with its length
             "IaA", "R", "Ia / 100", "*", "Trip", "N", "Ia>5", "100", "101", "%",
             "%",                                    // number line "%": no event variables
             "Ev", "B", "  Ia+1  ", "%",             // so this is an event evaluator
             "7",                                    // number line of section 7
             "Breaker open", "3", "100", "101", "*", "Too far", "70", "1", "2", "*", "Negative",
             "-1", "1", "2", "%",                    //
             "*E 100", "Off", "On", "* i 5", "Low", "   ", "High", "%",  //
             "Reset LEDs", "1", "2", "$104", "*", "Open CB", "2", "300", "3"}));
  ASSERT_TRUE(result.Ok()) << result.message;
  const auto& m = model;
  ASSERT_EQ(m.online_variables.Count(), 2u);
  // The text on-line variable keeps its length of 12 in its value.
  EXPECT_EQ(m.online_variables[1].type, type_code::kS);
  EXPECT_EQ(m.online_variables[1].value, 12);
  ASSERT_EQ(m.online_evaluators.Count(), 2u);
  // A formula keeps its inner blanks, while the event evaluator's outer blanks are trimmed.
  EXPECT_EQ(m.online_evaluators[0].formula, "Ia / 100");
  EXPECT_EQ(m.online_evaluators[1].true_code, 101);
  EXPECT_EQ(m.event_variables.Count(), 0u);
  ASSERT_EQ(m.event_evaluators.Count(), 1u);
  EXPECT_EQ(m.event_evaluators[0].formula, "Ia+1");
  EXPECT_EQ(m.section7_number, 7);
  // Channel numbers count from 1, so number 3 fills channels[2]. Numbers 70 and -1 lie outside the
  // table and each becomes a warning.
  EXPECT_EQ(m.channels[2].name, "Breaker open");
  EXPECT_EQ(m.channels[2].on_code, 101);
  // Channel 4 is not named, so it keeps its default name.
  EXPECT_EQ(m.channels[3].name, "???4 event chanel.");
  ASSERT_EQ(m.bit_texts.Count(), 5u);
  struct Bit {
    uint8_t kind;
    uint16_t number;
    const char* text;
  };
  const Bit bits[] = {{kBitTextE, 100, "Off"}, {kBitTextE, 101, "On"}, {kBitTextI, 5, "Low"},
                      {kBitTextI, 6, ""},      {kBitTextI, 7, "High"}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(m.bit_texts[i].kind, bits[i].kind) << i;
    EXPECT_EQ(m.bit_texts[i].number, bits[i].number) << i;
    EXPECT_EQ(m.bit_texts[i].text, bits[i].text) << i;
  }
  ASSERT_EQ(m.commands.Count(), 2u);
  // $104 is hex 0x104.
  EXPECT_EQ(m.commands[0].third_code, 0x104);
  // A code above 255 keeps only its low byte, so 300 becomes 44.
  EXPECT_EQ(m.commands[1].second_code, 300 & 0xFF);
  EXPECT_EQ(result.warnings.size(), 2u);  // channels 70 and -1
}

TEST_F(LoaderTest, TablesAreNeverWrittenPastTheirCapacity) {
  std::string blocks;
  // 1100 parameters are given. 1000 fit, and each of the other 100 gives a warning instead of a
  // write past the table.
  for (int i = 0; i < 1100; ++i) blocks += Lines({"P" + std::to_string(i), "C", "0", "1", "1", "*"});
  blocks += Lines({"%", "%", "%", "%", "%", "%"});
  // The file must stay under the size limit so the load gets as far as the full table.
  ASSERT_LT(blocks.size(), kMaxDescriptionBytes);
  const auto result = Load(kEmptyScreens, blocks);
  ASSERT_TRUE(result.Ok()) << result.message;
  EXPECT_EQ(model.parameters.Count(), 1000u);
  EXPECT_EQ(result.warnings.size(), 100u);
}

TEST_F(LoaderTest, CodedFilesReadLikePlainOnesAndOtherKeysAreRejected) {
  const std::string screens = Lines({"Relay #I1", "*", "#I1 Iset 4", "%", "%", "%"});
  const std::string blocks = Lines({"Iset", "I", "0", "9", "1", "%", "%", "%", "%", "%", "%"});
  const auto coded = Load(screens, blocks, true);
  ASSERT_TRUE(coded.Ok()) << coded.message;
  EXPECT_EQ(model.static_texts[0].text, "Relay  ");

  // Scrambled with another key, the files do not descramble to a valid description. The load fails
  // and the model is not left loaded.
  Write("D.GRF", screens, true, {1, 2, 3, 4, 5});
  Write("D.BLK", blocks, true, {1, 2, 3, 4, 5});
  const auto garbage = LoadDescription(model, Base(), true, messages);
  EXPECT_FALSE(garbage.Ok());
  EXPECT_FALSE(garbage.message.empty());
  EXPECT_FALSE(model.loaded);
}

TEST(DescriptionText, LinesSplitAt201CharactersAndTabsExpand) {
  std::string content = std::string(450, 'a') + "\r" + "x\ty\tz\r" + "a\x01\x1b" "b\nc\r";
  DescriptionText text(std::vector<uint8_t>(content.begin(), content.end()), false);
  // Lines longer than 201 characters are split, so 450 characters give lines of 201, 201 and 48.
  EXPECT_EQ(text.ReadLine(), std::string(201, 'a'));
  EXPECT_EQ(text.ReadLine(), std::string(201, 'a'));
  EXPECT_EQ(text.ReadLine(), std::string(48, 'a'));
  // Tabs expand to the next multiple of 8 columns: x at 0, y at 8, z at 16.
  EXPECT_EQ(text.ReadLine(), "x       y       z");
  EXPECT_EQ(text.ReadLine(), "abc");  // control characters and line feeds are dropped
  // Past the end of the content, the reader returns an end marker.
  EXPECT_TRUE(DescriptionText::IsEndMarker(text.ReadLine()));
  // Six lines were counted, the end marker included.
  EXPECT_EQ(text.LineCounter(), 6);
}

TEST(Scrambler, RestartsEvery10000BytesAndInverts) {
  std::vector<uint8_t> bytes(25000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  auto coded = bytes;
  Scramble(coded);
  EXPECT_NE(coded, bytes);
  // The same text at position 0 and at 10000 gives the same coded bytes.
  std::vector<uint8_t> twice(20000, 'A');
  Scramble(twice);
  EXPECT_TRUE(std::equal(twice.begin(), twice.begin() + 10000, twice.begin() + 10000));
  // Descramble undoes Scramble over all 25000 bytes, across both restarts.
  Descramble(coded);
  EXPECT_EQ(coded, bytes);
}

}  // namespace
}  // namespace kestron

namespace kestron {
namespace {

TEST(DeviceType, ErrorsReachTheUserAndTheBlockLengthsFollowTheLoad) {
  testing::TempDir dir("device_type");
  ASSERT_TRUE(dir.Made());
  const std::string base = (dir.Path() / "R").string();
  // A screen file with every section empty.
  std::ofstream(base + ".GRA", std::ios::binary) << "%\r\n%\r\n%\r\n";
  // A block file with a W parameter, two N parameters and one L on-line variable.
  std::ofstream(base + ".BLA", std::ios::binary)
      << "A\r\nW\r\n0\r\n9\r\n1\r\n*\r\nF1\r\nN\r\n0\r\n1\r\n*\r\nF2\r\nN\r\n0\r\n1\r\n%\r\n"
         "Ia\r\nL\r\n%\r\n%\r\n%\r\n%\r\n%\r\n";
  ProgramState state;
  testing::ScriptedUi ui;
  EXPECT_EQ(LoadDeviceType(state, ui, base, false), LoadOutcome::Loaded);
  EXPECT_EQ(state.block_lengths.parameters, 3u);  // W and one byte of two packed bits
  // The single L on-line variable takes 4 bytes.
  EXPECT_EQ(state.block_lengths.online, 4u);
  // A successful load shows no message and leaves the busy state cleared.
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_FALSE(ui.busy);

  // A missing screen file is shown to the user as one error naming its path.
  EXPECT_EQ(LoadDeviceType(state, ui, base + "X", false), LoadOutcome::FileNotFound);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "File can not be found or could not be open: " + base + "X.GRA");
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
  // A failed load clears the block lengths and the loaded flag of the type loaded before.
  EXPECT_EQ(state.block_lengths.parameters, 0u);
  EXPECT_FALSE(state.device.loaded);
}

}  // namespace
}  // namespace kestron
