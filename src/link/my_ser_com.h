#pragma once
// The port component: one set of byte operations whether the bytes go to a
// local serial port or to the remote communication server. The port name
// alone chooses the route: "TARVEK32" in any letter case is the server.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "link/baud.h"
#include "link/remote_server.h"
#include "link/serial_device.h"

namespace kestron {

class UserInterface;
class MessageCatalogue;

// "TARVEK32" in any letter case: the port name of the remote server route.
bool IsServerPortName(std::string_view name);

class TMySerCom {
 public:
  TMySerCom(UserInterface& ui, const MessageCatalogue& messages, SerialOpener& opener,
            RemoteServerConnector& connector);
  ~TMySerCom();
  TMySerCom(const TMySerCom&) = delete;
  TMySerCom& operator=(const TMySerCom&) = delete;

  void Open();
  void Close();
  int Write(const uint8_t* buffer, int count);
  int Read(uint8_t* buffer, int count);
  int InQueCount();
  int OutQueCount();
  void PurgeIn();
  void PurgeOut();
  void SetBreakState(bool on);
  void SetDTRState(bool on);
  void SetRTSState(bool on);
  bool ReAllocate();
  void SendFunctionCode(uint8_t code);

  bool Enabled() const { return enabled_; }
  bool IsRemoteServer() const;
  // The open serial device has gone away (unplugged, line closed).
  bool Lost() const { return enabled_ && device_ && device_->Lost(); }
  // After a failed Open of a serial port: the path that failed and why.
  PortProblem OpenProblem() const { return opener_.Diagnose(device_name_); }
  // The device path the port name stands for.
  std::string Path() const { return opener_.PathOf(device_name_); }

  const std::string& DeviceName() const { return device_name_; }
  void SetDeviceName(std::string name) { device_name_ = std::move(name); }
  TBaudrates BaudRate() const { return baud_rate_; }
  uint32_t BaudValue() const { return baud_value_; }
  void SetBaudRate(TBaudrates rate);
  TStopbits Stopbits() const { return stop_bits_; }
  void SetStopbits(TStopbits bits) { stop_bits_ = bits; }

  // Server addressing: the device the server is asked to allocate.
  void SetServerAddress(uint8_t station, uint8_t device) {
    z_station_ = station;
    z_device_ = device;
  }
  uint8_t ZStation() const { return z_station_; }
  uint8_t ZDevice() const { return z_device_; }
  void SetDcomComputerName(std::string name) { dcom_computer_ = std::move(name); }

  // The server closed the connection on its own.
  void OnServerClose();

 private:
  void OpenServer();
  // Closes the port when the server has announced its close; true then.
  bool ServerClosed();
  void ApplyLineSettings();

  UserInterface& ui_;
  const MessageCatalogue& messages_;
  SerialOpener& opener_;
  RemoteServerConnector& connector_;

  std::unique_ptr<RemoteServer> server_;
  std::string dcom_computer_;
  uint8_t z_station_ = 0;
  uint8_t z_device_ = 0;
  std::unique_ptr<SerialDevice> device_;
  bool enabled_ = false;
  std::string device_name_ = "Com1";
  TBaudrates baud_rate_ = TBaudrates::br9600;
  uint32_t baud_value_ = 9600;
  TStopbits stop_bits_ = TStopbits::sb10;
};

}  // namespace kestron
