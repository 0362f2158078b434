#pragma once
// A simulated relay line on a pseudo-terminal: the program opens the slave
// side like a serial port, and the relays of a SimBus answer on the master
// side with the timing of a real line.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sim/line_front.h"
#include "sim/sim_bus.h"

namespace kestron::sim {

// Why Serve returned.
enum class ServeEnd {
  kStopped,   // keep_running said no
  kHungUp,    // the hang-up fault closed the line
  kLineLost,  // the terminal failed (EIO), or the line was never opened
};

class PtyRelayLine {
 public:
  explicit PtyRelayLine(SimBus& bus) : bus_(bus) {}
  ~PtyRelayLine();
  PtyRelayLine(const PtyRelayLine&) = delete;
  PtyRelayLine& operator=(const PtyRelayLine&) = delete;

  // Creates the pseudo-terminal. On failure says why in *error (if given).
  bool Open(std::string* error);
  const std::string& SlavePath() const { return slave_path_; }

  // Makes link_path a symlink to the slave. A symlink already there is taken
  // as left over from an earlier run and replaced; anything else is refused.
  // The link is removed again when the line closes.
  bool MakeLink(const std::string& link_path, std::string* error = nullptr);

  // Answers the program until keep_running returns false, the line hangs up
  // or the terminal fails. keep_running is checked about every 10 ms.
  ServeEnd Serve(const std::function<bool()>& keep_running);

  // The speed the program set on its end, 0 when it is not one of 150..38400.
  uint32_t LineBaud() const;

  // Microseconds between the end of a request and the start of its answer.
  int64_t turnaround_us = 1000;
  // A modem or router in front of the relays (not owned; null: none).
  LineFront* front = nullptr;

 private:
  // Bytes read from the program in one go.
  struct Chunk {
    int64_t at_us = 0;  // when they were read
    uint32_t baud = 0;  // line speed at that moment
    std::vector<uint8_t> bytes;
  };
  enum class Poll { kIdle, kRead, kDead };

  // Waits up to timeout_us for bytes from the program and queues them.
  Poll ReadSome(int64_t timeout_us);
  // Passes one chunk to the relays and sends what they answer; nullopt
  // while serving goes on.
  std::optional<ServeEnd> Handle(const Chunk& chunk, const std::function<bool()>& keep_running);
  // Writes one byte at each deadline, reading requests meanwhile.
  std::optional<ServeEnd> SendPaced(const std::vector<uint8_t>& bytes, size_t count,
                                    int64_t first_us, int64_t step_us, int64_t gap_us,
                                    const std::function<bool()>& keep_running);
  bool WriteNow(const uint8_t* data, size_t count);
  void RemoveLink();
  void Close();

  SimBus& bus_;
  int master_ = -1;
  int kept_slave_ = -1;  // holds the terminal up while the program has it closed
  std::string slave_path_;
  std::string link_path_;
  std::deque<Chunk> pending_;
  int64_t last_rx_us_ = -1;  // -1: nothing received yet
};

}  // namespace kestron::sim
