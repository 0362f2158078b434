#pragma once
// Calling a device through a Hayes-compatible modem on the open port, and
// hanging up again. The sequences wait in short steps through the user
// interface, as the dialer does, and write their progress lines to the
// status window through `status`.

#include <functional>
#include <string>

namespace kestron {

class TMySerCom;
class UserInterface;
class MessageCatalogue;

struct ModemStrings {
  std::string dial = "ATDT";
  std::string init = "ATZ";
  std::string reset = "ATZ";
  std::string hangup = "ATH";
  int connection_timeout_s = 45;
};

using StatusLine = std::function<void(const std::string&)>;

// Steps after the port has opened: init, wait for "OK" (2.1 s at most), dial,
// wait for the connection (the connection time-out at most). True when the
// modem reported "CONNECT" or a carrier; on failure the status window has
// "! Unsuccessful!" and the caller frees the port.
bool DialModem(TMySerCom& port, UserInterface& ui, const MessageCatalogue& messages,
               const ModemStrings& strings, const std::string& number, const StatusLine& status);

// "+++" between pauses, then the hang-up string.
void HangUpModem(TMySerCom& port, UserInterface& ui, const ModemStrings& strings);

}  // namespace kestron
