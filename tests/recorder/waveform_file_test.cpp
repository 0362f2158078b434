/*
 * Checks the recorder's waveform reader against files that the outputs wrote. A recording split
 * across two .zav sample files must read back as one set, and each COMTRADE export must give
 * traces that match it. Damaged or missing sample files are refused, and cursor statistics are
 * checked over a small hand-built trace.
 */
#include "recorder/waveform_file.h"

#include <gtest/gtest.h>

#include "app/atomic_file.h"
#include "recorder/comtrade_writer.h"
#include "recorder/recording_builder.h"
#include "recorder/sample_files.h"
#include "support/temp_dir.h"

namespace kestron {
namespace {

// The viewer reads what the outputs wrote: a two-file .zav set joined into
// one trace per channel, and every COMTRADE form.
TEST(RecorderWaveforms, ViewerReadsTheOutputsBack) {
  testing::TempDir dir("waveforms");
  // The digital channel reads 1 for every sample index above 4000 and 0 otherwise, which gives the
  // step checked below.
  const auto bit = [](uint32_t i, size_t) { return i > 4000; };
  const auto rec = testing::MakeRecording(5000, 100, 30, 1000,
                                          {testing::Channel("A", 1, 10)}, 1, bit);
  const std::string zav = (dir.Path() / "set.zav").string();
  const auto names = SampleFileNames(zav, 2);
  const auto shares = SampleFileShares(rec.header);
  ASSERT_EQ(shares.size(), 2u);
  for (size_t k = 0; k < 2; ++k) {
    // Each share of the header goes to its own name from SampleFileNames; reading then starts from
    // the base .zav path alone.
    ASSERT_TRUE(WriteFileAtomically(names[k], SampleFileImage(rec, RangeBases(rec), shares[k])));
  }
  std::string error;
  const auto set = ReadWaveforms(zav, error);
  ASSERT_TRUE(set) << error;
  ASSERT_EQ(set->traces.size(), 2u);
  EXPECT_EQ(set->traces[0].time_ms.size(), 5000u);
  // The expected times step by 1 ms from -100 ms, so the 5000 samples end at 4899 ms.
  EXPECT_DOUBLE_EQ(set->traces[0].time_ms.front(), -100.0);
  EXPECT_DOUBLE_EQ(set->traces[0].time_ms.back(), 4899.0);
  EXPECT_FALSE(set->traces[1].analog);
  EXPECT_EQ(ValueAt(set->traces[1], 3899.5), 0.0);  // sample 4000 is at 3899 ms
  EXPECT_EQ(ValueAt(set->traces[1], 3900.0), 1.0);

  for (const ComtradeOptions& o : {ComtradeOptions{1999, false, false},
                                   ComtradeOptions{2013, true, true}}) {
    const std::string base = (dir.Path() / "ct").string();
    for (const auto& f : ComtradeExport(rec, o, 1, 2)) {
      ASSERT_TRUE(WriteFileAtomically(base + "." + f.extension, f.content));
    }
    // The single-file form is read from its .cff, the other forms from their .cfg.
    const auto ct = ReadWaveforms(base + (o.single_file ? ".cff" : ".cfg"), error);
    ASSERT_TRUE(ct) << error;
    ASSERT_EQ(ct->traces.size(), 2u);
    EXPECT_NEAR(ct->traces[0].time_ms.front(), -100.0, 1e-6);
    // Every 499th sample (0, 499, … 4990, eleven in all) must match the trace read from the .zav
    // set.
    for (size_t n = 0; n < 5000; n += 499) {
      EXPECT_NEAR(ct->traces[0].value[n], set->traces[0].value[n], 1e-9) << n;
      EXPECT_NEAR(ct->traces[0].time_ms[n], set->traces[0].time_ms[n], 1e-6) << n;
    }
  }
}

TEST(RecorderWaveforms, DamagedFilesAreRefused) {
  testing::TempDir dir("waveforms_bad");
  const auto rec = testing::MakeRecording(50, 0, 0, 1000, {testing::Channel("A")}, 0);
  std::string image = SampleFileImage(rec, RangeBases(rec), TimeOrder(rec.header));
  const std::string path = (dir.Path() / "bad.zav").string();
  std::string error;
  // A point count past the end of the file.
  std::string cut = image.substr(0, image.size() - 7);
  ASSERT_TRUE(WriteFileAtomically(path, cut));
  EXPECT_FALSE(ReadWaveforms(path, error));
  image[kSampleFileHeaderSize + 40] = '\x7F';  // 2^31-ish points
  ASSERT_TRUE(WriteFileAtomically(path, image));
  EXPECT_FALSE(ReadWaveforms(path, error));
  // A file that does not exist is refused as well.
  EXPECT_FALSE(ReadWaveforms((dir.Path() / "none.zav").string(), error));
}

TEST(RecorderWaveforms, CursorStatistics) {
  Trace t;
  for (int k = 0; k < 4; ++k) {
    t.time_ms.push_back(k);
    t.value.push_back(k % 2 ? -3.0 : 3.0);
  }
  // The cursors are given in reverse order and still cover all four points; values alternating
  // between +3 and -3 give an rms and a peak of 3.
  const auto s = StatsBetween(t, 3, 0);
  EXPECT_EQ(s.points, 4u);
  EXPECT_DOUBLE_EQ(s.rms, 3.0);
  EXPECT_DOUBLE_EQ(s.peak, 3.0);
  EXPECT_FALSE(ValueAt(t, -0.5));
}

}  // namespace
}  // namespace kestron
