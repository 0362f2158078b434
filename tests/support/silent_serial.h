#pragma once
// A serial device on a line where nothing ever answers: it takes every write
// and delivers nothing. accept_settings says whether its driver takes line
// settings.

#include "link/serial_device.h"

namespace kestron::testing {

class SilentSerialDevice : public SerialDevice {
 public:
  explicit SilentSerialDevice(bool accept_settings = true) : accept_settings_(accept_settings) {}
  bool ApplySettings(const LineSettings&) override { return accept_settings_; }
  void SetBreak(bool) override {}
  void SetRts(bool) override {}
  void SetDtr(bool) override {}
  void PurgeIn() override {}
  void PurgeOut() override {}
  size_t InQueCount() override { return 0; }
  size_t OutQueCount() override { return 0; }
  size_t Read(uint8_t*, size_t) override { return 0; }
  size_t Write(const uint8_t*, size_t count) override { return count; }

 private:
  bool accept_settings_;
};

}  // namespace kestron::testing
