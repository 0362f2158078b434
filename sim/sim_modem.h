#pragma once
// A Hayes-style modem in front of the relays. In command mode it answers
// "AT" commands; a dial command connects (or fails as configured) and the
// line goes into data mode, where bytes pass to the relays until "+++"
// brings it back to command mode; "ATH" hangs up.

#include <cstdint>
#include <string>

#include "sim/line_front.h"

namespace kestron::sim {

enum class ModemFailure { kNone, kSilent, kBusy, kNoDialtone, kNoCarrier };

struct ModemConfig {
  int answer_delay_ms = 100;    // before each command answer
  int connect_delay_ms = 1500;  // between dial and "CONNECT 9600"
  ModemFailure failure = ModemFailure::kNone;
  // Hang up on its own after this many data bytes (0: never).
  uint32_t drop_after_bytes = 0;
};

// "silent", "busy", "no-dialtone", "no-carrier"; false for anything else.
bool ParseModemFailure(const std::string& text, ModemFailure& failure);

class SimModem : public LineFront {
 public:
  SimModem(SimBus& relays, ModemConfig config) : relays_(relays), config_(config) {}
  FrontOutput Take(const std::vector<uint8_t>& bytes) override;

  bool Connected() const { return connected_; }

 private:
  FrontOutput Command(const std::string& line);

  SimBus& relays_;
  ModemConfig config_;
  bool connected_ = false;
  std::string command_;
  uint32_t data_bytes_ = 0;
};

}  // namespace kestron::sim
