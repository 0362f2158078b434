/*
 * Checks the settings layer against in-memory stores. RegStore parses registry-export text and
 * serializes it back. LoadSettings fills a Settings from a store and a SettingsEnvironment and
 * writes missing or rejected values back into the store, and SaveSettings writes a Settings out.
 * The SettingsTest fixture supplies that environment: its directory check answers from the
 * `existing` set, and only port 1 is marked present. The serial-port, window-placement,
 * folder-mode and settings-file helpers are tested on their own, and only the last test touches
 * the disk.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <set>

#include "app/atomic_file.h"
#include "app/folder_modes.h"
#include "app/settings.h"
#include "app/settings_file.h"
#include "app/window_placement.h"
#include "support/temp_dir.h"

namespace kestron {
namespace {

// A dword, a quoted string with escaped backslashes and quotes, a hex byte list and an all-ones
// dword, all under the main key.
constexpr std::string_view kFile = R"(Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\software\Kestron for Windows 32 bit]
"ComPort"=dword:00000002
"Device Directory"="C:\\relays \"new\""
"Last Run"=hex:01,02,ff
"Last selected"=dword:ffffffff
)";

TEST(RegStore, ReadsTheRegFileStyleAndWritesItBack) {
  const RegStore store = RegStore::Parse(kFile);
  EXPECT_EQ(store.ReadInteger(kMainKey, "ComPort"), 2);
  EXPECT_EQ(store.ReadString(kMainKey, "Device Directory"), "C:\\relays \"new\"");
  EXPECT_EQ(store.ReadBinary(kMainKey, "Last Run"), (RegStore::Binary{1, 2, 0xFF}));
  // dword:ffffffff reads back as -1, so ReadInteger takes the 32 bits as a signed value.
  EXPECT_EQ(store.ReadInteger(kMainKey, "Last selected"), -1);
  // A value of another type counts as missing.
  EXPECT_EQ(store.ReadString(kMainKey, "ComPort"), std::nullopt);
  EXPECT_EQ(store.ReadInteger(kMainKey, "Device Directory"), std::nullopt);
  // A dword of 2 reads as true through ReadBool, unlike the string and integer reads of wrongly
  // typed values above.
  EXPECT_EQ(store.ReadBool(kMainKey, "ComPort"), true);

  // Parsing the serialized text and serializing again must give identical text, and the escaped
  // string must survive the round trip unchanged.
  const RegStore again = RegStore::Parse(store.Serialize());
  EXPECT_EQ(again.Serialize(), store.Serialize());
  EXPECT_EQ(again.ReadString(kMainKey, "Device Directory"), "C:\\relays \"new\"");
}

TEST(RegStore, DamagedLinesAreSkippedAndTheRestKept) {
  // Each damaged line holds a single fault: a value before any key, a dword of seven digits, an
  // unknown type word, free text, an unterminated string and a non-hex byte. The two sound dword
  // lines between them must still be read.
  const std::string text =
      "\"Orphan\"=dword:00000001\n"  // before any key
      "[HKEY_CURRENT_USER\\software\\Kestron for Windows 32 bit]\n"
      "\"ComPort\"=dword:0000000\n"  // seven digits
      "\"BaudRate\"=dword:00002580\n"
      "garbage line without sense\n"
      "\"Station code\"=word:1\n"
      "\"Param Directory\"=\"unterminated\n"
      "\"Last Run\"=hex:0g,00\n"
      "\"Device code to\"=dword:0000000c";  // last line without a line break
  const RegStore store = RegStore::Parse(text);
  // 0x2580 is 9600 and 0xc is 12, so sound lines parse between damaged ones, and the last line
  // parses without a line break.
  EXPECT_EQ(store.ReadInteger(kMainKey, "BaudRate"), 9600);
  EXPECT_EQ(store.ReadInteger(kMainKey, "Device code to"), 12);
  // None of the damaged values may leave an entry behind, not even a partial or default one.
  for (const char* name : {"ComPort", "Station code", "Param Directory", "Last Run"}) {
    EXPECT_FALSE(store.Exists(kMainKey, name)) << name;
  }
}

// A machine of the test's own making.
struct SettingsTest : ::testing::Test {
  // Fixes the home, device library and temporary folders. The directory check looks only at
  // `existing`, which stays empty until a test fills it, and /dev/ttyS0 is the only present
  // device, as port 1.
  SettingsTest() {
    env.home = "/home/engineer";
    env.device_library = "/opt/kestronw/devices";
    env.system_temp = "/tmp/";
    env.temp_candidates = {"/tmp/", "/var/tmp/", "/home/engineer/tmp/"};
    env.directory_exists = [this](const std::string& path) { return existing.count(path) > 0; };
    env.devices_present.Set(1, "/dev/ttyS0");
  }
  // Runs LoadSettings on the fixture's own store, which it may change by writing defaults back,
  // and keeps the LoadResult for the test to inspect.
  Settings Load() {
    Settings settings;
    result = LoadSettings(store, env, settings);
    return settings;
  }
  SettingsEnvironment env;
  std::set<std::string> existing;
  RegStore store;
  LoadResult result;
};

TEST_F(SettingsTest, FirstRunGivesTheDefaultsAndWritesThemBack) {
  // On an empty store, port 1 is chosen because it is the present port, the device folder comes
  // from the library, and the parameter and event folders come from home.
  const Settings s = Load();
  EXPECT_EQ(s.com_port, 1);
  EXPECT_EQ(s.baud, 9600u);
  EXPECT_FALSE(s.auto_baud);
  EXPECT_EQ(s.station_code, 0);
  EXPECT_EQ(s.device_from, 0);
  EXPECT_EQ(s.device_to, 10);
  EXPECT_EQ(s.device_directory, "/opt/kestronw/devices");
  EXPECT_EQ(s.param_directory, "/home/engineer");
  EXPECT_EQ(s.event_directory, "/home/engineer");
  EXPECT_EQ(s.language, 2u);
  EXPECT_TRUE(s.coded_descriptions);
  EXPECT_EQ(s.last_selected, -1);
  EXPECT_TRUE(result.store_changed);
  // These names are written back as defaults on a first run.
  for (const char* written : {"ComPort", "BaudRate", "Station code", "Device code from",
                              "Device code to", "Device Directory", "Param Directory",
                              "Event Directory", "Extra Delay", "Service password",
                              "DCOM Computer name", "Modem Dial", "Modem Init", "Modem Reset",
                              "Modem HangUp"}) {
    EXPECT_TRUE(store.Exists(kMainKey, written)) << written;
  }
  // These are read when present, but a first load never creates them.
  for (const char* read_only : {"Connection timeout", "Off-line mode", "Uncoded files",
                                "Fiber optic loop", "Extra break time", "Last selected",
                                "Language", "Last Run"}) {
    EXPECT_FALSE(store.Exists(kMainKey, read_only)) << read_only;
  }
}

TEST_F(SettingsTest, WithoutSerialPortsTheRemoteServerIsSelected) {
  env.devices_present = PortMap();
  // With no port present the loaded port becomes 0.
  EXPECT_EQ(Load().com_port, 0);
}

TEST_F(SettingsTest, OutOfRangeAndWrongTypedValuesFallBack) {
  struct Case {
    const char* what;
    std::function<void(RegStore&)> put;
    std::function<void(const Settings&)> check;
  };
  // ComPort 5 falls back to 0 when no COM5 exists, but 99 gives -1. A text ComPort is treated like
  // a missing one, so the present port 1 is chosen. An unsupported baud rate gives 9600, and 0
  // selects auto baud. Station code 0x1FE keeps its low byte 0xFE. An empty folder falls back to
  // home, and a negative extra delay and an extra break of 300 both give 0. Uncoded files inverts
  // coded_descriptions, and language 7 is kept as stored.
  const Case cases[] = {
      {"ComPort 5 without COM5", [](RegStore& r) { r.WriteInteger(kMainKey, "ComPort", 5); },
       [](const Settings& s) { EXPECT_EQ(s.com_port, 0); }},
      {"ComPort 99", [](RegStore& r) { r.WriteInteger(kMainKey, "ComPort", 99); },
       [](const Settings& s) { EXPECT_EQ(s.com_port, -1); }},
      {"ComPort as text", [](RegStore& r) { r.WriteString(kMainKey, "ComPort", "1"); },
       [](const Settings& s) { EXPECT_EQ(s.com_port, 1); }},
      {"BaudRate 57600", [](RegStore& r) { r.WriteInteger(kMainKey, "BaudRate", 57600); },
       [](const Settings& s) { EXPECT_EQ(s.baud, 9600u); }},
      {"BaudRate 0 is Auto", [](RegStore& r) { r.WriteInteger(kMainKey, "BaudRate", 0); },
       [](const Settings& s) { EXPECT_TRUE(s.auto_baud); }},
      {"BaudRate 2400", [](RegStore& r) { r.WriteInteger(kMainKey, "BaudRate", 2400); },
       [](const Settings& s) { EXPECT_EQ(s.baud, 2400u); }},
      {"station code uses its low byte",
       [](RegStore& r) { r.WriteInteger(kMainKey, "Station code", 0x1FE); },
       [](const Settings& s) { EXPECT_EQ(s.station_code, 0xFE); }},
      {"empty folder", [](RegStore& r) { r.WriteString(kMainKey, "Param Directory", ""); },
       [](const Settings& s) { EXPECT_EQ(s.param_directory, "/home/engineer"); }},
      {"negative extra delay", [](RegStore& r) { r.WriteInteger(kMainKey, "Extra Delay", -4); },
       [](const Settings& s) { EXPECT_EQ(s.extra_delay, 0u); }},
      {"extra break 300", [](RegStore& r) { r.WriteInteger(kMainKey, "Extra break time", 300); },
       [](const Settings& s) { EXPECT_EQ(s.extra_break_time, 0); }},
      {"uncoded files", [](RegStore& r) { r.WriteBool(kMainKey, "Uncoded files", true); },
       [](const Settings& s) { EXPECT_FALSE(s.coded_descriptions); }},
      {"language 7 is kept", [](RegStore& r) { r.WriteInteger(kMainKey, "Language", 7); },
       [](const Settings& s) { EXPECT_EQ(s.language, 7u); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh store for each case keeps one case's planted value and write-backs from leaking into
    // the next.
    store = RegStore();
    c.put(store);
    c.check(Load());
  }
  // A wrongly typed BaudRate is replaced in the store itself by the 9600 default, not only in the
  // loaded Settings.
  store = RegStore();
  store.WriteString(kMainKey, "BaudRate", "fast");
  Load();
  EXPECT_EQ(store.ReadInteger(kMainKey, "BaudRate"), 9600);  // the default was written back
}

TEST_F(SettingsTest, SaveLeavesFixedCodesAndExtraDelayAlone) {
  // The stored codes and delay differ from the values assigned after loading, so a value left
  // alone by the save can be told apart.
  store.WriteInteger(kMainKey, "Station code", 7);
  store.WriteInteger(kMainKey, "Device code from", 3);
  store.WriteInteger(kMainKey, "Device code to", 4);
  store.WriteInteger(kMainKey, "Extra Delay", 6);
  Settings s = Load();
  s.station_code = 1;
  s.device_from = 2;
  s.device_to = 2;
  s.extra_delay = 99;
  s.coded_descriptions = false;
  s.auto_baud = true;
  // With station_codes_fixed true, the station and device codes stay as stored and the extra delay
  // is also left alone. The last argument is the day number that goes into Last Run.
  SaveSettings(store, s, /*station_codes_fixed=*/true, 46000.5);
  EXPECT_EQ(store.ReadInteger(kMainKey, "Station code"), 7);
  EXPECT_EQ(store.ReadInteger(kMainKey, "Device code from"), 3);
  EXPECT_EQ(store.ReadInteger(kMainKey, "Device code to"), 4);
  EXPECT_EQ(store.ReadInteger(kMainKey, "Extra Delay"), 6);
  // coded_descriptions false is stored inverted as Uncoded files true, and auto_baud is stored as
  // BaudRate 0.
  EXPECT_EQ(store.ReadBool(kMainKey, "Uncoded files"), true);
  EXPECT_EQ(store.ReadInteger(kMainKey, "BaudRate"), 0);
  // Last Run holds the day number as the eight raw bytes of a double, so it is copied out with
  // memcpy and compared exactly.
  const auto last_run = store.ReadBinary(kMainKey, "Last Run");
  ASSERT_TRUE(last_run && last_run->size() == 8);
  double day = 0;
  std::memcpy(&day, last_run->data(), 8);
  EXPECT_EQ(day, 46000.5);

  // Without the flag, the assigned station code 1 is written over the stored 7.
  SaveSettings(store, s, /*station_codes_fixed=*/false, 46000.5);
  EXPECT_EQ(store.ReadInteger(kMainKey, "Station code"), 1);
  // Day numbers put the Unix epoch at day 25569.
  EXPECT_EQ(DayNumberFromUnixTime(0), 25569.0);
}

