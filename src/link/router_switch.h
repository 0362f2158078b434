#pragma once
// Sends the router's switching frame on the open port and logs what the
// router answers.

#include <cstdint>

namespace kestron {

class TMySerCom;
class UserInterface;
class ProtocolLog;

// Waits 100 ms, discards the input, writes the frame, logs the switch, waits
// 300 ms and logs the answer as a hex dump or "< Nothing received...". A
// router that stays silent still counts as switched.
void SwitchRouter(TMySerCom& port, UserInterface& ui, ProtocolLog& log, uint16_t value);

}  // namespace kestron
