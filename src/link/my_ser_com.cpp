/*
 * Wraps two routes behind one byte interface: a local serial device from a SerialOpener, or a
 * remote server from a RemoteServerConnector, chosen by the port name at Open. enabled_ marks an
 * open port. Every server operation is followed by a check for the server's close notice, and that
 * check closes the port so later calls return 0. Line settings and server addressing may be set
 * while the port is closed and take effect at the next Open.
 */
#include "link/my_ser_com.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "app/messages.h"
#include "app/user_interface.h"

namespace kestron {

TMySerCom::TMySerCom(UserInterface& ui, const MessageCatalogue& messages, SerialOpener& opener,
                     RemoteServerConnector& connector)
    : ui_(ui), messages_(messages), opener_(opener), connector_(connector) {}

TMySerCom::~TMySerCom() { Close(); }

bool IsServerPortName(std::string_view name) {
  std::string upper(name);
  // Upper-casing first makes the match ignore letter case.
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper == "TARVEK32";
}

bool TMySerCom::IsRemoteServer() const { return IsServerPortName(device_name_); }

void TMySerCom::Open() {
  // A second Open while the port is open does nothing.
  if (enabled_) return;
  if (IsRemoteServer()) {
    OpenServer();
    return;
  }
  device_ = opener_.Open(device_name_);
  if (!device_) return;  // missing or in use: the engine reports it
  // enabled_ must be set before ApplyLineSettings, which returns early on a closed port.
  enabled_ = true;
  ApplyLineSettings();
  device_->SetRts(true);
  device_->SetDtr(false);
  device_->PurgeIn();
  device_->PurgeOut();
}

void TMySerCom::OpenServer() {
  ui_.SetBusy(true);
  server_ = connector_.Connect(dcom_computer_);
  if (!server_) {
    ui_.Message(messages_.Text(Msg::ServerNotRunning), MsgKind::Error, MsgButtons::Ok);
    enabled_ = false;
    ui_.SetBusy(false);
    return;
  }
  server_->on_server_close = [this] { OnServerClose(); };
  enabled_ = true;
  if (!server_->Allocate(z_station_, z_device_)) {
    ui_.Message(std::string(messages_.Text(Msg::ServerRefusedAllocation)) +
                    std::to_string(z_station_) + ":" + std::to_string(z_device_),
                MsgKind::Error, MsgButtons::Ok);
    enabled_ = false;
    server_.reset();
  }
  ui_.SetBusy(false);
}

void TMySerCom::Close() {
  if (!enabled_) return;
  // Clearing enabled_ first makes a repeated call return at once.
  enabled_ = false;
  if (server_) {
    server_->Disconnect();
    if (server_->HasAllocation()) server_->ReleaseAllocation();
    server_.reset();
  }
  device_.reset();
}

void TMySerCom::OnServerClose() {
  Close();
  ui_.Message(kServerClosedConnection, MsgKind::Error, MsgButtons::Ok);
}

bool TMySerCom::ServerClosed() {
  if (!server_ || !server_->CloseReceived()) return false;
  OnServerClose();
  return true;
}

int TMySerCom::Write(const uint8_t* buffer, int count) {
  if (!enabled_ || count <= 0) return 0;
  if (server_) {
    std::vector<uint8_t> copy(buffer, buffer + count);
    const bool ok = server_->WriteBytes(copy.data(), copy.size());
    // -1 reports a failed server write or a close found right after it; the serial route returns
    // the device's own count.
    return !ServerClosed() && ok ? count : -1;
  }
  return device_ ? static_cast<int>(device_->Write(buffer, static_cast<size_t>(count))) : 0;
}

int TMySerCom::Read(uint8_t* buffer, int count) {
  if (!enabled_ || count <= 0) return 0;
  if (server_) {
    const auto n = static_cast<int>(server_->ReadBytes(buffer, static_cast<size_t>(count)));
    // A close found after the read hides the bytes read by returning 0.
    return ServerClosed() ? 0 : n;
  }
  return device_ ? static_cast<int>(device_->Read(buffer, static_cast<size_t>(count))) : 0;
}

int TMySerCom::InQueCount() {
  if (!enabled_) return 0;
  if (server_) {
    const auto n = static_cast<int>(server_->WaitingCount());
    return ServerClosed() ? 0 : n;
  }
  return device_ ? static_cast<int>(device_->InQueCount()) : 0;
}

int TMySerCom::OutQueCount() {
  // The server route always reports 0.
  if (!enabled_ || server_) return 0;
  return device_ ? static_cast<int>(device_->OutQueCount()) : 0;
}

void TMySerCom::PurgeIn() {
  if (server_) {
    server_->PurgeInput();
    ServerClosed();
  } else if (device_) {
    device_->PurgeIn();
  }
}

void TMySerCom::PurgeOut() {
  // These calls check device_ only; Close resets it, so they do nothing on a closed port.
  if (device_) device_->PurgeOut();
}

void TMySerCom::SetBreakState(bool on) {
  if (device_) device_->SetBreak(on);
}

void TMySerCom::SetDTRState(bool on) {
  if (enabled_ && device_) device_->SetDtr(on);
}

void TMySerCom::SetRTSState(bool on) {
  if (enabled_ && device_) device_->SetRts(on);
}

bool TMySerCom::ReAllocate() {
  if (!server_) return false;
  // The old allocation is released before asking again for the current z_station_ and z_device_.
  if (server_->HasAllocation()) server_->ReleaseAllocation();
  const bool allocated = server_->Allocate(z_station_, z_device_);
  return !ServerClosed() && allocated;
}

void TMySerCom::SendFunctionCode(uint8_t code) {
  if (!enabled_ || !server_) return;
  server_->SendFunctionCode(code);
  ServerClosed();
}

void TMySerCom::SetBaudRate(TBaudrates rate) {
  baud_rate_ = rate;
  // The rate is stored even while the port is closed; Open applies it through ApplyLineSettings.
  baud_value_ = kestron::BaudValue(rate);
  if (enabled_) ApplyLineSettings();
}

void TMySerCom::ApplyLineSettings() {
  if (!enabled_ || !device_) return;
  LineSettings settings;
  settings.baud = baud_value_;
  settings.stop_bits = stop_bits_;
  // The write time-out is derived from the baud value, so it follows each rate change.
  settings.write_timeout_ms = WriteTimeoutMs(baud_value_);
  if (!device_->ApplySettings(settings)) {
    ui_.Message(kSerialPortSetError, MsgKind::Error, MsgButtons::Ok);
  }
}

}  // namespace kestron
