#pragma once
// The device side of the line: several simulated relays sharing one line.
// Each answers only requests framed for its own address and sent at its own
// speed; the rest of the line stays silent, as a real line would.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kestron::sim {

struct SimRelayConfig {
  uint8_t station = 0;
  uint8_t device = 0;
  std::string name;       // sent as 40 bytes, padded with spaces
  std::string type_name;  // base name of its description files, at most 9 characters
  uint8_t comp_level = 1;  // 0 or 1: what the whole identification answer sums to
  uint32_t baud = 9600;
};

// Faults the line can be told to show, on every answer or only on one device's.
struct SimFaults {
  bool no_answer = false;
  bool bad_checksum = false;
  bool wrong_sender = false;
  bool truncated = false;
  bool garbage_before = false;
  int slow_gap_ms = 0;   // extra gap between the bytes of an answer
  bool hang_up = false;  // the line dies half-way through an answer
  std::optional<uint8_t> only_device;
};

// What the line sends back after some bytes from the program.
struct SimOutput {
  std::vector<uint8_t> echo;   // loop mode: the program's own bytes, at once
  std::vector<uint8_t> reply;  // the answer, after a short turnaround
  int64_t gap_us = 0;          // extra time between reply bytes
  bool hang_up = false;        // stop after half of the reply and go dead
};

class SimBus {
 public:
  void AddRelay(SimRelayConfig relay) { relays_.push_back(std::move(relay)); }
  const std::vector<SimRelayConfig>& Relays() const { return relays_; }

  SimFaults faults;
  bool loop_echo = false;  // the line is an optical loop

  // A BREAK (or a long gap) starts a new frame.
  void Break() { frame_.clear(); }
  // Bytes from the program, sent at line_baud.
  SimOutput Receive(std::span<const uint8_t> bytes, uint32_t line_baud);

  // Answers for functions the relays do not know yet: a data block that is
  // framed with the relay's header and checksum (empty: a bare acknowledgement).
  void SetScriptedAnswer(uint8_t function, std::vector<uint8_t> data_block) {
    scripted_[function] = std::move(data_block);
  }
  // Bytes sent exactly as given, whatever the request was (noise, overlong answers).
  void SetRawReply(uint8_t function, std::vector<uint8_t> bytes) { raw_[function] = std::move(bytes); }

  // Number of requests answered so far.
  uint64_t Answered() const { return answered_; }

 private:
  std::vector<uint8_t> Answer(const SimRelayConfig& relay, uint8_t function) const;
  void ApplyFaults(uint8_t device, SimOutput& out) const;

  std::vector<SimRelayConfig> relays_;
  std::vector<uint8_t> frame_;
  std::map<uint8_t, std::vector<uint8_t>> scripted_;
  std::map<uint8_t, std::vector<uint8_t>> raw_;
  uint64_t answered_ = 0;
};

// The identification answer of a relay: header, 40-byte name, a separator,
// a 9-byte type-name field and the checksum (55 bytes).
std::vector<uint8_t> IdentificationAnswerOf(const SimRelayConfig& relay);

// Parses "STATION:DEVICE:NAME:TYPE[:BAUD[:COMPLEVEL]]".
std::optional<SimRelayConfig> ParseRelaySpec(const std::string& text);

}  // namespace kestron::sim
