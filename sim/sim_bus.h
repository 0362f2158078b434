#pragma once
// The device side of the line: several simulated relays sharing one line.
// Each answers only requests framed for its own address and sent at its own
// speed; the rest of the line stays silent, as a real line would.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/clock.h"
#include "sim/sim_device.h"
#include "sim/sim_relay_config.h"

namespace kestron::sim {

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
  std::optional<uint8_t> only_function;  // faults only on answers to this function
  // Parameter download: the echo starts with 00 00 (parametered by hand),
  // or one block byte comes back changed.
  bool local_param_echo = false;
  bool wrong_echo = false;
  bool short_echo = false;  // the echo loses its last byte
  bool no_echo = false;     // the stream is taken but not echoed
  // The answer to the evaluation command 0xF0: 0x00 done, 0x0F parametered
  // by hand, -1 no answer.
  int evaluation_answer = 0x00;
  // The answer to a password, reset, name or communication parameter frame:
  // 0x00 taken, another value refused (the relay keeps what it had), -1 no
  // answer.
  int frame_ack = 0x00;
  // Debugger readings: a wrong check byte, one byte short, or silence once
  // this many readings were given (-1: never).
  bool debug_bad_checksum = false;
  bool debug_short = false;
  int debug_readings_before_silence = -1;
  // Disturbance recorder: a data block answered with a wrong checksum the
  // first time it is asked for (-1: none); the relay falls silent after this
  // many blocks of a download (-1: never); the delete command's status.
  int recorder_bad_block = -1;
  int recorder_stop_after = -1;
  uint8_t recorder_delete_status = 0x00;
};

// The communication parameter text a relay starts with (20 bytes).
std::string CommParameterText(const SimRelayConfig& relay);

// What the line sends back after some bytes from the program.
struct SimOutput {
  std::vector<uint8_t> echo;   // loop mode: the program's own bytes, at once
  std::vector<uint8_t> reply;  // the answer, after a short turnaround
  int64_t gap_us = 0;          // extra time between reply bytes
  bool hang_up = false;        // stop after half of the reply and go dead
};

class SimBus;

// What a behaviour sees: the bus, the addressed relay, and whether the
// line's faults apply to it.
struct SimContext {
  SimBus& bus;
  SimDevice& device;
  const SimFaults& faults;
  bool faults_apply;
};

// The relay's answer to a request of one function (empty: silence).
using FunctionBehaviour = std::function<std::vector<uint8_t>(SimContext&)>;
// A data frame that follows an acknowledged request, byte by byte: nullopt
// while more bytes are needed; then the reply (possibly empty) and the end
// of the frame. A behaviour may expect another frame from inside.
using DataFrameBehaviour =
    std::function<std::optional<std::vector<uint8_t>>(SimContext&, const std::vector<uint8_t>&)>;

class SimBus {
 public:
  // Registers the functions every simulated relay knows.
  SimBus();

  // The relay starts now by the bus's clock.
  void AddRelay(SimRelayConfig relay);
  const std::vector<SimRelayConfig>& Relays() const { return configs_; }
  SimDevice* Device(uint8_t station, uint8_t device);

  SimFaults faults;
  bool loop_echo = false;  // the line is an optical loop

  // A BREAK starts a new request: whatever data frame was expected is given up.
  void Break();
  // A pause on a line that cannot carry a BREAK: a new request frame begins,
  // but a data frame the relay waits for may still come (it follows its
  // acknowledgement after a pause); a half-received data frame is dropped.
  void Gap();
  // Bytes from the program, sent at line_baud.
  SimOutput Receive(std::span<const uint8_t> bytes, uint32_t line_baud);

  // What relays do with a function's request.
  void SetFunction(uint8_t function, FunctionBehaviour behaviour);
  // From inside a behaviour: the next bytes of the addressed relay are a data frame.
  void ExpectDataFrame(DataFrameBehaviour behaviour);

  // Answers for functions the relays do not know: a data block that is
  // framed with the relay's header and checksum (empty: a bare acknowledgement).
  void SetScriptedAnswer(uint8_t function, std::vector<uint8_t> data_block);
  // Bytes sent exactly as given, whatever the request was (noise, overlong answers).
  void SetRawReply(uint8_t function, std::vector<uint8_t> bytes) {
    raw_[function] = std::move(bytes);
  }

  // The time the relays live by (the steady clock unless set). Relays added
  // before a new clock is set start anew by it.
  void SetClock(const Clock& clock);
  int64_t NowMicros() const { return clock_ ? clock_->NowMicros() : SteadyClock().NowMicros(); }

  // Number of requests answered so far.
  uint64_t Answered() const { return answered_; }

  // The parameter block of a relay's active set (tests look at what a
  // download left there).
  const std::vector<uint8_t>* ActiveParameters(uint8_t station, uint8_t device) const;

 private:
  void ApplyFaults(uint8_t device, uint8_t function, SimOutput& out) const;
  bool FaultsApply(uint8_t device) const;
  void DataByte(uint8_t byte, uint32_t line_baud, SimOutput& out);
  void Dispatch(const std::vector<uint8_t>& frame, uint32_t line_baud, SimOutput& out);
  bool IsRequestFor(const SimDevice& device, const std::vector<uint8_t>& bytes) const;

  std::vector<SimRelayConfig> configs_;
  std::deque<SimDevice> devices_;  // stable addresses for the behaviours
  std::map<uint8_t, FunctionBehaviour> functions_;
  std::optional<DataFrameBehaviour> expected_frame_;
  size_t data_relay_ = 0;
  std::vector<uint8_t> data_;
  std::vector<uint8_t> frame_;
  std::map<uint8_t, std::vector<uint8_t>> raw_;
  uint64_t answered_ = 0;
  const Clock* clock_ = nullptr;  // null: the steady clock
};

// Header, data block and its checksum (a bare acknowledgement without data).
std::vector<uint8_t> FramedAnswer(const SimRelayConfig& relay, uint8_t function,
                                  const std::vector<uint8_t>& data);

// The identification answer of a relay: header, 40-byte name, a separator,
// a 9-byte type-name field and the checksum (55 bytes).
std::vector<uint8_t> IdentificationAnswerOf(const SimRelayConfig& relay);

// The functions of each group, registered by the bus's constructor.
void RegisterParameterFunctions(SimBus& bus);
void RegisterTimeFunctions(SimBus& bus);
void RegisterMaintenanceFunctions(SimBus& bus);
void RegisterEventAndControlFunctions(SimBus& bus);
void RegisterEventBlockFunctions(SimBus& bus);
void RegisterOnlineFunctions(SimBus& bus);
void RegisterDebuggerFunctions(SimBus& bus);
void RegisterRecorderFunctions(SimBus& bus);

}  // namespace kestron::sim
