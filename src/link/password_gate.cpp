/*
 * Checks a typed device password against the two bytes read from the device, keeps the per-run
 * given flag and the service mode in MaintenanceState, and updates status panel 2 and the access
 * log as they change.
 */
#include "link/password_gate.h"

namespace kestron {

bool DevicePasswordAsked(std::array<uint8_t, 2> password, bool service_mode, bool given) {
  // A password with either byte 0 is never asked for.
  return password[0] != 0 && password[1] != 0 && !service_mode && !given;
}

std::string DevicePasswordText(std::array<uint8_t, 2> password) {
  // E.g. bytes 52 and 18 give 18 x 256 + 52 = 4660.
  return std::to_string(password[1] * 256 + password[0]);
}

std::optional<std::array<uint8_t, 2>> NewPasswordBytes(std::string_view text) {
  if (text.empty() || text.size() > 4) return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    if (c < '1' || c > '4') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  // E.g. "4444" is the value 4444, split low byte first into 92 and 17.
  return std::array<uint8_t, 2>{static_cast<uint8_t>(value & 0xFF),
                                static_cast<uint8_t>(value >> 8)};
}

uint32_t ServicePasswordSum(std::string_view text) {
  uint32_t sum = 0;
  uint32_t position = 1;
  // E.g. "ab" gives 97 x 1 + 98 x 2 = 293; the sum is compared with the 16-bit value without
  // wrapping, so a sum above 65535 never matches.
  for (char c : text) sum += static_cast<uint32_t>(static_cast<unsigned char>(c)) * position++;
  return sum;
}

bool ServicePasswordMatches(std::string_view answer, uint16_t service_password) {
  return !answer.empty() && ServicePasswordSum(answer) == service_password;
}

bool PassDevicePasswordGate(ProgramState& state, UserInterface& ui) {
  auto& m = state.maintenance;
  const auto& texts = state.messages;
  // A password that was not read may be one the device has: the gate stays
  // shut (the service mode and a password already given still open it).
  if (!m.service_mode && !m.password_given && m.password_read != PasswordRead::Read) {
    ui.Message(texts.Text(Msg::DevicePasswordUnread), MsgKind::Error, MsgButtons::Ok);
    return false;
  }
  if (!DevicePasswordAsked(m.device_password, m.service_mode, m.password_given)) return true;
  const auto answer =
      ui.PromptPassword(texts.Text(Msg::Password), texts.Text(Msg::EnterDevicePassword), "0000");
  // A cancelled prompt refuses the action.
  if (!answer) return false;
  // The comparison is on text, so "04660" does not match 4660.
  if (*answer != DevicePasswordText(m.device_password)) {
    ui.Message(texts.Text(Msg::InvalidPassword), MsgKind::Error, MsgButtons::Ok);
    return false;
  }
  m.password_given = true;
  m.password_panel = texts.Text(Msg::PasswordEntered);
  ui.Refresh(WindowId::StatusBar);
  return true;
}

void ToggleServiceMode(ProgramState& state, UserInterface& ui, uint16_t service_password) {
  auto& m = state.maintenance;
  const auto& texts = state.messages;
  // Switching off needs no password.
  if (m.service_mode) {
    m.service_mode = false;
    m.password_panel.clear();
    state.access_log.Write(texts.Text(Msg::ServiceModeOff));
    ui.Refresh(WindowId::StatusBar);
    return;
  }
  const auto answer =
      ui.PromptPassword(texts.Text(Msg::Password), texts.Text(Msg::EnterServicePassword), "");
  if (!answer) return;  // cancelled
  if (!ServicePasswordMatches(*answer, service_password)) {
    ui.Message(texts.Text(Msg::InvalidPassword), MsgKind::Error, MsgButtons::Ok);
    return;
  }
  ui.Message(texts.Text(Msg::ServiceModeTurnedOn), MsgKind::Information, MsgButtons::Ok);
  state.access_log.Write(texts.Text(Msg::ServiceModeOn));
  m.service_mode = true;
  m.password_panel = texts.Text(Msg::ServiceMode);
  ui.Refresh(WindowId::StatusBar);
}

}  // namespace kestron
