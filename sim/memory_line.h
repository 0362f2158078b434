#pragma once
// An in-memory serial line between the program and a SimBus, timed by a
// clock: bytes take their wire time (11 bits each at the line speed) in both
// directions, so the engine sees answers arrive exactly as on a real line.
// The relays of the bus live by the same clock.

#include <cstdint>
#include <deque>
#include <memory>

#include "app/clock.h"
#include "link/serial_device.h"
#include "sim/sim_bus.h"

namespace kestron::sim {

class SimWire {
 public:
  SimWire(SimBus& bus, const Clock& clock) : bus_(bus), clock_(clock) { bus.SetClock(clock); }

  // Opens the program's end; null while it is already open or after the
  // line died (the port disappeared).
  std::unique_ptr<SerialDevice> Open();

  bool Dead() const;
  bool IsOpen() const { return open_; }
  uint32_t Baud() const { return settings_.baud; }
  // Microseconds between the last byte of a request and the answer's first.
  int64_t turnaround_us = 500;

 private:
  friend class MemoryLine;
  struct Arrival {
    int64_t at;
    uint8_t byte;
  };
  void Deliver(const SimOutput& out, int64_t request_end);
  void Schedule(int64_t at, uint8_t byte);
  size_t Arrived() const;

  SimBus& bus_;
  const Clock& clock_;
  bool open_ = false;
  LineSettings settings_;
  std::deque<Arrival> inbound_;
  int64_t tx_busy_until_ = 0;
  int64_t dies_at_ = -1;  // -1: never
};

class MemoryOpener : public SerialOpener {
 public:
  explicit MemoryOpener(SimWire& wire) : wire_(wire) {}
  std::unique_ptr<SerialDevice> Open(const std::string&) override { return wire_.Open(); }

 private:
  SimWire& wire_;
};

}  // namespace kestron::sim