TEST_F(SettingsTest, LastExistingTemporaryFolderWins) {
  // With `existing` empty, no candidate passes the check and the result is /tmp/, which here is
  // both the system folder and the first candidate.
  EXPECT_EQ(ProbeTempDirectory(env), "/tmp/");
  existing = {"/var/tmp/", "/home/engineer/tmp/"};
  // The last existing candidate in list order wins: /home/engineer/tmp/ over /var/tmp/ here, and
  // /var/tmp/ over /tmp/ below.
  EXPECT_EQ(ProbeTempDirectory(env), "/home/engineer/tmp/");
  existing = {"/tmp/", "/var/tmp/"};
  EXPECT_EQ(ProbeTempDirectory(env), "/var/tmp/");
}

TEST(SerialPorts, TheStoresPortKeyComesFirstAndDevicesFillTheRest) {
  RegStore store;
  // Store entries map a device path to a COMn name. /tmp/relay claims port 1 as COM1 and
  // /dev/ttyUSB0 claims port 3 through the lower-case com3. COM11 and the integer entry are
  // skipped.
  store.WriteString(kSerialCommKey, "/dev/ttyUSB0", "com3");
  store.WriteString(kSerialCommKey, "/tmp/relay", "COM1");
  store.WriteString(kSerialCommKey, "/dev/other", "COM11");  // not a port of the menu
  store.WriteInteger(kSerialCommKey, "/dev/number", 2);     // not a string
  PortMap present;
  present.Set(1, "/dev/ttyS0");
  present.Set(2, "/dev/ttyUSB0");
  present.Set(3, "/dev/ttyACM0");
  // Present devices fill the free ports in order. /dev/ttyS0 takes 2, the already placed
  // /dev/ttyUSB0 is not added twice, and /dev/ttyACM0 takes 4, so port 5 stays empty.
  const PortMap ports = ProbeSerialPorts(store, present);
  EXPECT_EQ(ports.PathOf(1), "/tmp/relay");
  EXPECT_EQ(ports.PathOf(2), "/dev/ttyS0");
  EXPECT_EQ(ports.PathOf(3), "/dev/ttyUSB0");
  EXPECT_EQ(ports.PathOf(4), "/dev/ttyACM0");
  EXPECT_FALSE(ports.Has(5));
}

