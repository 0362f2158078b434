// A small COMTRADE reader written from the record layout of IEEE C37.111
// (configuration lines, ASCII and BINARY data, the combined 2013 file), used
// to read our export back.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "recorder/comtrade_writer.h"
#include "recorder/recording_builder.h"

namespace kestron {
namespace {

// One analog channel line: a and b turn a raw sample into a physical value as a * raw + b, and min
// and max are the raw range from the configuration.
struct CtAnalog {
  std::string id, unit;
  double a, b;
  int min, max;
};

struct CtRecord {
  std::string station, device;
  // Stays 1991 when the first configuration line has no revision field.
  int revision = 1991;
  std::vector<CtAnalog> analog;
  std::vector<std::string> digital;
  double rate = 0;
  long samples = 0;
  std::string first_time, trigger_time, format;
  // Multiplies time stamps into microseconds; stays 1 when the time-multiplier line is absent.
  double timemult = 1;
  // Per sample: number, time stamp, analog physical values, digital states.
  std::vector<long> number, stamp;
  // values[n] holds the physical value of each analog channel, already scaled with a and b.
  std::vector<std::vector<double>> values;
  // states[n] holds 0 or 1 for each digital channel.
  std::vector<std::vector<int>> states;
};

std::vector<std::string> Split(const std::string& line, char by) {
  std::vector<std::string> out;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, by)) out.push_back(field);
  // getline does not yield a final empty field, so one is added when the line ends with the
  // separator: "a,b," gives {"a", "b", ""}. An empty line gives no fields.
  if (!line.empty() && line.back() == by) out.push_back("");
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // A trailing carriage return is dropped so CRLF files split the same as LF files.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool ReadCfg(const std::string& text, CtRecord& r) {
  const auto lines = Lines(text);
  size_t n = 0;
  // Returns an empty field list once the lines run out, so the size checks below fail instead of
  // reading past the end.
  auto next = [&]() { return n < lines.size() ? Split(lines[n++], ',') : std::vector<std::string>{}; };
  auto f = next();
  if (f.size() < 2) return false;
  r.station = f[0];
  r.device = f[1];
  if (f.size() > 2) r.revision = std::atoi(f[2].c_str());
  f = next();
  if (f.size() != 3) return false;
  const int total = std::atoi(f[0].c_str());
  // atoi stops at the first letter, so "3A" gives 3 and "18D" gives 18.
  const int na = std::atoi(f[1].c_str());  // "NA" parses as N
  const int nd = std::atoi(f[2].c_str());
  // The suffix letters and the sum are both checked; for example "21,3A,18D" passes, while
  // "21,3A,17D" fails.
  if (f[1].back() != 'A' || f[2].back() != 'D' || na + nd != total) return false;
  for (int i = 0; i < na; ++i) {
    f = next();
    // An analog line must have exactly 13 fields and be numbered from 1 in order. Field 1 is the
    // id, 4 the unit, 5 and 6 the scale, and 8 and 9 the raw range.
    if (f.size() != 13 || std::atoi(f[0].c_str()) != i + 1) return false;
    r.analog.push_back({f[1], f[4], std::atof(f[5].c_str()), std::atof(f[6].c_str()),
                        std::atoi(f[8].c_str()), std::atoi(f[9].c_str())});
  }
  for (int i = 0; i < nd; ++i) {
    f = next();
    if (f.size() < 3 || std::atoi(f[0].c_str()) != i + 1) return false;
    r.digital.push_back(f[1]);
  }
  next();  // line frequency
  f = next();
  // Only one sampling rate is accepted.
  if (f.size() != 1 || std::atoi(f[0].c_str()) != 1) return false;
  f = next();
  // at() throws rather than returning false when the rate line lacks a field.
  r.rate = std::atof(f.at(0).c_str());
  r.samples = std::atol(f.at(1).c_str());
  // The time lines are kept whole, with the comma between date and time, so they can be compared
  // as text.
  r.first_time = n < lines.size() ? lines[n++] : "";
  r.trigger_time = n < lines.size() ? lines[n++] : "";
  r.format = n < lines.size() ? lines[n++] : "";
  f = next();
  if (!f.empty()) r.timemult = std::atof(f[0].c_str());
  // A 2013 configuration must still have two lines left after the time multiplier, for the fields
  // that revision adds.
  if (r.revision >= 2013 && n + 2 > lines.size()) return false;
  return true;
}

