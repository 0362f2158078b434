#pragma once
// The port component's side of the remote server: a stream socket to
// tarvek32 speaking the request/answer protocol. Each call sends one request
// and waits (a few seconds at most) for its answer.

#include <memory>
#include <optional>
#include <string>

#include "link/remote_protocol.h"
#include "link/remote_server.h"

namespace kestron {

class SocketRemoteServer : public RemoteServer {
 public:
  explicit SocketRemoteServer(int fd, int answer_timeout_ms);
  ~SocketRemoteServer() override;
  SocketRemoteServer(const SocketRemoteServer&) = delete;
  SocketRemoteServer& operator=(const SocketRemoteServer&) = delete;

  // Presents the secret; false when the server refuses it or does not answer.
  bool Hello(const std::string& secret);

  bool Allocate(uint8_t station, uint8_t device) override;
  bool HasAllocation() override;
  void ReleaseAllocation() override;
  void SendFunctionCode(uint8_t code) override;
  bool WriteBytes(const uint8_t* buffer, size_t count) override;
  size_t WaitingCount() override;
  size_t ReadBytes(uint8_t* buffer, size_t count) override;
  void PurgeInput() override;
  void Disconnect() override;
  bool CloseReceived() override { return closed_; }

 private:
  // Sends one request and returns its answer; nullopt when the connection
  // broke, the answer did not fit the request or the server is closing.
  std::optional<remote::Message> Call(remote::Kind kind, std::span<const uint8_t> payload = {});
  bool StatusOk(remote::Kind kind, std::span<const uint8_t> payload = {});
  // Reads until one whole message is there.
  std::optional<remote::Message> Receive();
  void Broken();

  int fd_;
  int answer_timeout_ms_;
  bool closed_ = false;
  std::vector<uint8_t> input_;
};

class SocketServerConnector : public RemoteServerConnector {
 public:
  // secret: presented to servers that ask for one (empty: none).
  explicit SocketServerConnector(std::string secret = {}, int answer_timeout_ms = 5000)
      : secret_(std::move(secret)), answer_timeout_ms_(answer_timeout_ms) {}

  // computer_name: "HOST[:PORT]"; empty is this machine on the default port.
  std::unique_ptr<RemoteServer> Connect(const std::string& computer_name) override;

 private:
  std::string secret_;
  int answer_timeout_ms_;
};

}  // namespace kestron
