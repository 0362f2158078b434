#pragma once
// What the program needs of the remote communication server. The server
// allocates one device (station and device code) for the connection and
// sends request frames to it itself; the program hands it function codes
// and raw data bytes and reads the answers back.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kestron {

class RemoteServer {
 public:
  virtual ~RemoteServer() = default;
  virtual bool Allocate(uint8_t station, uint8_t device) = 0;
  virtual bool HasAllocation() = 0;
  virtual void ReleaseAllocation() = 0;
  virtual void SendFunctionCode(uint8_t code) = 0;
  virtual bool WriteBytes(const uint8_t* buffer, size_t count) = 0;
  virtual size_t WaitingCount() = 0;
  virtual size_t ReadBytes(uint8_t* buffer, size_t count) = 0;
  virtual void PurgeInput() = 0;
  virtual void Disconnect() = 0;
  // True once the server has said it is closing (or the connection broke);
  // the port component checks it after each call and closes itself.
  virtual bool CloseReceived() { return false; }
  // Raised when the server closes the connection on its own.
  std::function<void()> on_server_close;
};

class RemoteServerConnector {
 public:
  virtual ~RemoteServerConnector() = default;
  // Connects to the server on the named computer (empty: this one); null
  // when no server is running there.
  virtual std::unique_ptr<RemoteServer> Connect(const std::string& computer_name) = 0;
};

// Used until the server client exists: no server is ever found.
class NoServerConnector : public RemoteServerConnector {
 public:
  std::unique_ptr<RemoteServer> Connect(const std::string&) override { return nullptr; }
};

}  // namespace kestron
