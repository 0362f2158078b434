/*
 * Tests how the device library lists description files, fills the off-line device list, builds the
 * pair of file paths a device type needs, and refuses device-reported type names that could not
 * name a file inside the library. Each fixture test works in its own temporary directory, creates
 * empty files by name and then calls the library functions on that directory. The coded kind pairs
 * .GRF screen files with .BLK block files, and the plain kind pairs .GRA with .BLA. Listings are
 * sorted without regard to letter case and capped at six hundred names.
 */
#include "device/device_library.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/settings_file.h"
#include "device/description_loader.h"
#include "device/safe_name.h"
#include "support/temp_dir.h"

namespace kestron {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class DeviceLibraryTest : public ::testing::Test {
 protected:
  // A failed assertion here stops the test before any file is written outside a real directory.
  void SetUp() override { ASSERT_TRUE(dir_.Made()); }

  // Only the file's name and existence matter to the library, so the single byte of content is
  // arbitrary.
  void Touch(const std::string& name) { std::ofstream(dir_.Path() / name) << "x"; }
  std::string Dir() const { return dir_.Path().string(); }

  testing::TempDir dir_{"device_library"};
};

// Describes one listing case: the files to create, which kind to list, and the names expected,
// without extensions and in sorted order.
struct ListingCase {
  const char* label;
  Names files;
  bool coded;
  Names expected;
};

TEST_F(DeviceLibraryTest, ListsScreenFilesOfTheChosenKindSortedWithoutCase) {
  // Only the screen extension of the chosen kind counts, in any letter case; block files, "x.grfx"
  // and the bare ".grf" with no name part are never listed, and "other" sorts before "Plain"
  // because case is ignored.
  const ListingCase cases[] = {
      {"coded, any extension case",
       {"RELAY1.GRF", "RELAY1.BLK", "relay2.grf", "Plain.GRA", "Plain.BLA", "x.grfx", ".grf"},
       true,
       {"RELAY1", "relay2"}},
      {"plain", {"RELAY1.GRF", "Plain.GRA", "other.Gra", "notes.txt"}, false, {"other", "Plain"}},
      {"letter case does not decide the order", {"b.GRF", "A.grf", "c.Grf"}, true, {"A", "b", "c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // All cases share one directory, so it is emptied first to keep one case's files out of the
    // next.
    for (const auto& entry : fs::directory_iterator(dir_.Path())) fs::remove_all(entry.path());
    for (const auto& file : c.files) Touch(file);
    const DescriptionListing listing = ListDescriptions(Dir(), c.coded);
    EXPECT_EQ(listing.names, c.expected);
    EXPECT_FALSE(listing.too_many);
  }
}

TEST_F(DeviceLibraryTest, FoldersTrailingSlashAndMissingDirectory) {
  // A directory named like a screen file must not be listed, a trailing slash on the path must
  // still work, and a missing directory gives an empty listing without the overflow flag.
  fs::create_directory(dir_.Path() / "SUB.GRF");
  Touch("KMP41.GRF");
  EXPECT_EQ(ListDescriptions(Dir() + "/", true).names, Names{"KMP41"});
  const DescriptionListing missing = ListDescriptions(Dir() + "/absent", true);
  EXPECT_TRUE(missing.names.empty());
  EXPECT_FALSE(missing.too_many);
}

// D000 to D599 make exactly 600 names, which still fits; adding A000 makes 601, so the flag is set
// and the last sorted name, D599, is dropped, leaving D598 at the end.
TEST_F(DeviceLibraryTest, KeepsTheFirstSixHundredNamesInListOrder) {
  const auto name = [](int i) {
    char text[16];
    std::snprintf(text, sizeof text, "D%03d", i);
    return std::string(text);
  };
  for (int i = 0; i < 600; ++i) Touch(name(i) + ".GRF");
  DescriptionListing listing = ListDescriptions(Dir(), true);
  EXPECT_EQ(listing.names.size(), 600u);
  EXPECT_FALSE(listing.too_many);

  Touch("A000.GRF");  // sorts first: the last name drops out
  listing = ListDescriptions(Dir(), true);
  ASSERT_EQ(listing.names.size(), 600u);
  EXPECT_TRUE(listing.too_many);
  EXPECT_EQ(listing.names.front(), "A000");
  EXPECT_EQ(listing.names.back(), name(598));

  DeviceList list;
  // Every listed name becomes one off-line entry, so a full listing gives 600 entries.
  FillOffLineList(list, listing);
  EXPECT_EQ(list.Count(), 600u);
}

// A count of 2 after one old entry and two names shows that filling replaces the list instead of
// appending to it. A 45-character name is cut to 40 for the entry name and to 10 for the type
// name, while the display line keeps all 45; comp_level starts at 0.
TEST_F(DeviceLibraryTest, OffLineEntriesCutNamesButKeepTheFullListText) {
  const std::string long_name(45, 'N');
  DeviceList list;
  list.Add({"old", "old", 7, 9600, 1}, "old");
  FillOffLineList(list, {{"RELAY1", long_name}, false});
  ASSERT_EQ(list.Count(), 2u);
  EXPECT_EQ(list.Entries()[0].name, "RELAY1");
  EXPECT_EQ(list.Entries()[0].type_name, "RELAY1");
  EXPECT_EQ(list.Entries()[1].name, std::string(40, 'N'));
  EXPECT_EQ(list.Entries()[1].type_name, std::string(10, 'N'));
  EXPECT_EQ(list.DisplayLines()[1], long_name);
  EXPECT_EQ(list.Entries()[1].comp_level, 0);
}

// Line() gives the block path first and the screen path second, separated by a comma and two
// spaces, and a trailing slash on the directory does not double the separator.
TEST(RequiredFilesTest, NamesBlockFileFirstByKind) {
  struct Case {
    const char* directory;
    bool coded;
    const char* line;
    const char* block_path;
    const char* screen_path;
  };
  const Case cases[] = {
      {"/lib", true, "RELAY1.BLK,  RELAY1.GRF", "/lib/RELAY1.BLK", "/lib/RELAY1.GRF"},
      {"/lib/", false, "RELAY1.BLA,  RELAY1.GRA", "/lib/RELAY1.BLA", "/lib/RELAY1.GRA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const RequiredFiles files = RequiredFilesOf(c.directory, "RELAY1", c.coded);
    EXPECT_EQ(files.Line(), c.line);
    EXPECT_EQ(files.block_path, c.block_path);
    EXPECT_EQ(files.screen_path, c.screen_path);
  }
}

TEST_F(DeviceLibraryTest, BothFilesMustExist) {
  Touch("RELAY1.GRF");
  const RequiredFiles files = RequiredFilesOf(Dir(), "RELAY1", true);
  EXPECT_FALSE(RequiredFilesExist(files));
  // The message names both paths even though only the block file is missing.
  EXPECT_EQ(MissingFilesMessage(MessageCatalogue(2), files),
            "Unable to find reuired files to open this device: " + Dir() + "/RELAY1.BLK, " + Dir() +
                "/RELAY1.GRF");

  // A directory with the block file's name does not count as the file.
  fs::create_directory(dir_.Path() / "RELAY1.BLK");  // a folder is no file
  EXPECT_FALSE(RequiredFilesExist(files));
  fs::remove(dir_.Path() / "RELAY1.BLK");
  Touch("RELAY1.BLK");
  EXPECT_TRUE(RequiredFilesExist(files));
}

// Lower-case files are found under the name as given; Line() still shows the extensions in upper
// case, and loading takes the path without an extension.
TEST_F(DeviceLibraryTest, ExtensionsInAnyLetterCaseAreFoundAndLoaded) {
  // The sample motor relay under lower-case names, as a Linux copy may have it.
  const fs::path library = DefaultDeviceLibrary();
  fs::copy_file(library / "KMP41.GRA", dir_.Path() / "kmp41.gra");
  fs::copy_file(library / "KMP41.BLA", dir_.Path() / "kmp41.bla");
  const RequiredFiles files = RequiredFilesOf(Dir(), "kmp41", false);
  EXPECT_TRUE(RequiredFilesExist(files));
  EXPECT_EQ(files.Line(), "kmp41.BLA,  kmp41.GRA");
  DeviceTypeModel model;
  const MessageCatalogue messages(2);
  EXPECT_EQ(LoadDescription(model, Dir() + "/kmp41", false, messages).outcome, LoadOutcome::Loaded);
  EXPECT_TRUE(model.loaded);
}

// The UP files sit in the parent of the library directory, so "../UP" would reach them if it were
// accepted.
TEST_F(DeviceLibraryTest, TypeNamesFromADeviceStayInsideTheLibrary) {
  fs::create_directory(dir_.Path() / "lib");
  Touch("UP.GRF");
  Touch("UP.BLK");
  const std::string library = Dir() + "/lib";
  using namespace std::string_literals;
  struct Case {
    std::string type;
    NameRefusal refusal;
    std::string shown;  // in the refusal message
  };
  // Either slash counts as a separator. In the shown text a backslash and each control byte (NUL,
  // newline, DEL) are written as \x followed by two upper-case hex digits.
  const Case cases[] = {
      {"../UP", NameRefusal::kSeparator, "../UP"},
      {"..\\UP", NameRefusal::kSeparator, "..\\x5CUP"},
      {"/etc/UP", NameRefusal::kSeparator, "/etc/UP"},
      {"", NameRefusal::kEmpty, ""},
      {"..", NameRefusal::kDotDot, ".."},
      {".", NameRefusal::kDotDot, "."},
      {"UP\0X"s, NameRefusal::kControl, "UP\\x00X"},
      {"UP\n", NameRefusal::kControl, "UP\\x0A"},
      {"UP\x7F", NameRefusal::kControl, "UP\\x7F"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(CheckFileName(c.type), c.refusal);
    // A refused name gives no library path at all, and its required paths stay empty, so nothing
    // outside the library is checked.
    EXPECT_FALSE(LibraryPath(library, c.type));
    const RequiredFiles files = RequiredFilesOf(library, c.type, true);
    EXPECT_FALSE(RequiredFilesExist(files));
    EXPECT_TRUE(files.block_path.empty() && files.screen_path.empty());
    EXPECT_EQ(MissingFilesMessage(MessageCatalogue(2), files),
              "The device reported a type name that cannot name a description file: \"" +
                  c.shown + "\"");
  }
  // Names that only look odd stay usable.
  for (const char* type : {"UP", "..UP", "UP..", "A B", "K\xE9P"}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(CheckFileName(type), NameRefusal::kNone);
    EXPECT_EQ(LibraryPath(library, type), library + "/" + type);
  }
  // The same name resolves from the parent directory, so the refusals above come from the name
  // check and not from absent files.
  EXPECT_TRUE(RequiredFilesExist(RequiredFilesOf(Dir(), "UP", true)));
}

}  // namespace
}  // namespace kestron
