/*
 * Implements the program's end of the in-memory line. A write reaches the bus at once, but its
 * bytes occupy the line until tx_busy_until_. The bus's echo and reply are scheduled into
 * inbound_, which stays sorted by arrival time, and reads only see bytes whose time has come.
 * Deliver starts the reply turnaround_us after the request ends. A hang-up sends half the reply
 * and sets dies_at_, after which reads, writes and Open all fail. Only one MemoryLine is open at a
 * time, and destroying it marks the wire closed.
 */
#include "sim/memory_line.h"

#include <algorithm>

namespace kestron::sim {

class MemoryLine : public SerialDevice {
 public:
  explicit MemoryLine(SimWire& wire) : wire_(wire) {}
  // Clears open_ so that SimWire::Open can hand out a new end.
  ~MemoryLine() override { wire_.open_ = false; }

  bool ApplySettings(const LineSettings& settings) override {
    // An unknown baud rate is rejected and the old settings stay.
    if (!BaudFromValue(settings.baud)) return false;
    wire_.settings_ = settings;
    return true;
  }
  void SetBreak(bool on) override {
    // Only switching BREAK on reaches the bus. Switching it off does nothing.
    if (on) wire_.bus_.Break();
  }
  void SetRts(bool) override {}
  void SetDtr(bool) override {}
  void PurgeIn() override {
    const size_t arrived = wire_.Arrived();
    // Drops only the bytes that have arrived. Bytes still in flight stay and arrive later.
    wire_.inbound_.erase(wire_.inbound_.begin(), wire_.inbound_.begin() + arrived);
  }
  void PurgeOut() override {
    // Ends the transmission still in progress now. A line that is already idle stays as it is.
    wire_.tx_busy_until_ = std::min(wire_.tx_busy_until_, wire_.clock_.NowMicros());
  }
  size_t InQueCount() override { return wire_.Dead() ? 0 : wire_.Arrived(); }
  size_t OutQueCount() override {
    const int64_t left = wire_.tx_busy_until_ - wire_.clock_.NowMicros();
    if (left <= 0 || wire_.Dead()) return 0;
    const int64_t byte_time = ByteTimeMicros(wire_.settings_.baud);
    // Rounds up, so 1.5 byte times left count as 2 bytes.
    return static_cast<size_t>((left + byte_time - 1) / byte_time);
  }
  size_t Read(uint8_t* buffer, size_t count) override {
    if (wire_.Dead()) return 0;
    const size_t n = std::min(count, wire_.Arrived());
    for (size_t i = 0; i < n; ++i) {
      buffer[i] = wire_.inbound_.front().byte;
      wire_.inbound_.pop_front();
    }
    return n;
  }
  size_t Write(const uint8_t* buffer, size_t count) override {
    if (wire_.Dead() || count == 0) return 0;
    const int64_t byte_time = ByteTimeMicros(wire_.settings_.baud);
    // A write issued while an earlier one is still going out starts after it, so back-to-back
    // writes queue.
    const int64_t start = std::max(wire_.clock_.NowMicros(), wire_.tx_busy_until_);
    const int64_t end = start + byte_time * static_cast<int64_t>(count);
    wire_.tx_busy_until_ = end;
    // The bus gets the whole write at once, although its bytes are still crossing the wire.
    const SimOutput out =
        wire_.bus_.Receive(std::span<const uint8_t>(buffer, count), wire_.settings_.baud);
    // The echo of each byte comes back as it leaves.
    for (size_t i = 0; i < out.echo.size(); ++i) {
      wire_.Schedule(start + byte_time * static_cast<int64_t>(i + 1), out.echo[i]);
    }
    wire_.Deliver(out, end);
    return count;
  }

 private:
  SimWire& wire_;
};

std::unique_ptr<SerialDevice> SimWire::Open() {
  if (open_ || Dead()) return nullptr;
  open_ = true;
  inbound_.clear();
  return std::make_unique<MemoryLine>(*this);
}

bool SimWire::Dead() const {
  return dies_at_ >= 0 && clock_.NowMicros() >= dies_at_;
}

void SimWire::Schedule(int64_t at, uint8_t byte) {
  // Keep arrival order; bytes due at the same moment keep their sending order.
  auto pos = std::upper_bound(inbound_.begin(), inbound_.end(), at,
                              [](int64_t t, const Arrival& a) { return t < a.at; });
  inbound_.insert(pos, Arrival{at, byte});
}

size_t SimWire::Arrived() const {
  const int64_t now = clock_.NowMicros();
  size_t n = 0;
  while (n < inbound_.size() && inbound_[n].at <= now) ++n;
  return n;
}

void SimWire::Deliver(const SimOutput& out, int64_t request_end) {
  const int64_t byte_time = ByteTimeMicros(settings_.baud);
  size_t count = out.reply.size();
  // A hang-up delivers half the reply, rounded down, so a 9-byte reply sends 4 bytes.
  if (out.hang_up) count /= 2;
  int64_t at = request_end + turnaround_us;
  for (size_t i = 0; i < count; ++i) {
    // Each byte lands one byte time after the previous one, plus gap_us from the second byte on.
    // With the request ending at 10000, a turnaround of 500, a byte time of 1000 and a gap of 200,
    // the bytes land at 11500, 12700 and 13900.
    at += byte_time + (i > 0 ? out.gap_us : 0);
    Schedule(at, out.reply[i]);
  }
  // The line dies one byte time after the last scheduled byte, or one byte time after the
  // turnaround when no byte was sent.
  if (out.hang_up) dies_at_ = at + byte_time;
}

}  // namespace kestron::sim
