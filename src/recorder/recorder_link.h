#pragma once
// The recorder's own exchange: it writes its commands to the port itself
// (the engine must be idle and the polling stopped) and waits for the line
// to fall silent in 50 ms steps that let the user interface run, so that a
// Cancel is seen at once.

#include <cstdint>
#include <span>
#include <vector>

#include "app/program_state.h"
#include "app/user_interface.h"
#include "link/comm_thread.h"
#include "recorder/recorder_protocol.h"

namespace kestron {

class RecorderLink {
 public:
  RecorderLink(ProgramState& state, TCommThread& engine, UserInterface& ui)
      : state_(state), engine_(engine), ui_(ui) {}

  // Sends a command (and its second frame) to the current station and device.
  void SendCommand(uint8_t command, std::span<const uint8_t> second_frame = {});
  // Writes a 3-byte block request; the header check is block 0xFFFE.
  void SendBlockRequest(uint16_t block);

  // Waits until `expected` bytes are there (0: no such count) or the line
  // stayed unchanged for more than BaudTicks + Extra Delay rounds, then
  // returns what arrived, with the loop's echo removed. A Cancel pressed
  // meanwhile lets the answer in flight finish, so that no stray bytes reach
  // the next command. Returns nullopt when the loop echo of a delete command
  // was too short.
  std::optional<std::vector<uint8_t>> WaitComm(uint16_t expected, EchoKind echo);

  bool LoopMode() const { return state_.link.loop_mode; }

 private:
  void WriteCounted(std::span<const uint8_t> bytes);
  void Log(std::string line);

  ProgramState& state_;
  TCommThread& engine_;
  UserInterface& ui_;
};

}  // namespace kestron
