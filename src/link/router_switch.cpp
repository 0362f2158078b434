/*
 * Sends the router's switching frame on the open port, then collects and logs whatever the router
 * sends back within the wait, keeping the busy indicator on for the whole exchange.
 */
#include "link/router_switch.h"

#include <vector>

#include "app/user_interface.h"
#include "link/my_ser_com.h"
#include "link/protocol_log.h"
#include "link/router_table.h"

namespace kestron {

void SwitchRouter(TMySerCom& port, UserInterface& ui, ProtocolLog& log, uint16_t value) {
  ui.SetBusy(true);
  ui.Wait(100);
  // Discarding stale input first keeps earlier line traffic out of the logged answer.
  port.PurgeIn();
  const auto frame = RouterSwitchFrame(value);
  port.Write(frame.data(), static_cast<int>(frame.size()));
  log.Add(RouterSwitchLogLine(value));
  // Lets the log line appear before the 300 ms wait.
  ui.ProcessMessages();
  ui.Wait(300);
  std::vector<uint8_t> answer;
  uint8_t buffer[256];
  for (int n = port.Read(buffer, sizeof buffer); n > 0; n = port.Read(buffer, sizeof buffer)) {
    answer.insert(answer.end(), buffer, buffer + n);
    if (answer.size() > 4096) break;  // a chattering line is not read for ever
  }
  if (answer.empty()) {
    log.Add("< Nothing received...");
  } else {
    log.AddHexDump("<", answer);
  }
  ui.SetBusy(false);
}

}  // namespace kestron