TEST(WindowPlacement, StateAlwaysPositionAndSizeOnlyWhenNormal) {
  RegStore store;
  // A maximised Parameters window stores state 2 but no position.
  WriteWindowPlacement(store, PlacedWindow::Parameters, WindowState::Maximised, 1, 2, 3, 4);
  EXPECT_EQ(store.ReadInteger(kWindowsKey, "Para state"), 2);
  EXPECT_FALSE(store.Exists(kWindowsKey, "Para top"));
  // In the normal state, position and size are stored and read back.
  WriteWindowPlacement(store, PlacedWindow::Parameters, WindowState::Normal, 10, 20, 30, 40);
  const auto para = ReadWindowPlacement(store, PlacedWindow::Parameters);
  EXPECT_EQ(para.state, WindowState::Normal);
  EXPECT_EQ(para.top, 10);
  EXPECT_EQ(para.height, 40);

  // The Digital Events window stores top and left even when minimised. In the normal state it adds
  // only a height, never a width.
  WriteWindowPlacement(store, PlacedWindow::DigitalEvents, WindowState::Minimised, 5, 6, 7, 8);
  EXPECT_EQ(store.ReadInteger(kWindowsKey, "Digital Event top"), 5);
  EXPECT_EQ(store.ReadInteger(kWindowsKey, "Digital Event left"), 6);
  EXPECT_FALSE(store.Exists(kWindowsKey, "Digital Event height"));
  WriteWindowPlacement(store, PlacedWindow::DigitalEvents, WindowState::Normal, 5, 6, 7, 8);
  EXPECT_FALSE(store.Exists(kWindowsKey, "Digital Event width"));
  EXPECT_EQ(store.ReadInteger(kWindowsKey, "Digital Event height"), 8);

  // The Controls window stores no size, and a stored state 2 reads back as Normal.
  WriteWindowPlacement(store, PlacedWindow::Controls, WindowState::Normal, 1, 1, 50, 50);
  EXPECT_FALSE(store.Exists(kWindowsKey, "Control width"));
  EXPECT_FALSE(store.Exists(kWindowsKey, "Control height"));
  store.WriteInteger(kWindowsKey, "Control state", 2);  // controls restore only 0 and 1
  EXPECT_EQ(ReadWindowPlacement(store, PlacedWindow::Controls).state, WindowState::Normal);

  // A window that was never written reads as Normal with no position.
  const auto never = ReadWindowPlacement(store, PlacedWindow::Equations);
  EXPECT_EQ(never.state, WindowState::Normal);
  EXPECT_FALSE(never.top.has_value());
}

