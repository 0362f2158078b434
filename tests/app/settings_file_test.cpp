// Reading the settings file the user has: UTF-16 exports of the Windows
// registry editor, and files that cannot be read at all, which are set aside
// rather than written over.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/atomic_file.h"
#include "app/settings.h"
#include "app/settings_file.h"
#include "app/settings_text.h"
#include "support/temp_dir.h"

namespace kestron {
namespace {

namespace fs = std::filesystem;

// A registry editor export: CR LF lines, a key in another letter case and a
// hex value wrapped over two lines.
constexpr std::string_view kExport =
    "Windows Registry Editor Version 5.00\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\Kestron for Windows 32 bit]\r\n"
    "\"ComPort\"=dword:00000004\r\n"
    "\"Device Directory\"=\"/srv/relays/\xC3\xA1llom\xC3\xA1s\"\r\n"
    "\"Last Run\"=hex:01,02,03,04,\\\r\n  05,06,07,08\r\n";

// Both byte order marks are added by hand, so the reader has to detect each order from its mark.
std::string Utf16(std::string_view utf8_ascii_or_latin, bool little_endian) {
  // Encodes the test text (ASCII plus the two-byte UTF-8 letters it holds).
  std::u16string units;
  for (size_t i = 0; i < utf8_ascii_or_latin.size(); ++i) {
    auto c = static_cast<unsigned char>(utf8_ascii_or_latin[i]);
    // Only two-byte UTF-8 sequences are expected. A lead byte from 0xC0 up takes its five low
    // bits, and the next byte adds six. Example: 0xC5 then 0x91 gives (5 << 6) | 0x11 = 0x151. Any
    // other byte is copied as one code unit.
    if (c >= 0xC0) {
      const auto next = static_cast<unsigned char>(utf8_ascii_or_latin[++i]);
      units += static_cast<char16_t>(((c & 0x1F) << 6) | (next & 0x3F));
    } else {
      units += static_cast<char16_t>(c);
    }
  }
  std::string out = little_endian ? "\xFF\xFE" : "\xFE\xFF";
  for (char16_t u : units) {
    const char lo = static_cast<char>(u & 0xFF);
    const char hi = static_cast<char>(u >> 8);
    // Each code unit is split into its low and high byte and written in the order the byte order
    // mark announces.
    out += little_endian ? std::string{lo, hi} : std::string{hi, lo};
  }
  return out;
}

// The path member is initialised from dir, and members are initialised in declaration order, so
// dir must stay declared first.
struct SettingsFileTest : ::testing::Test {
  void SetUp() override { ASSERT_TRUE(dir.Made()); }
  std::string Write(const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes are on disk before
    // Write returns. Every call writes over the same file.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  testing::TempDir dir{"settings_file"};
  std::string path = (dir.Path() / "settings.reg").string();
};

TEST_F(SettingsFileTest, RegistryEditorExportsAreReadInEveryEncoding) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"UTF-8", std::string(kExport)},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + std::string(kExport)},
      {"UTF-16 little-endian", Utf16(kExport, true)},
      {"UTF-16 big-endian", Utf16(kExport, false)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The same content is read in each of four encodings and must give the same three values. The
    // wrapped hex value must join across its two lines into eight bytes.
    const StoreFileRead read = ReadStoreFile(Write(c.bytes));
    EXPECT_FALSE(read.unreadable) << read.reason;
    EXPECT_EQ(read.store.ReadInteger(kMainKey, "ComPort"), 4);
    EXPECT_EQ(read.store.ReadString(kMainKey, "Device Directory"),
              "/srv/relays/\xC3\xA1llom\xC3\xA1s");
    EXPECT_EQ(read.store.ReadBinary(kMainKey, "Last Run"),
              (RegStore::Binary{1, 2, 3, 4, 5, 6, 7, 8}));
  }
}

TEST_F(SettingsFileTest, FilesThatCannotBeReadAreToldFromMissingOrEmptyOnes) {
  const struct {
    const char* what;
    std::string bytes;
    bool unreadable;
  } cases[] = {
      {"empty", "", false},
      {"blank lines", "\r\n\r\n", false},
      {"only some lines damaged", "[HKEY_CURRENT_USER\\x]\n\"A\"=dword:zz\n", false},
      {"binary garbage", std::string("\x00\x01\x7F\xFE garbage \x00", 14), true},
      {"larger than the limit", std::string(1200000, ';'), true},
      {"UTF-16 cut in a character", Utf16("[K]", true) + "\x41", true},
      {"UTF-16 with an unpaired surrogate", std::string("\xFF\xFE\x00\xD8\x41\x00", 6), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const StoreFileRead read = ReadStoreFile(Write(c.bytes));
    EXPECT_EQ(read.unreadable, c.unreadable) << read.reason;
    // A reason is given exactly when the file is unreadable.
    EXPECT_EQ(read.reason.empty(), !c.unreadable);
  }
  fs::remove(path);
  // A missing file is not unreadable, whereas a directory or a FIFO at that path is.
  EXPECT_FALSE(ReadStoreFile(path).unreadable);
  fs::create_directory(path);
  EXPECT_TRUE(ReadStoreFile(path).unreadable);
  fs::remove(path);
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);  // never opened, so never waited on
  EXPECT_TRUE(ReadStoreFile(path).unreadable);
}

