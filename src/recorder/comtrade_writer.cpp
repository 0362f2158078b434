/*
 * Turns a Recording into COMTRADE content. Configuration builds the .cfg lines: station and
 * device, channel counts, per-channel scaling, rate and sample count, the first and trigger times,
 * and the data format. Data writes one record per sample in TimeOrder, as ASCII lines or
 * little-endian binary. ComtradeExport calls both. It returns them as separate cfg and dat files
 * or, for revision 2013 with single_file, as one cff with section markers. Times are microseconds
 * since 1970, built from the trigger stamp through DaysFromCivil and printed back through
 * DateTimeText.
 */
#include "recorder/comtrade_writer.h"

#include <algorithm>
#include <cstdio>

#include "recorder/recording_list.h"

namespace kestron {
namespace {

// Binary data keeps -32768 for a missing value: the largest negative
// sample is stored one step higher.
constexpr int kBinaryMinimum = -32767;

// COMTRADE text fields: printable ASCII without commas.
std::string FieldText(const std::string& text) {
  // Commas become blanks so a name cannot split a field, and trailing blanks are then dropped:
  // "Ia, L1 " becomes "Ia  L1".
  std::string out;
  for (unsigned char c : text) {
    out += (c < 0x20 || c >= 0x7F) ? '_' : c == ',' ? ' ' : static_cast<char>(c);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// %.9g gives up to nine significant digits without trailing zeros, so 0.1 prints as "0.1" and
// 1e-12 as "1e-12".
std::string Number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

// Days since 1970-01-01 of a civil date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so a leap day falls at the end of its year; 1970-01-01 becomes
  // year 1969, day 306 of era 4, giving 4 x 146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// "dd/mm/yyyy,hh:mm:ss.ssssss" of microseconds since 1970-01-01.
std::string DateTimeText(int64_t micros) {
  int64_t days = micros / 86400000000LL;
  int64_t rest = micros % 86400000000LL;
  // Division truncates toward zero, so a time before 1970 leaves a negative remainder; it is moved
  // into one day and the day stepped back, so -1 us gives the day before 1970-01-01 at
  // 23:59:59.999999.
  if (rest < 0) {
    rest += 86400000000LL;
    --days;
  }
  // Civil date from days (the inverse of DaysFromCivil).
  const int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
  // Only whole seconds of the day are split into hours, minutes and seconds; the six-digit
  // fraction is the microsecond remainder.
  const int64_t seconds = rest / 1000000;
  char text[64];
  std::snprintf(text, sizeof text, "%02u/%02u/%04lld,%02lld:%02lld:%02lld.%06lld", d, m,
                static_cast<long long>(y), static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60),
                static_cast<long long>(rest % 1000000));
  return text;
}

// Reads the TriggerTime fields as year, month, day, hour, minute, second and milliseconds, in that
// order.
int64_t TriggerMicros(const TimeStamp& stamp) {
  // The year as the recording list shows it (the sample files keep their own
  // century rule).
  auto t = TriggerTime(stamp);
  t[0] = RecordingYearNumber(stamp[5]);
  // An impossible BCD date still gives a valid (if odd) time.
  const unsigned month = std::clamp<unsigned>(t[1], 1, 12);
  const unsigned day = std::clamp<unsigned>(t[2], 1, 31);
  const int64_t seconds = DaysFromCivil(t[0], month, day) * 86400 + t[3] * 3600LL +
                          t[4] * 60LL + t[5];
  return seconds * 1000000 + t[6] * 1000LL;
}

// Writes the lowest `bytes` bytes of v, least significant first.
void PutLe(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::string Configuration(const Recording& r, const ComtradeOptions& o, uint8_t station,
                          uint8_t device) {
  const size_t a = r.config.analog.size();
  const size_t d = r.config.digital.size();
  std::string cfg;
  auto line = [&cfg](const std::string& text) { cfg += text + "\r\n"; };
  line("Station " + std::to_string(station) + "," + FieldText(r.device_name.empty()
                                                                  ? "Device " + std::to_string(device)
                                                                  : r.device_name) +
       "," + std::to_string(o.revision));
  line(std::to_string(a + d) + "," + std::to_string(a) + "A," + std::to_string(d) + "D");
  for (size_t c = 0; c < a; ++c) {
    const auto& ch = r.config.analog[c];
    // A denominator of 0 counts as 1, as in AnalogChannel::Value.
    const double den = ch.denominator == 0 ? 1.0 : ch.denominator;
    const double factor = ch.numerator / den;
    // value = a * stored + b, with the raw sample stored.
    line(std::to_string(c + 1) + "," + FieldText(ch.name) + ",,," + FieldText(ch.unit) + "," +
         Number(factor) + "," + Number(factor * ch.offset) + ",0," +
         std::to_string(o.binary ? kBinaryMinimum : -32768) + ",32767,1,1,P");
  }
  for (size_t j = 0; j < d; ++j) {
    // Index, name, two empty fields, and normal state 0.
    line(std::to_string(j + 1) + "," + FieldText(r.config.digital[j]) + ",,,0");
  }
  // Nominal line frequency, then the number of sampling rates.
  line("50");
  line("1");
  line(std::to_string(r.header.rate) + "," + std::to_string(r.header.samples));
  const int64_t trigger = TriggerMicros(r.stamp);
  // The first sample lies the pre-trigger samples before the trigger: 100 samples at 1000 per
  // second put it 100000 us earlier. The integer division needs a rate above 0.
  const int64_t first = trigger - int64_t{r.header.pretrigger} * 1000000 / r.header.rate;
  line(DateTimeText(first));
  line(DateTimeText(trigger));
  line(o.binary ? "BINARY" : "ASCII");
  line("1");
  if (o.revision >= 2013) {
    line("+0h00,+0h00");  // times are the device's local time
    line("F,0");          // the device's clock quality is not known
  }
  return cfg;
}

std::string Data(const Recording& r, const ComtradeOptions& o) {
  const size_t a = r.config.analog.size();
  const size_t d = r.config.digital.size();
  const size_t digital_bytes = DigitalBytesPerSample(d);
  std::string dat;
  uint32_t n = 0;
  // n numbers the records from 1 in time order, while i is the stored sample index.
  for (uint32_t i : TimeOrder(r.header)) {
    ++n;
    // Record times follow from the rate alone: at 1000 per second, record 3 is at 2000 us.
    const auto micros = static_cast<uint32_t>(uint64_t{n - 1} * 1000000 / r.header.rate);
    if (o.binary) {
      PutLe(dat, n, 4);
      PutLe(dat, micros, 4);
      for (size_t c = 0; c < a; ++c) {
        // Raw values below -32767 are raised to it, and the uint16 cast keeps their
        // two's-complement bits.
        PutLe(dat, static_cast<uint16_t>(std::max<int>(r.Raw(i, c), kBinaryMinimum)), 2);
      }
      // The device's digital bytes are already 16-bit words, channel 1 in bit 0.
      const size_t at = r.SampleSize() * (i - 1) + 2 * a;
      dat.append(reinterpret_cast<const char*>(r.samples.data() + at), digital_bytes);
    } else {
      dat += std::to_string(n) + "," + std::to_string(micros);
      for (size_t c = 0; c < a; ++c) dat += "," + std::to_string(r.Raw(i, c));
      for (size_t j = 0; j < d; ++j) dat += r.Digital(i, j) ? ",1" : ",0";
      dat += "\r\n";
    }
  }
  return dat;
}

}  // namespace

std::string ComtradeBase(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  // Only a dot after the last slash counts, so "/x.d/fault" is returned whole.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
  return path.substr(0, dot);
}

std::vector<ComtradeFile> ComtradeExport(const Recording& r, const ComtradeOptions& o,
                                         uint8_t station, uint8_t device) {
  const std::string cfg = Configuration(r, o, station, device);
  const std::string dat = Data(r, o);
  // single_file is ignored below revision 2013.
  if (o.revision >= 2013 && o.single_file) {
    std::string cff = "--- file type: CFG ---\r\n" + cfg;
    cff += "--- file type: INF ---\r\n";
    cff += "--- file type: HDR ---\r\n";
    // The INF and HDR sections stay empty; the DAT marker carries the data size in bytes.
    cff += std::string("--- file type: DAT ") + (o.binary ? "BINARY" : "ASCII") + ": " +
           std::to_string(dat.size()) + " ---\r\n";
    cff += dat;
    return {{"cff", std::move(cff)}};
  }
  return {{"cfg", cfg}, {"dat", dat}};
}

}  // namespace kestron
