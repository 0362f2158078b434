#pragma once
// Line speeds and the tick counts that follow from them.

#include <cstdint>
#include <optional>

namespace kestron {

enum class TBaudrates { br150, br300, br600, br1200, br2400, br4800, br9600, br19200, br38400 };
enum class TStopbits { sb10, sb15, sb20 };

uint32_t BaudValue(TBaudrates rate);
std::optional<TBaudrates> BaudFromValue(uint32_t value);

// Idle ticks that end an answer at this speed (the remote server uses 10).
uint16_t BaudTicksFor(uint32_t baud, bool remote_server);

// Engine tick interval in ms while a request goes out (before the extra break time).
int BreakTickMs(uint32_t baud);

// Write time-outs of the serial route: 10 ms, 100 ms below 1200 baud, 200 ms below 300 baud.
int WriteTimeoutMs(uint32_t baud);

// Microseconds one byte (start, 8 data, 2 stop bits) takes on the wire.
int64_t ByteTimeMicros(uint32_t baud);

// The next lower speed of the automatic search, or nullopt below 151 baud.
std::optional<uint32_t> HalvedBaud(uint32_t baud);

}  // namespace kestron
