/*
 * Builds and checks the device clock traffic. The time to send comes either from the typed custom
 * time or from the computer clock read just after its second turns. It becomes a BCD time frame
 * with a check byte. A device's 7-byte answer is checked, turned into text and kept in
 * TimeSettings. Calendar arithmetic goes through std::chrono sys_seconds with no time zone, and
 * only LocalTimeAt applies the computer's zone.
 */
#include "operation/time_handling.h"

#include <chrono>

#include "app/languages.h"
#include "app/user_interface.h"
#include "link/frame.h"
#include "link/protocol_log.h"

namespace kestron {
namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::sys_seconds;

// Readings are in microseconds; FloorDiv by this gives the whole second a reading falls in.
constexpr int64_t kMicrosPerSecond = 1'000'000;
// PC time: the frame takes this long to reach the device.
constexpr int64_t kPcTimeLeadMicros = 700'000;
// Custom time: the lead for a typed time.
constexpr int64_t kCustomTimeLeadSeconds = 2;
// More 1 ms waits than a second can hold: only a clock that stands still
// gets this far.
constexpr int kMaxEdgeRounds = 2000;

// Division that rounds toward minus infinity where the built-in one truncates: -1'500'000 /
// 1'000'000 truncates to -1, the remainder is nonzero and the signs differ, so the result is -2
// and readings before 1970 land in the second they lie in.
int64_t FloorDiv(int64_t value, int64_t divisor) {
  const int64_t q = value / divisor;
  return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? q - 1 : q;
}

// Turns the calendar fields into seconds since the epoch with no time zone; hours, minutes and
// seconds are added as durations, so AddSeconds can carry them across days.
sys_seconds ToSysSeconds(const std::tm& time) {
  const std::chrono::year_month_day date{std::chrono::year{time.tm_year + 1900},
                                         std::chrono::month{static_cast<unsigned>(time.tm_mon + 1)},
                                         std::chrono::day{static_cast<unsigned>(time.tm_mday)}};
  return sys_days{date} + std::chrono::hours{time.tm_hour} + std::chrono::minutes{time.tm_min} +
         std::chrono::seconds{time.tm_sec};
}

// Inverse of ToSysSeconds: flooring to whole days keeps the clock part within one day even before
// 1970; day of week (0 = Sunday) and day of year come from the date, and tm_isdst is -1 because no
// zone was applied.
std::tm FromSysSeconds(sys_seconds when) {
  const sys_days day = std::chrono::floor<days>(when);
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss clock{when - day};
  std::tm out{};
  out.tm_year = static_cast<int>(date.year()) - 1900;
  out.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
  out.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
  out.tm_hour = static_cast<int>(clock.hours().count());
  out.tm_min = static_cast<int>(clock.minutes().count());
  out.tm_sec = static_cast<int>(clock.seconds().count());
  out.tm_wday = static_cast<int>(std::chrono::weekday{day}.c_encoding());
  const sys_days new_year{
      std::chrono::year_month_day{date.year(), std::chrono::January, std::chrono::day{1}}};
  out.tm_yday = static_cast<int>((day - new_year).count());
  out.tm_isdst = -1;
  return out;
}

// Both BCD digits of a byte as text.
std::string Digits(uint8_t value) {
  // Nibbles are looked up in a hex table, so a byte that is not BCD shows letters, e.g. 0x3A as
  // "3A", rather than failing.
  static constexpr char kHex[] = "0123456789ABCDEF";
  return std::string{kHex[value >> 4], kHex[value & 0x0F]};
}

}  // namespace

int64_t SystemWallClockMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Keeps the last two decimal digits, negatives included: 2024 gives 24, so 0x24; -3 gives -3 % 100
// = -3, plus 100 is 97, so 0x97.
uint8_t ToBcd(int value) {
  const int v = ((value % 100) + 100) % 100;
  return static_cast<uint8_t>(((v / 10) << 4) | (v % 10));
}

std::optional<std::tm> CivilDateTime(int year, int month, int day, int hour, int minute,
                                     int second) {
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    return std::nullopt;
  }
  const std::chrono::year_month_day date{std::chrono::year{year},
                                         std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
  // ok() rejects days the month lacks, such as 30 February or 29 February 2023.
  if (!date.ok()) return std::nullopt;
  std::tm time{};
  time.tm_year = year - 1900;
  time.tm_mon = month - 1;
  time.tm_mday = day;
  time.tm_hour = hour;
  time.tm_min = minute;
  time.tm_sec = second;
  return AddSeconds(time, 0);  // fills in the day of week and of year
}

std::tm AddSeconds(const std::tm& time, int64_t seconds) {
  return FromSysSeconds(ToSysSeconds(time) + std::chrono::seconds{seconds});
}

std::tm LocalTimeAt(int64_t micros) {
  // Floors so the whole second is taken even for readings before 1970; localtime_r applies the
  // computer's zone and daylight saving.
  const std::time_t seconds = static_cast<std::time_t>(FloorDiv(micros, kMicrosPerSecond));
  std::tm out{};
  localtime_r(&seconds, &out);
  return out;
}

