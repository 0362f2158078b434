#pragma once
// Something that sits on the line in front of the relays (a modem, a
// router): it sees the program's bytes first, may answer them itself, and
// says which bytes reach which relays.

#include <cstdint>
#include <vector>

namespace kestron::sim {

class SimBus;

struct FrontOutput {
  std::vector<uint8_t> reply;  // the front's own answer
  int64_t delay_us = 0;        // after this long
  std::vector<uint8_t> pass;   // bytes that go on to the relays
  SimBus* bus = nullptr;       // the relays they reach (null: nowhere)
};

class LineFront {
 public:
  virtual ~LineFront() = default;
  virtual FrontOutput Take(const std::vector<uint8_t>& bytes) = 0;
};

}  // namespace kestron::sim