bool ReadDat(const std::string& dat, CtRecord& r) {
  const size_t na = r.analog.size();
  const size_t nd = r.digital.size();
  // Every sample, ASCII or binary, is stored through this lambda, so scaling with a and b happens
  // in one place.
  auto add = [&](long number, long stamp, const std::vector<long>& raw, std::vector<int> states) {
    r.number.push_back(number);
    r.stamp.push_back(stamp);
    std::vector<double> values;
    for (size_t c = 0; c < na; ++c) values.push_back(r.analog[c].a * raw[c] + r.analog[c].b);
    r.values.push_back(values);
    r.states.push_back(std::move(states));
  };
  if (r.format == "ASCII") {
    for (const auto& line : Lines(dat)) {
      const auto f = Split(line, ',');
      // Each ASCII line needs the sample number, the time stamp, then one field per analog and one
      // per digital channel.
      if (f.size() != 2 + na + nd) return false;
      std::vector<long> raw;
      for (size_t c = 0; c < na; ++c) raw.push_back(std::atol(f[2 + c].c_str()));
      std::vector<int> states;
      for (size_t j = 0; j < nd; ++j) states.push_back(std::atoi(f[2 + na + j].c_str()));
      add(std::atol(f[0].c_str()), std::atol(f[1].c_str()), raw, states);
    }
  } else if (r.format == "BINARY") {
    // Digital states are packed 16 to a 16-bit word, rounded up.
    const size_t words = (nd + 15) / 16;
    // Each record is the 4-byte number, the 4-byte stamp, the analog words and the digital words.
    // With 3 analog and 18 digital channels that is 8 + 6 + 4 = 18 bytes.
    const size_t size = 8 + 2 * na + 2 * words;
    if (dat.size() % size != 0) return false;
    const auto* b = reinterpret_cast<const unsigned char*>(dat.data());
    for (size_t at = 0; at < dat.size(); at += size) {
      auto u32 = [&](size_t p) {
        // Values are little-endian; the top byte is widened to uint32_t before shifting so it does
        // not shift into the sign bit of int.
        return static_cast<long>(b[p] | b[p + 1] << 8 | b[p + 2] << 16 | uint32_t{b[p + 3]} << 24);
      };
      auto u16 = [&](size_t p) { return static_cast<unsigned>(b[p] | b[p + 1] << 8); };
      std::vector<long> raw;
      for (size_t c = 0; c < na; ++c) {
        const unsigned v = u16(at + 8 + 2 * c);
        if (v == 0x8000) return false;  // missing data marker
        // Analog words are signed 16-bit values.
        raw.push_back(static_cast<int16_t>(v));
      }
      std::vector<int> states;
      for (size_t j = 0; j < nd; ++j) {
        // Channel j sits in word j / 16 at bit j % 16; channel 17 is bit 1 of the second word.
        states.push_back((u16(at + 8 + 2 * na + 2 * (j / 16)) >> (j % 16)) & 1);
      }
      add(u32(at), u32(at + 4), raw, states);
    }
  } else {
    return false;
  }
  // The data must hold exactly the sample count stated in the configuration.
  return static_cast<long>(r.number.size()) == r.samples;
}

// The sections of a combined file: "--- file type: CFG ---" and so on.
bool ReadCff(const std::string& cff, CtRecord& r) {
  const std::string cfg_mark = "--- file type: CFG ---\r\n";
  const std::string dat_mark = "--- file type: DAT ";
  const size_t dat_at = cff.find(dat_mark);
  // The CFG mark must start the file (rfind with position 0 only matches there), and a DAT section
  // must exist.
  if (cff.rfind(cfg_mark, 0) != 0 || dat_at == std::string::npos) return false;
  const size_t inf_at = cff.find("--- file type: INF ---");
  // Without an INF section, inf_at is npos and the length wraps to a huge value, so substr takes
  // the rest of the file; ReadCfg only reads the lines it needs.
  if (!ReadCfg(cff.substr(cfg_mark.size(), inf_at - cfg_mark.size()), r)) return false;
  const size_t line_end = cff.find("\r\n", dat_at);
  const auto head = cff.substr(dat_at, line_end - dat_at);  // "--- file type: DAT BINARY: 123 ---"
  const size_t colon = head.find(':', dat_mark.size());
  const std::string kind = head.substr(dat_mark.size(), colon - dat_mark.size());
  // The byte count is parsed after the colon; atol stops at the space before "---", so "BINARY:
  // 123 ---" gives kind "BINARY" and 123 bytes.
  const long bytes = std::atol(head.c_str() + colon + 1);
  const std::string data = cff.substr(line_end + 2);
  // The DAT kind must match the configuration's format, and the data after the header line must be
  // exactly the stated length.
  if (kind != r.format || bytes != static_cast<long>(data.size())) return false;
  return ReadDat(data, r);
}

