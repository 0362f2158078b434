/*
 * Tests PortMap, which ties the port numbers COM1 to COM10 to device paths. It covers setting and
 * clearing entries, parsing a map from text, resolving port names, merging maps, and building a
 * map from the serial device nodes in a directory. Parse splits entries on semicolons or commas,
 * ignores case and surrounding whitespace, lets a later entry for a port win, and rejects the
 * whole text if any entry is bad. FromDevicesPresent numbers ttyS, then ttyUSB, then ttyACM nodes
 * in numeric order, and with a sysfs directory it skips ttyS ports whose UART type is 0.
 */
#include "link/port_map.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace kestron {
namespace {

using Entries = std::vector<std::pair<int, std::string>>;

Entries EntriesOf(const PortMap& map) {
  Entries entries;
  // Probes from -1 to kLastPort + 2, so an entry stored outside the valid range would also show
  // up.
  for (int n = -1; n <= PortMap::kLastPort + 2; ++n) {
    if (std::optional<std::string> path = map.PathOf(n)) entries.emplace_back(n, *path);
  }
  return entries;
}

TEST(PortMapTest, SetKeepsEachPortApartAndIgnoresOutOfRangeNumbers) {
  PortMap map;
  // Numbers outside 1 to 10 are dropped without error.
  for (int n : {-1, 0, 11, 100}) map.Set(n, "/dev/ignored");
  map.Set(1, "/dev/first");
  map.Set(10, "/dev/last");
  EXPECT_EQ(EntriesOf(map), (Entries{{1, "/dev/first"}, {10, "/dev/last"}}));
  EXPECT_TRUE(map.Has(1));
  EXPECT_FALSE(map.Has(2));
  EXPECT_FALSE(map.Has(0));
  EXPECT_FALSE(map.Has(11));

  // Setting an empty path removes the entry.
  map.Set(1, "");
  EXPECT_FALSE(map.Has(1));
  EXPECT_EQ(map.PathOf(1), std::nullopt);
}

TEST(PortMapTest, ParseAcceptsWellFormedText) {
  struct Case {
    const char* text;
    Entries expected;
  };
  // Only the first = splits the port name from the path, so a path may contain = and spaces. Empty
  // items between separators are skipped.
  const Case cases[] = {
      {"", {}},
      {"  \t ", {}},
      {"COM1=/dev/ttyUSB0;COM3=/tmp/relay", {{1, "/dev/ttyUSB0"}, {3, "/tmp/relay"}}},
      {"com2=/dev/a, Com10=/dev/b", {{2, "/dev/a"}, {10, "/dev/b"}}},
      {"  COM4 = /dev/x ; ", {{4, "/dev/x"}}},
      {"COM1=/dev/a;;COM2=/dev/b,", {{1, "/dev/a"}, {2, "/dev/b"}}},
      {"COM1=/dev/old;COM1=/dev/new", {{1, "/dev/new"}}},
      {"COM5=/dev/serial/by-id/a=b", {{5, "/dev/serial/by-id/a=b"}}},
      {"COM6=/tmp/my relay", {{6, "/tmp/my relay"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<PortMap> map = PortMap::Parse(c.text);
    ASSERT_TRUE(map.has_value());
    EXPECT_EQ(EntriesOf(*map), c.expected);
  }
}

TEST(PortMapTest, ParseRejectsMalformedEntries) {
  // A single bad entry fails the whole text. Examples are a missing = or path, a number outside 1
  // to 10, a leading zero or sign, trailing characters, a space inside the name, or a number too
  // long to read.
  const char* const cases[] = {
      "COM1",          "COM1=/dev/a;COM2",  "COM0=/dev/a", "COM11=/dev/a", "COM=/dev/a",
      "=/dev/a",       "LPT1=/dev/a",       "COMx=/dev/a", "COM01=/dev/a", "COM-1=/dev/a",
      "COM+1=/dev/a",  "COM1x=/dev/a",      "COM1=",       "COM1=   ",     "COM 1=/dev/a",
      "COM1=/dev/a;x", "COM99999999999=/a",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(PortMap::Parse(text).has_value());
  }
}

TEST(PortMapTest, ResolveGivesMappedPathsAndPassesPathsThrough) {
  PortMap map;
  map.Set(1, "/dev/ttyUSB0");
  map.Set(10, "/dev/ttyACM0");
  struct Case {
    const char* name;
    const char* expected;
  };
  // Only an exact COMn name in any case, with n mapped, resolves to a path. A name starting with /
  // is returned as it stands, and anything else gives an empty string.
  const Case cases[] = {
      {"COM1", "/dev/ttyUSB0"},
      {"com1", "/dev/ttyUSB0"},
      {"cOm10", "/dev/ttyACM0"},
      {"COM2", ""},
      {"COM0", ""},
      {"COM11", ""},
      {"COM1 ", ""},
      {"LPT1", ""},
      {"ttyUSB0", ""},
      {"", ""},
      {"/dev/ttyS5", "/dev/ttyS5"},
      {"/COM1", "/COM1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(map.Resolve(c.name), c.expected);
  }
}

TEST(PortMapTest, MergeFromReplacesOnlyThePortsTheOtherMapHas) {
  PortMap ours;
  ours.Set(1, "/dev/a");
  ours.Set(2, "/dev/b");
  PortMap other;
  other.Set(2, "/dev/c");
  other.Set(3, "/dev/d");
  // Port 1 is untouched, port 2 is taken from the other map, and port 3 is added.
  ours.MergeFrom(other);
  EXPECT_EQ(EntriesOf(ours), (Entries{{1, "/dev/a"}, {2, "/dev/c"}, {3, "/dev/d"}}));
}

class DevicesPresentTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(temp_.Made()); }

  void Touch(const std::string& name) const { std::ofstream(dir_ / name).put('x'); }
  std::string PathTo(const std::string& name) const { return (dir_ / name).string(); }
  // A machine without sysfs: every ttyS counts.
  std::string NoSysfs() const { return PathTo("no-sysfs"); }
  // The serial core's view of one port: its UART type, 0 for none.
  void Uart(const std::string& name, const char* type) const {
    // Writes the type file that FromDevicesPresent reads for a ttyS node when given this sys
    // directory.
    std::filesystem::create_directories(dir_ / "sys" / name);
    std::ofstream(dir_ / "sys" / name / "type") << type << "\n";
  }

  testing::TempDir temp_{"port_map"};
  // Declared after temp_, so the reference binds to a TempDir that is already built.
  const std::filesystem::path& dir_ = temp_.Path();
};

TEST_F(DevicesPresentTest, OrdersByKindThenNumber) {
  // Names that are not a kind followed by digits only (ttyS, ttyUSB, ttyS1x), other kinds
  // (ttySAC0, ttyAMA0, tty0) and console all get no number.
  for (const char* name : {"ttyACM0", "ttyUSB10", "ttyUSB2", "ttyS10", "ttyS2", "ttyS0", "ttyS",
                           "ttySAC0", "ttyUSB", "tty0", "ttyS1x", "console", "ttyAMA0"}) {
    Touch(name);
  }
  PortMap map = PortMap::FromDevicesPresent(dir_.string(), NoSysfs());
  EXPECT_EQ(EntriesOf(map), (Entries{{1, PathTo("ttyS0")},
                                     {2, PathTo("ttyS2")},
                                     {3, PathTo("ttyS10")},
                                     {4, PathTo("ttyUSB2")},
                                     {5, PathTo("ttyUSB10")},
                                     {6, PathTo("ttyACM0")}}));
}

// Twelve ttyS nodes fill the ten numbers with ttyS0 to ttyS9. Once adapters appear, ttyS nodes
// give up numbers so each adapter still gets one: ttyS0 to ttyS7 take 1 to 8, ttyUSB0 takes 9 and
// ttyACM3 takes 10.
TEST_F(DevicesPresentTest, StopsAtTheLastPortButEveryAdapterGetsANumber) {
  for (int n = 0; n < 12; ++n) Touch("ttyS" + std::to_string(n));
  PortMap map = PortMap::FromDevicesPresent(dir_.string(), NoSysfs());
  EXPECT_EQ(map.PathOf(1), PathTo("ttyS0"));
  EXPECT_EQ(map.PathOf(10), PathTo("ttyS9"));
  EXPECT_EQ(EntriesOf(map).size(), 10u);

  Touch("ttyUSB0");
  Touch("ttyACM3");
  map = PortMap::FromDevicesPresent(dir_.string(), NoSysfs());
  EXPECT_EQ(map.PathOf(8), PathTo("ttyS7"));
  EXPECT_EQ(map.PathOf(9), PathTo("ttyUSB0"));
  EXPECT_EQ(map.PathOf(10), PathTo("ttyACM3"));
}

TEST_F(DevicesPresentTest, AnOrdinaryPcNumbersOnlyItsRealUarts) {
  // 32 ttyS nodes, a UART behind the first two only, and a USB adapter.
  for (int n = 0; n < 32; ++n) {
    Touch("ttyS" + std::to_string(n));
    // ttyS0 and ttyS1 get a nonzero type, and the other thirty get 0.
    Uart("ttyS" + std::to_string(n), n < 2 ? "4" : "0");
  }
  Touch("ttyUSB0");
  Touch("ttyS40");  // no sysfs entry: nothing tells, so it counts
  // ttyS2 to ttyS31 are skipped for type 0, which leaves ttyS0, ttyS1, ttyS40 and the adapter, in
  // that order.
  const PortMap map = PortMap::FromDevicesPresent(dir_.string(), PathTo("sys"));
  EXPECT_EQ(EntriesOf(map), (Entries{{1, PathTo("ttyS0")},
                                     {2, PathTo("ttyS1")},
                                     {3, PathTo("ttyS40")},
                                     {4, PathTo("ttyUSB0")}}));
}

TEST_F(DevicesPresentTest, MissingDirectoryGivesEmptyMap) {
  // A directory that does not exist yields no entries rather than an error.
  PortMap map = PortMap::FromDevicesPresent(PathTo("absent"), NoSysfs());
  EXPECT_TRUE(EntriesOf(map).empty());
}

}  // namespace
}  // namespace kestron
