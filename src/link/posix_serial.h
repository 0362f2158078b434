#pragma once
// Serial devices opened through termios and ioctl. Every call returns at once
// except Write, which waits for room in the driver up to its total time-out.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "link/port_map.h"
#include "link/serial_device.h"

namespace kestron {

class PosixSerialDevice : public SerialDevice {
 public:
  // Takes ownership of fd, an open non-blocking terminal.
  explicit PosixSerialDevice(int fd);
  ~PosixSerialDevice() override;
  PosixSerialDevice(const PosixSerialDevice&) = delete;
  PosixSerialDevice& operator=(const PosixSerialDevice&) = delete;

  bool ApplySettings(const LineSettings& settings) override;
  // Line control lines: a driver without them (a pseudo-terminal) ignores the call.
  void SetBreak(bool on) override;
  void SetRts(bool on) override;
  void SetDtr(bool on) override;
  void PurgeIn() override;
  void PurgeOut() override;
  size_t InQueCount() override;
  size_t OutQueCount() override;
  // 0 when nothing is waiting or the other side has hung up.
  size_t Read(uint8_t* buffer, size_t count) override;
  // Waits for room in the driver for at most write_timeout_ms per byte plus
  // write_timeout_ms in all; a time-out of 0 takes only what fits now.
  size_t Write(const uint8_t* buffer, size_t count) override;
  // An error that only a vanished device gives (EIO, ENXIO, ENODEV) on a
  // read, a write or a queue count, or a hang-up on the line.
  bool Lost() const override;

 private:
  void SetModemLine(int line, bool on);
  // Notes the errno of a failed call when it means the device is gone.
  void NoteError(int error);

  int fd_;
  int write_timeout_ms_ = LineSettings{}.write_timeout_ms;
  bool lost_ = false;
};

class PosixSerialOpener : public SerialOpener {
 public:
  // The map must outlive the opener; later changes to it are seen.
  explicit PosixSerialOpener(const PortMap& ports) : ports_(ports) {}

  // Null when the name does not resolve, the path is missing or not a
  // terminal, or another process holds the device.
  std::unique_ptr<SerialDevice> Open(const std::string& port_name) override;
  std::string PathOf(const std::string& port_name) const override {
    return ports_.Resolve(port_name);
  }
  // Looks at the path again to tell which of those it was.
  PortProblem Diagnose(const std::string& port_name) const override;

 private:
  const PortMap& ports_;
};

}  // namespace kestron
