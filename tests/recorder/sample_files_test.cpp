/*
 * Turns Recordings into sample file images and reads each back with ReadZav to check how files
 * split, are named, order their points and scale their values. WriteAll computes the shared range
 * bases once, then builds and parses one image per share that SampleFileShares gives.
 * MakeRecording's first analog channel holds the sample number, so the order of values shows the
 * time order. Text export and the completeness check use the same built recordings.
 */
#include "recorder/sample_files.h"

#include <gtest/gtest.h>

#include "recorder/recording_builder.h"
#include "recorder/zav_reader.h"

namespace kestron {
namespace {

using testing::ReadZav;
using testing::ZavFile;
using testing::MakeRecording;
using testing::Channel;

std::vector<ZavFile> WriteAll(const Recording& r) {
  std::vector<ZavFile> files;
  const auto bases = RangeBases(r);
  for (const auto& share : SampleFileShares(r.header)) {
    auto file = ReadZav(SampleFileImage(r, bases, share));
    EXPECT_TRUE(file);
    // A failed parse is reported but skipped, so the file count check still runs.
    if (file) files.push_back(std::move(*file));
  }
  return files;
}

TEST(RecorderSampleFiles, FileSplitsBySampleCount) {
  struct Case {
    uint32_t samples;
    std::vector<int32_t> per_file;
  };
  // Each file takes up to 4680 samples and at most ten files are written: 47300 samples give ten
  // full files and the last 500 are dropped.
  const Case cases[] = {
      {4680, {4680}},
      {4681, {4680, 1}},
      {9360, {4680, 4680}},
      {46800 + 500, {4680, 4680, 4680, 4680, 4680, 4680, 4680, 4680, 4680, 4680}},
  };
  for (const auto& c : cases) {
    const auto files = WriteAll(MakeRecording(c.samples, 0, 0, 1000, {Channel("A")}, 0));
    ASSERT_EQ(files.size(), c.per_file.size()) << c.samples;
    for (size_t k = 0; k < files.size(); ++k) {
      EXPECT_EQ(files[k].sections[0].count, c.per_file[k]) << c.samples << " file " << k + 1;
    }
  }
  // S = 4681 with E = 20: the second file's one sample is at (4680 - E) ms.
  const auto files = WriteAll(MakeRecording(4681, 20, 5, 1000, {Channel("A")}, 0));
  ASSERT_EQ(files.size(), 2u);
  EXPECT_DOUBLE_EQ(files[1].sections[0].points[0].time_ms, 4660.0);
}

TEST(RecorderSampleFiles, ContinuationNames) {
  // The first name is kept; continuations replace the extension with z01, z02 and so on, the tenth
  // being z09.
  EXPECT_EQ(SampleFileNames("/r/fault.zav", 3),
            (std::vector<std::string>{"/r/fault.zav", "/r/fault.z01", "/r/fault.z02"}));
  // The extension starts at the first dot of the file name, so "a.b.zav" becomes "a.z01"; without
  // an extension the suffix is appended.
  EXPECT_EQ(SampleFileNames("/r/a.b.zav", 2)[1], "/r/a.z01");
  EXPECT_EQ(SampleFileNames("/r/noext", 2)[1], "/r/noextz01");
  // A dot in a folder name is no extension.
  EXPECT_EQ(SampleFileNames("/r.d/fault", 2)[1], "/r.d/faultz01");
  EXPECT_EQ(SampleFileNames("x.zav", 10).back(), "x.z09");
}

TEST(RecorderSampleFiles, PreTriggerRingInTimeOrder) {
  // E = 4, P = 1, F = 1000: samples 2, 3, 4, 1 at -4..-1 ms, then 5 at 0 ms.
  const auto files = WriteAll(MakeRecording(8, 4, 1, 1000, {Channel("A")}, 0));
  const auto& points = files.at(0).sections.at(0).points;
  const std::vector<std::pair<double, double>> expected = {
      {-4, 2}, {-3, 3}, {-2, 4}, {-1, 1}, {0, 5}, {1, 6}, {2, 7}, {3, 8}};
  ASSERT_EQ(points.size(), expected.size());
  for (size_t n = 0; n < expected.size(); ++n) {
    EXPECT_DOUBLE_EQ(points[n].time_ms, expected[n].first) << n;
    EXPECT_DOUBLE_EQ(points[n].value, expected[n].second) << n;
  }
  // E = 0, P = 0: no pre-trigger part, the first point is at 0 ms.
  const auto plain = WriteAll(MakeRecording(3, 0, 0, 2000, {Channel("A")}, 0));
  EXPECT_DOUBLE_EQ(plain.at(0).sections.at(0).points.at(0).time_ms, 0.0);
  EXPECT_DOUBLE_EQ(plain.at(0).sections.at(0).points.at(2).time_ms, 1.0);
}

TEST(RecorderSampleFiles, DigitalPointsAtFirstChangesAndLast) {
  // Channel 1 is always 1; channel 2 changes only at the file's last sample;
  // channel 3 changes at sample 3.
  const auto bit = [](uint32_t i, size_t j) {
    return j == 0 || (j == 1 && i == 4680) || (j == 2 && i >= 3);
  };
  const auto files = WriteAll(MakeRecording(4680, 0, 0, 1000, {}, 3, bit));
  const auto& d = files.at(0).sections;
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0].kind, 0);
  EXPECT_EQ(d[0].count, 2);
  EXPECT_DOUBLE_EQ(d[0].points[0].value, 1.0);
  // The last sample, 4680, lies at 4679 ms at 1000 samples a second.
  EXPECT_DOUBLE_EQ(d[0].points[1].time_ms, 4679.0);
  EXPECT_EQ(d[1].count, 2);  // first, and the change that is also the last sample
  EXPECT_DOUBLE_EQ(d[1].points[1].value, 1.0);
  EXPECT_EQ(d[2].count, 3);  // first, change at sample 3, last
  EXPECT_DOUBLE_EQ(d[2].points[1].time_ms, 2.0);
  // Digital sections have range -1 to 1 and no unit.
  EXPECT_DOUBLE_EQ(d[0].max, 1.0);
  EXPECT_DOUBLE_EQ(d[0].min, -1.0);
  EXPECT_EQ(d[0].unit, "");
}

