/*
 * Drives a modem with text commands over a TMySerCom: it sends the init and dial strings, polls
 * the port in 100 ms steps through the user interface, and decides from the gathered answer text
 * whether a connection came up. Each phase collects its bytes in a ModemAnswer of its own, so an
 * earlier phase's words cannot end a later wait.
 */
#include "link/modem_dialer.h"

#include <initializer_list>
#include <string_view>

#include "app/messages.h"
#include "app/user_interface.h"
#include "link/my_ser_com.h"

namespace kestron {
namespace {

void Send(TMySerCom& port, const std::string& text) {
  port.Write(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()));
}

// What the modem says, gathered and echoed line by line ("< " + text).
class ModemAnswer {
 public:
  explicit ModemAnswer(const StatusLine& status) : status_(status) {}

  void ReadFrom(TMySerCom& port) {
    uint8_t buffer[256];
    while (true) {
      const int n = port.Read(buffer, static_cast<int>(sizeof buffer));
      if (n <= 0) return;
      for (int i = 0; i < n; ++i) Take(buffer[i]);
    }
  }
  bool Contains(std::string_view word) const { return all_.find(word) != std::string::npos; }
  // A word as an answer of its own, not inside a longer one ("CARRIER" is
  // not "NO CARRIER").
  bool ContainsAlone(std::string_view word, std::string_view not_after) const {
    for (size_t at = all_.find(word); at != std::string::npos; at = all_.find(word, at + 1)) {
      // A hit preceded by not_after is skipped and the search goes on: in "NO CARRIER" the hit at
      // 3 follows "NO "; a hit at 0 has no room for the prefix and counts.
      if (at < not_after.size() || all_.compare(at - not_after.size(), not_after.size(),
                                                not_after) != 0) {
        return true;
      }
    }
    return false;
  }

 private:
  void Take(uint8_t byte) {
    // A carriage return ends a line and reports it; control bytes below 21, such as the line feed,
    // stay out of the line but are kept in all_ for the word searches.
    if (byte == '\r') {
      status_("< " + line_);
      line_.clear();
    } else if (byte >= 21) {
      line_ += static_cast<char>(byte);
    }
    all_ += static_cast<char>(byte);
    // A modem that talks without end must not fill the memory.
    if (all_.size() > 4096) all_.erase(0, all_.size() - 2048);
  }

  const StatusLine& status_;
  std::string line_;
  std::string all_;
};

// Waits in 100 ms steps, up to `steps` times, until done says so.
template <typename Done>
bool Await(TMySerCom& port, UserInterface& ui, ModemAnswer& answer, int steps, Done done) {
  for (int i = 0; i < steps; ++i) {
    ui.Wait(100);
    answer.ReadFrom(port);
    if (done()) return true;
  }
  return false;
}

}  // namespace

bool DialModem(TMySerCom& port, UserInterface& ui, const MessageCatalogue& messages,
               const ModemStrings& strings, const std::string& number, const StatusLine& status) {
  const auto text = [&](Msg m) { return std::string(messages.Text(m)); };
  const auto failed = [&] {
    status(text(Msg::DialUnsuccessful));
    ui.Wait(1500);
    return false;
  };
  status(text(Msg::DialSuccessful));
  ui.Wait(500);
  status(text(Msg::DialModemInit));
  status("> " + strings.init);
  // Purging first keeps bytes from before the command out of the answer.
  port.PurgeIn();
  port.PurgeOut();
  Send(port, strings.init + "\r\n");
  ModemAnswer init(status);
  if (!Await(port, ui, init, 21, [&] { return init.Contains("OK"); })) return failed();

  status(text(Msg::DialSuccessful));
  status(text(Msg::DialDialing) + number);
  port.PurgeIn();
  port.PurgeOut();
  Send(port, strings.dial + number + "\r\n");
  status(text(Msg::DialWaitingForConnection));
  ui.Wait(1000);
  ModemAnswer dial(status);
  // E.g. the default 45 s gives 450 steps of 100 ms.
  const int steps = strings.connection_timeout_s * 10;
  // The result is not used: a time-out and an early word both fall through to the check below.
  Await(port, ui, dial, steps, [&] {
    for (const char* word : {"CONNECT", "CARRIER", "BUSY", "NO DIALTONE"}) {
      if (dial.Contains(word)) return true;
    }
    return false;
  });
  // "NO CARRIER" is a failure, whatever else it contains.
  if (!dial.Contains("CONNECT") && !dial.ContainsAlone("CARRIER", "NO ")) return failed();
  status(text(Msg::DialSuccessful));
  ui.Wait(2000);
  return true;
}

void HangUpModem(TMySerCom& port, UserInterface& ui, const ModemStrings& strings) {
  ui.SetBusy(true);
  port.PurgeOut();
  ui.Wait(500);
  // The pauses around "+++" make the modem take it as the escape back to command mode rather than
  // as data.
  Send(port, "+++");
  ui.Wait(1000);
  Send(port, strings.hangup + "\r\n");
  ui.Wait(500);
  ui.SetBusy(false);
}

}  // namespace kestron