TEST(FolderModes, OkWritesTheModesSettingOnly) {
  struct Case {
    int mode;
    const char* caption;
    const char* setting;
  };
  // Mode numbers 0 to 3 map to a caption and a settings name. The documentation mode has an empty
  // settings name, so a folder chosen in it changes no Settings field.
  const Case cases[] = {{0, "Device directory", "Device Directory"},
                        {1, "Documentation directory", ""},
                        {2, "Event files directory", "Event Directory"},
                        {3, "Parameter files directory", "Param Directory"}};
  for (const auto& c : cases) {
    const auto mode = FolderModeFromNumber(c.mode);
    ASSERT_TRUE(mode);
    EXPECT_EQ(FolderModeTextsOf(*mode).caption, c.caption);
    EXPECT_EQ(FolderModeTextsOf(*mode).setting, c.setting);
    Settings s;
    const Settings before = s;
    const bool wrote = ApplyFolderChoice(s, *mode, "/data/new");
    // ApplyFolderChoice returns true exactly when the mode has a settings name, and only the
    // matching field takes the new path.
    EXPECT_EQ(wrote, std::string(c.setting) != "");
    EXPECT_EQ(s.device_directory == "/data/new", c.mode == 0);
    EXPECT_EQ(s.event_directory == "/data/new", c.mode == 2);
    EXPECT_EQ(s.param_directory == "/data/new", c.mode == 3);
  }
  // 4 is past the last mode, so no mode is returned.
  EXPECT_FALSE(FolderModeFromNumber(4));
}

