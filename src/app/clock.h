#pragma once
// Monotonic time source. The program uses the steady clock; tests drive a
// fake one so that line timing is exact and instant.

#include <chrono>
#include <cstdint>

namespace kestron {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t NowMicros() const = 0;
};

class SteadyClock : public Clock {
 public:
  int64_t NowMicros() const override {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

}  // namespace kestron

namespace kestron {

// A clock that moves only when told: tests and benchmarks drive it.
class ManualClock : public Clock {
 public:
  int64_t NowMicros() const override { return now_; }
  void Advance(int64_t micros) { now_ += micros; }

 private:
  int64_t now_ = 0;
};

}  // namespace kestron