TimeFrame BuildTimeFrame(const std::tm& time) {
  // The day of week is taken from the date itself, whatever tm_wday says.
  const std::tm t = AddSeconds(time, 0);
  // The year goes through ToBcd, so 2024 is sent as 0x24; the day of week is the plain 0-6 number.
  TimeFrame frame{0x07,
                  0x00,
                  ToBcd(t.tm_sec),
                  ToBcd(t.tm_min),
                  ToBcd(t.tm_hour),
                  static_cast<uint8_t>(t.tm_wday),
                  ToBcd(t.tm_mday),
                  ToBcd(t.tm_mon + 1),
                  ToBcd(t.tm_year + 1900),
                  0};
  // The check byte covers the nine bytes before it and fills the last slot.
  frame[kTimeFrameSize - 1] = Checksum(std::span<const uint8_t>(frame.data(), kTimeFrameSize - 1));
  return frame;
}

SecondEdge WaitForSecondEdge(const WallClock& clock, UserInterface& ui) {
  // The second of the first reading is the reference. Each round yields to the UI for 1 ms and
  // reads again. The loop ends at the first reading in another second: a start at 12.300000 s
  // might break at 13.000400 s. If kMaxEdgeRounds is reached, micros is just the last reading.
  const int64_t start = clock();
  const int64_t second = FloorDiv(start, kMicrosPerSecond);
  SecondEdge edge{start, 0};
  while (edge.rounds < kMaxEdgeRounds) {
    ui.Wait(1);
    ++edge.rounds;
    edge.micros = clock();
    if (FloorDiv(edge.micros, kMicrosPerSecond) != second) break;
  }
  return edge;
}

std::tm TimeToSend(const TimeSettings& settings, UserInterface& ui, ProtocolLog& log) {
  if (settings.mode == TimeMode::CustomTime) {
    // A typed time has no edge to wait for; 23:59:59 on 31 December becomes 00:00:01 on 1 January
    // through AddSeconds' carry.
    return AddSeconds(settings.custom, kCustomTimeLeadSeconds);
  }
  const SecondEdge edge = WaitForSecondEdge(settings.wall_clock, ui);
  log.Add("! Delayed " + std::to_string(edge.rounds) + " correction loop");
  // An edge at 13.000400 s gives 13.700400 s, which floors to second 13 in local time.
  return LocalTimeAt(edge.micros + kPcTimeLeadMicros);
}

DeviceTimeCheck CheckDeviceTime(std::span<const uint8_t> data) {
  // Only exactly seven bytes pass; each of the first six is compared with a fixed bound on its raw
  // value, and the year byte is not checked.
  if (data.size() != kDeviceTimeSize) return DeviceTimeCheck::WrongLength;
  const bool plausible = data[0] < 0x61 && data[1] < 0x61 && data[2] < 0x25 && data[3] < 8 &&
                         data[4] < 0x32 && data[5] < 0x13;
  return plausible ? DeviceTimeCheck::Ok : DeviceTimeCheck::ImplausibleValue;
}

std::string DeviceTimeText(std::span<const uint8_t, kDeviceTimeSize> data, unsigned language) {
  // The century test is on the raw year byte, e.g. 0x24 (36) is below 50, giving "2024".
  const std::string century = data[6] < 50 ? "20" : "19";
  const std::string year = century + Digits(data[6]);
  // Bytes 05 30 14 03 21 06 24 give "2024.06.21  14:30:05" for language 1 and "21.06.2024
  // 14:30:05" for any other.
  const std::string date = language == 1 ? year + "." + Digits(data[5]) + "." + Digits(data[4])
                                         : Digits(data[4]) + "." + Digits(data[5]) + "." + year;
  return date + "  " + Digits(data[2]) + ":" + Digits(data[1]) + ":" + Digits(data[0]);
}

bool AcceptDeviceTime(TimeSettings& settings, std::span<const uint8_t> data, unsigned language,
                      ProtocolLog& log) {
  switch (CheckDeviceTime(data)) {
    case DeviceTimeCheck::WrongLength:
      // Only a wrong length counts as a frame error; an implausible value is logged but not
      // counted.
      ++log.counters.frame_errors;
      log.Add("< Incorrect message length.");
      return false;
    case DeviceTimeCheck::ImplausibleValue:
      log.Add("< Incorrect time value.");
      return false;
    case DeviceTimeCheck::Ok:
      break;
  }
  // first<kDeviceTimeSize> stays in bounds because only that length got past the check.
  std::string text = DeviceTimeText(data.first<kDeviceTimeSize>(), language);
  log.Add("< Device time is: " + text);
  // A repeated answer is logged each time but returns false, so callers redraw only when the shown
  // text differs.
  if (text == settings.device_time_text) return false;
  settings.device_time_text = std::move(text);
  return true;
}

std::string PcTimeText(const TimeSettings& settings, unsigned language) {
  // Reads the clock on each call, so every refresh shows the current time.
  return FormatDateTime(LocalTimeAt(settings.wall_clock()), language);
}

}  // namespace kestron
