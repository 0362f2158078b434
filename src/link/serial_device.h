#pragma once
// One open serial device as the port component uses it, and the opener that
// turns a port name (COM1..COM10 or a device path) into one. The program
// opens real devices through termios; tests open an in-memory line.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "link/baud.h"

namespace kestron {

struct LineSettings {
  uint32_t baud = 9600;
  TStopbits stop_bits = TStopbits::sb10;
  int write_timeout_ms = 10;  // write total multiplier and constant
};

class SerialDevice {
 public:
  virtual ~SerialDevice() = default;
  // Applies speed, 8 data bits, no parity, the stop bits, raw transfer and no
  // flow control. False when the driver rejects them.
  virtual bool ApplySettings(const LineSettings& settings) = 0;
  virtual void SetBreak(bool on) = 0;
  virtual void SetRts(bool on) = 0;
  virtual void SetDtr(bool on) = 0;
  virtual void PurgeIn() = 0;
  virtual void PurgeOut() = 0;
  virtual size_t InQueCount() = 0;
  virtual size_t OutQueCount() = 0;
  // Returns at once with what is waiting, up to count bytes.
  virtual size_t Read(uint8_t* buffer, size_t count) = 0;
  // Returns the number of bytes accepted.
  virtual size_t Write(const uint8_t* buffer, size_t count) = 0;
  // True once the device has gone away under the open handle (an unplugged
  // adapter, a closed line): every later operation is in vain.
  virtual bool Lost() const { return false; }
};

// Why a port did not open.
enum class PortFault : uint8_t {
  Unknown,
  NotAssigned,  // the port name resolves to no device path
  Missing,      // the path does not exist
  NotSerial,    // the path is no terminal device
  Busy,         // another program holds it
  NoAccess,     // the user may not open it
};

struct PortProblem {
  std::string path;  // the device path the port name stands for ("" when none)
  PortFault fault = PortFault::Unknown;
};

class SerialOpener {
 public:
  virtual ~SerialOpener() = default;
  // Opens the named port for exclusive use; null when it is missing or busy.
  virtual std::unique_ptr<SerialDevice> Open(const std::string& port_name) = 0;
  // The device path a port name stands for ("" when none).
  virtual std::string PathOf(const std::string& port_name) const { return port_name; }
  // After a failed Open: which path failed and why.
  virtual PortProblem Diagnose(const std::string& port_name) const {
    return {PathOf(port_name), PortFault::Unknown};
  }
};

}  // namespace kestron
