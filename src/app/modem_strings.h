#pragma once
// The modem strings and connection time-out of the settings, as the dialer
// and the hang-up use them.

#include "app/settings.h"
#include "link/modem_dialer.h"

namespace kestron {

inline ModemStrings ModemStringsOf(const Settings& settings) {
  ModemStrings strings;
  strings.dial = settings.modem_dial;
  strings.init = settings.modem_init;
  strings.reset = settings.modem_reset;
  strings.hangup = settings.modem_hangup;
  strings.connection_timeout_s = static_cast<int>(settings.connection_timeout);
  return strings;
}

}  // namespace kestron