TEST_F(SettingsFileTest, AnUnreadableFileIsSetAsideWithItsContent) {
  const std::string garbage(1200000, 'x');
  Write(garbage);
  const std::time_t now = 1700000000;
  const std::string aside = MoveUnreadableStoreAside(path, now);
  ASSERT_FALSE(aside.empty());
  // Only the prefix is checked, so the rest of the name can carry whatever the time gives.
  EXPECT_EQ(aside.rfind(path + ".bad-20", 0), 0u) << aside;
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(fs::file_size(aside), garbage.size());
  // A second one in the same second gets a name of its own.
  Write("again");
  // The same time value is passed again, so the second name cannot differ by time alone. The first
  // aside file must also keep its full size.
  const std::string second = MoveUnreadableStoreAside(path, now);
  ASSERT_FALSE(second.empty());
  EXPECT_NE(second, aside);
  EXPECT_EQ(fs::file_size(aside), garbage.size());
}

}  // namespace
}  // namespace kestron

namespace kestron {
namespace {

// The writer of every file the user keeps.
struct AtomicWriteTest : ::testing::Test {
  // Each test writes into its own temporary directory.
  void SetUp() override { ASSERT_TRUE(dir.Made()); }
  testing::TempDir dir{"atomic"};
  fs::path Path(const char* name) const { return dir.Path() / name; }
  static std::string Content(const fs::path& p) {
    std::string text;
    // Files up to 1 << 20 bytes (1 MiB) are read. A failed read is reported through EXPECT_TRUE
    // from inside this helper.
    EXPECT_TRUE(ReadWholeFile(p.string(), text, 1 << 20));
    return text;
  }
};

TEST_F(AtomicWriteTest, ANewFileFollowsTheUmaskAndAReplacedOneKeepsItsMode) {
  // Under a 022 mask the new file is expected as rw-r--r--, with group and other write removed.
  // The old mask is restored before the next steps.
  const mode_t old_mask = ::umask(022);
  ASSERT_TRUE(WriteFileAtomically(Path("new.PSV").string(), "one"));
  EXPECT_EQ(fs::status(Path("new.PSV")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
  ::umask(old_mask);

  // Changing the mode by hand and then replacing the file shows that the existing mode carries
  // over, not the umask.
  fs::permissions(Path("new.PSV"), fs::perms::owner_read | fs::perms::owner_write |
                                       fs::perms::group_read | fs::perms::group_write);
  ASSERT_TRUE(WriteFileAtomically(Path("new.PSV").string(), "two"));
  EXPECT_EQ(fs::status(Path("new.PSV")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::group_write);
  EXPECT_EQ(Content(Path("new.PSV")), "two");
}

TEST_F(AtomicWriteTest, ALinkAtTheTargetIsFollowedAndKept) {
  fs::create_directory(Path("dotfiles"));
  ASSERT_TRUE(WriteFileAtomically(Path("dotfiles/settings.reg").string(), "old"));
  // The link target is relative, so it resolves from the link's own directory. The write must land
  // in dotfiles/settings.reg while the link stays in place.
  fs::create_symlink("dotfiles/settings.reg", Path("settings.reg"));
  ASSERT_TRUE(WriteFileAtomically(Path("settings.reg").string(), "new"));
  EXPECT_TRUE(fs::is_symlink(Path("settings.reg")));
  EXPECT_EQ(Content(Path("dotfiles/settings.reg")), "new");
}

TEST_F(AtomicWriteTest, TemporaryFilesOfAKilledWriterGoAtTheNextWrite) {
  const std::string target = Path("events.ESV").string();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The third argument is a callback. Ending the child with _exit inside it must leave exactly
    // one events.ESV.tmp- file behind, as the next assert checks.
    WriteFileAtomically(target, "half", [] { _exit(9); });
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  auto leftovers = [&] {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir.Path())) {
      n += e.path().filename().string().rfind("events.ESV.tmp-", 0) == 0;
    }
    return n;
  };
  ASSERT_EQ(leftovers(), 1);
  // A writer that still runs keeps its file.
  const std::string live = Path("events.ESV.tmp-").string() + std::to_string(::getpid()) + "-1";
  std::ofstream(live) << "busy";
  ASSERT_TRUE(WriteFileAtomically(target, "whole"));
  EXPECT_EQ(leftovers(), 1);
  EXPECT_TRUE(fs::exists(live));
  EXPECT_EQ(Content(target), "whole");
}

TEST_F(AtomicWriteTest, OnlyRegularFilesAreRead) {
  std::string text;
  fs::create_directory(Path("folder"));
  // A directory is refused even with a small limit of 100 bytes.
  EXPECT_FALSE(ReadWholeFile(Path("folder").string(), text, 100));
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  EXPECT_FALSE(ReadWholeFile(Path("fifo").string(), text, 100));  // at once, no writer needed
}

}  // namespace
}  // namespace kestron