TEST(RecorderComtrade, ExportReadsBackWithinResolution) {
  // Digital channel j follows bit j % 5 of the sample index, and channel 17 is always set, so both
  // states appear.
  const auto bit = [](uint32_t i, size_t j) { return ((i >> (j % 5)) & 1) != 0 || j == 17; };
  auto rec = testing::MakeRecording(500, 40, 17, 2000,
                                    {testing::Channel("A", 3, 7, -5), testing::Channel("kV", 1, 100),
                                     testing::Channel("Hz", 2, 1, 100)},
                                    18, bit);
  // The comma in this name is expected to come back as a space, so the analog line still splits
  // into 13 fields.
  rec.config.analog[0].name = "IL1, faulted";  // a comma cannot stand in a field
  // Both revisions are read in ASCII and binary; the single combined file is tried only with
  // revision 2013.
  for (const ComtradeOptions& o :
       {ComtradeOptions{1999, false, false}, ComtradeOptions{1999, true, false},
        ComtradeOptions{2013, false, false}, ComtradeOptions{2013, true, false},
        ComtradeOptions{2013, false, true}, ComtradeOptions{2013, true, true}}) {
    const std::string what = std::to_string(o.revision) + (o.binary ? " binary" : " ascii") +
                             (o.single_file ? " cff" : "");
    const auto files = ComtradeExport(rec, o, 1, 2);
    CtRecord r;
    if (o.single_file) {
      ASSERT_EQ(files.size(), 1u) << what;
      ASSERT_EQ(files[0].extension, "cff");
      ASSERT_TRUE(ReadCff(files[0].content, r)) << what;
    } else {
      ASSERT_EQ(files.size(), 2u) << what;
      ASSERT_TRUE(ReadCfg(files[0].content, r)) << what;
      ASSERT_TRUE(ReadDat(files[1].content, r)) << what;
    }
    EXPECT_EQ(r.revision, o.revision) << what;
    EXPECT_EQ(r.station, "Station 1");
    EXPECT_EQ(r.device, "FEEDER PROTECTION F1");
    ASSERT_EQ(r.analog.size(), 3u);
    EXPECT_EQ(r.analog[0].id, "IL1  faulted");
    EXPECT_EQ(r.analog[1].unit, "kV");
    ASSERT_EQ(r.digital.size(), 18u);
    EXPECT_DOUBLE_EQ(r.rate, 2000);
    EXPECT_EQ(r.samples, 500);
    // Trigger at 2026-11-12 09:02:45.300; the first sample 40 samples (20 ms) before.
    EXPECT_EQ(r.trigger_time, "12/11/2026,09:02:45.300000");
    EXPECT_EQ(r.first_time, "12/11/2026,09:02:45.280000");

    // Samples are compared in time order, and the written sample numbers must count from 1.
    const auto order = TimeOrder(rec.header);
    for (size_t n = 0; n < order.size(); ++n) {
      EXPECT_EQ(r.number[n], static_cast<long>(n + 1));
      // At 2000 samples per second each step is 500 microseconds, so sample n stamps n * 500 after
      // the time multiplier is applied.
      EXPECT_EQ(r.stamp[n] * r.timemult, static_cast<double>(n) * 500) << n;
      for (size_t c = 0; c < 3; ++c) {
        // A read-back value may differ by half a quantization step; the 1e-9 allows for rounding.
        const double resolution = std::fabs(r.analog[c].a) / 2 + 1e-9;
        EXPECT_NEAR(r.values[n][c], rec.Value(order[n], c), resolution) << what << " " << n;
        // No value may fall below the physical value of the lowest raw code.
        EXPECT_GE(r.values[n][c], r.analog[c].a * r.analog[c].min + r.analog[c].b - 1e-9);
      }
      for (size_t j = 0; j < 18; ++j) {
        EXPECT_EQ(r.states[n][j], rec.Digital(order[n], j) ? 1 : 0) << what << " " << n;
      }
    }
  }
}

TEST(RecorderComtrade, BaseNameDropsOnlyTheFileExtension) {
  EXPECT_EQ(ComtradeBase("/x/fault.cfg"), "/x/fault");
  // The dot in the directory name is kept because it is not part of the last path component.
  EXPECT_EQ(ComtradeBase("/x.y/fault"), "/x.y/fault");
  EXPECT_EQ(ComtradeBase("fault"), "fault");
}

}  // namespace
}  // namespace kestron