TEST(RecorderSampleFiles, RangesShareAUnitGroup) {
  // Raw values reach 100 in magnitude; the scaling sets each channel's maximum.
  const auto r = MakeRecording(100, 0, 0, 1000,
                               {Channel("kV", 1, 1000), Channel("KV"), Channel("Hz", 1, 10),
                                Channel("A", 1, 2), Channel("kA", 1, 4), Channel("a", 1, 5)},
                               0);
  // Units equal apart from case share the largest scaled maximum: kV at 100 / 1000 = 0.1 takes
  // KV's 100, A's 50 covers a's 20, while Hz and kA stand alone at 10 and 25.
  EXPECT_EQ(RangeBases(r), (std::vector<double>{100, 100, 10, 50, 25, 50}));
  const auto file = ReadZav(SampleFileImage(r, RangeBases(r), TimeOrder(r.header)));
  ASSERT_TRUE(file);
  // The file's range is 1.2 times the base: 100 gives plus and minus 120, 10 gives 12.
  EXPECT_NEAR(file->sections[0].max, 120.0, 1e-9);
  EXPECT_NEAR(file->sections[0].min, -120.0, 1e-9);
  EXPECT_NEAR(file->sections[2].max, 12.0, 1e-9);
}

TEST(RecorderSampleFiles, HeaderAndScaling) {
  auto r = MakeRecording(2, 0, 0, 1000, {Channel("A", 3, 2, 10)}, 0);
  r.stamp = {0x10, 0x01, 0x07, 0x31, 0x14, 0x95, 0x03, 0x11};
  r.device_name = std::string(40, 'N');
  const auto file = ReadZav(SampleFileImage(r, RangeBases(r), TimeOrder(r.header)));
  ASSERT_TRUE(file);
  // The device name is cut to 32 characters.
  EXPECT_EQ(file->device, std::string(32, 'N'));
  EXPECT_EQ(file->trigger, (std::vector<uint16_t>{1995, 11, 3, 14, 31, 7, 272}));
  EXPECT_EQ(file->sections[0].trigger, file->trigger);
  EXPECT_EQ(file->sections[0].unit, "A");
  // Values are scaled as (raw + offset) * num / den: the first sample's raw 1 gives (1 + 10) * 3 /
  // 2 = 16.5.
  EXPECT_DOUBLE_EQ(file->sections[0].points[0].value, (1 + 10) * 3 / 2.0);
  r.stamp[5] = 0x05;
  EXPECT_EQ(TriggerTime(r.stamp)[0], 2005);
}

TEST(RecorderSampleFiles, TextExportInTimeOrder) {
  const auto r = MakeRecording(5, 2, 1, 1000, {Channel("A"), Channel("V")}, 4);
  // The first line is the analog channel count; each line after holds one sample's analog values
  // with a space after each, and the four digital channels are not written. E = 2, P = 1 order the
  // samples 2, 1, 3, 4, 5.
  EXPECT_EQ(TextExport(r), "2\r\n2 -2 \r\n1 -1 \r\n3 -3 \r\n4 -4 \r\n5 -5 \r\n");
}

TEST(RecorderSampleFiles, IncompleteWorkDataIsRefused) {
  auto r = MakeRecording(10, 0, 0, 1000, {Channel("A")}, 0);
  EXPECT_TRUE(r.Complete());
  // One byte short of the full sample data already makes the recording incomplete.
  r.samples.resize(r.samples.size() - 1);
  EXPECT_FALSE(r.Complete());
  r = MakeRecording(10, 4, 5, 1000, {Channel("A")}, 0);  // ring past the pre-trigger part
  EXPECT_FALSE(r.Complete());
  r = MakeRecording(10, 0, 0, 0, {Channel("A")}, 0);  // no sampling rate
  EXPECT_FALSE(r.Complete());
}

}  // namespace
}  // namespace kestron
