#pragma once
// Device clocks: which time the program sends (the computer's, taken right
// after its second changes, or one the user typed), the 10-byte time frame
// that carries it, and the check and display text of a device's time answer.

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace kestron {

class UserInterface;
class ProtocolLog;

// Microseconds since 1970-01-01 00:00:00 UTC.
using WallClock = std::function<int64_t()>;
int64_t SystemWallClockMicros();

enum class TimeMode {
  PcTime,     // the computer's clock, read when the frame is built
  CustomTime  // the date and time typed in the time dialog
};

// What the dialog shows before any device time arrived.
inline constexpr char kNoDeviceTime[] = "???????????????";

struct TimeSettings {
  TimeMode mode = TimeMode::PcTime;
  std::tm custom{};  // custom mode: the typed local date and time
  // The last good device time as shown in the status bar and the dialog.
  std::string device_time_text = kNoDeviceTime;
  // The computer's clock; tests put a fake one here.
  WallClock wall_clock = SystemWallClockMicros;
};

// 07 00, second, minute, hour, day of week, day, month, year, check byte.
inline constexpr size_t kTimeFrameSize = 10;
using TimeFrame = std::array<uint8_t, kTimeFrameSize>;

// Two decimal digits in one byte, the first in the high nibble (0-99).
uint8_t ToBcd(int value);

// A date and time that exists on the calendar (no time zone involved);
// nullopt for a date such as 31 February or a field out of range.
std::optional<std::tm> CivilDateTime(int year, int month, int day, int hour, int minute,
                                     int second);

// Calendar arithmetic without a time zone; tm_wday and tm_yday are set.
std::tm AddSeconds(const std::tm& time, int64_t seconds);

// The computer's local date and time at a wall-clock reading.
std::tm LocalTimeAt(int64_t micros);

// The frame for a date and time; the day of week (0 = Sunday) comes from
// the date, the year is sent within its century.
TimeFrame BuildTimeFrame(const std::tm& time);

struct SecondEdge {
  int64_t micros;  // the clock reading just after its second changed
  int rounds;      // waits it took
};

// Waits in 1 ms steps (the user interface keeps working) until the clock's
// second changes. A clock that stands still ends the wait after a bound.
SecondEdge WaitForSecondEdge(const WallClock& clock, UserInterface& ui);

// The time to put in the frame now. PC time waits for the next second of
// the computer clock (logging the number of waits) and takes it plus 0.7 s,
// so the frame arrives as the device's second turns; custom time is the
// typed time plus 2 s.
std::tm TimeToSend(const TimeSettings& settings, UserInterface& ui, ProtocolLog& log);

// Device time answer: second, minute, hour, day of week, day, month, year.
inline constexpr size_t kDeviceTimeSize = 7;

enum class DeviceTimeCheck { Ok, WrongLength, ImplausibleValue };
DeviceTimeCheck CheckDeviceTime(std::span<const uint8_t> data);

// The answer as text: each BCD byte as its two digits, the century 20 for a
// year byte below 50 and 19 otherwise. Hungarian (language 1) writes
// "yyyy.mm.dd  hh:nn:ss", the other languages "dd.mm.yyyy  hh:nn:ss".
std::string DeviceTimeText(std::span<const uint8_t, kDeviceTimeSize> data, unsigned language);

// Checks an answer and keeps its text: a wrong length counts a frame error
// and logs "< Incorrect message length.", an implausible value logs
// "< Incorrect time value."; both leave the shown text alone. A good one is
// logged as "< Device time is: " + text. True when the shown text changed.
bool AcceptDeviceTime(TimeSettings& settings, std::span<const uint8_t> data, unsigned language,
                      ProtocolLog& log);

// The computer's clock in the language's date-time format (the dialog's
// PC time line).
std::string PcTimeText(const TimeSettings& settings, unsigned language);

}  // namespace kestron