TEST(SettingsFile, CrashBeforeTheRenameLeavesTheOldFileReadable) {
  testing::TempDir dir("settings");
  ASSERT_TRUE(dir.Made());
  const std::string path = (dir.Path() / "kestronw" / "settings.reg").string();
  RegStore old_store;
  old_store.WriteInteger(kMainKey, "ComPort", 3);
  ASSERT_TRUE(SaveStoreFile(path, old_store));

  RegStore new_store;
  new_store.WriteInteger(kMainKey, "ComPort", 4);
  // The child writes the new store with a hook that exits with 9, standing in for a crash before
  // the rename. _exit keeps the child from running the framework's teardown.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    WriteFileAtomically(path, new_store.Serialize(), [] { _exit(9); });
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  // Status 9 shows the hook ran and stopped the write there, and the old file must still read
  // ComPort 3.
  ASSERT_EQ(WEXITSTATUS(status), 9);
  EXPECT_EQ(LoadStoreFile(path).ReadInteger(kMainKey, "ComPort"), 3);

  // A normal save replaces the file, and loading a missing file gives an empty store.
  ASSERT_TRUE(SaveStoreFile(path, new_store));
  EXPECT_EQ(LoadStoreFile(path).ReadInteger(kMainKey, "ComPort"), 4);
  EXPECT_TRUE(LoadStoreFile((dir.Path() / "missing.reg").string()).Empty());
}

}  // namespace
}  // namespace kestron
