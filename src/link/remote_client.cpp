/*
 * Talks to a remote serial server over TCP with the request/answer protocol of the remote
 * namespace. SocketServerConnector resolves the name, connects with a time-out and sends Hello.
 * Every later operation goes through Call, which sends one encoded request and waits in Receive
 * for one parsed answer, each step bounded by answer_timeout_ms_. A failed send, or a missing,
 * invalid or close answer, closes the socket, and Call then fails at once. Bytes read past one
 * message stay in input_ for the next Receive.
 */
#include "link/remote_client.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/clock.h"
#include "link/host_port.h"

namespace kestron {
namespace {

using remote::Kind;

int64_t NowMs() { return SteadyClock().NowMicros() / 1000; }

// A connected socket to the address, or -1; gives up after timeout_ms.
int ConnectTo(const HostPort& address, int timeout_ms) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  // The port is passed as a decimal string, so no service-name lookup is done.
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(address.port);
  if (::getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found) != 0) return -1;
  int fd = -1;
  // Each resolved address is tried in turn until one connects; fd stays -1 when all of them fail.
  for (addrinfo* a = found; a != nullptr && fd < 0; a = a->ai_next) {
    fd = ::socket(a->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) continue;
    if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
      pollfd p{fd, POLLOUT, 0};
      // A non-blocking connect normally reports EINPROGRESS, and any other errno fails this
      // address at once. In that case the socket counts as connected only if it turns writable
      // within timeout_ms and SO_ERROR then reads 0.
      int error = errno == EINPROGRESS ? 0 : errno;
      socklen_t length = sizeof error;
      if (error == 0 && (::poll(&p, 1, timeout_ms) != 1 ||
                         ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)) {
        error = ETIMEDOUT;
      }
      if (error != 0) {
        ::close(fd);
        fd = -1;
      }
    }
  }
  ::freeaddrinfo(found);
  if (fd >= 0) {
    // Each small request waits for its answer, so Nagle's delay is turned off.
    const int yes = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  }
  return fd;
}

}  // namespace

std::unique_ptr<RemoteServer> SocketServerConnector::Connect(const std::string& computer_name) {
  const auto address = ParseHostPort(computer_name, remote::kDefaultPort);
  if (!address) return nullptr;
  const int fd = ConnectTo(*address, answer_timeout_ms_);
  if (fd < 0) return nullptr;
  auto server = std::make_unique<SocketRemoteServer>(fd, answer_timeout_ms_);
  // The greeting is the presence test; it carries the secret when there is one.
  if (!server->Hello(secret_)) return nullptr;
  return server;
}

SocketRemoteServer::SocketRemoteServer(int fd, int answer_timeout_ms)
    : fd_(fd), answer_timeout_ms_(answer_timeout_ms) {}

SocketRemoteServer::~SocketRemoteServer() {
  if (fd_ >= 0) ::close(fd_);
}

void SocketRemoteServer::Broken() {
  // A second call closes nothing, since fd_ is already -1.
  closed_ = true;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::optional<remote::Message> SocketRemoteServer::Receive() {
  // One deadline covers the whole wait for a message, however many recv calls it takes. A poll
  // that times out or fails just loops back to the deadline check.
  const int64_t deadline = NowMs() + answer_timeout_ms_;
  while (true) {
    const auto parsed = remote::ParseMessage(input_);
    // A malformed stream fails at once instead of waiting for more bytes.
    if (parsed.status == remote::ParseStatus::kBad) return std::nullopt;
    if (parsed.status == remote::ParseStatus::kMessage) {
      input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(parsed.consumed));
      return parsed.message;
    }
    const int64_t left = deadline - NowMs();
    if (left <= 0) return std::nullopt;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    uint8_t buffer[2048];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n == 0) return std::nullopt;
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
      return std::nullopt;
    }
    input_.insert(input_.end(), buffer, buffer + n);
  }
}

std::optional<remote::Message> SocketRemoteServer::Call(Kind kind,
                                                        std::span<const uint8_t> payload) {
  if (closed_ || fd_ < 0) return std::nullopt;
  const auto request = remote::EncodeRequest(kind, payload);
  size_t sent = 0;
  // This deadline covers only the send; Receive sets its own, so a Call can take up to about twice
  // answer_timeout_ms_.
  const int64_t deadline = NowMs() + answer_timeout_ms_;
  while (sent < request.size()) {
    const ssize_t n =
        ::send(fd_, request.data() + sent, request.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    pollfd p{fd_, POLLOUT, 0};
    const int64_t left = deadline - NowMs();
    // A send error other than a full buffer, an expired deadline, or a poll that fails or times
    // out breaks the connection.
    if ((n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) || left <= 0 ||
        ::poll(&p, 1, static_cast<int>(left)) <= 0) {
      Broken();
      return std::nullopt;
    }
  }
  auto answer = Receive();
  // The close notice may come in place of any answer.
  if (!answer || answer->kind == static_cast<uint8_t>(Kind::kServerClose) ||
      !remote::IsValidAnswer(*answer, kind)) {
    Broken();
    return std::nullopt;
  }
  return answer;
}

bool SocketRemoteServer::StatusOk(Kind kind, std::span<const uint8_t> payload) {
  const auto answer = Call(kind, payload);
  return answer && answer->payload[0] == static_cast<uint8_t>(remote::Status::kOk);
}

bool SocketRemoteServer::Hello(const std::string& secret) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(secret.data());
  return StatusOk(Kind::kHello, std::span<const uint8_t>(bytes, secret.size()));
}

bool SocketRemoteServer::Allocate(uint8_t station, uint8_t device) {
  const uint8_t payload[2] = {station, device};
  return StatusOk(Kind::kAllocate, payload);
}

bool SocketRemoteServer::HasAllocation() {
  const auto answer = Call(Kind::kAllocation);
  return answer && answer->payload[0] != 0;
}

// The status is ignored here, though a failed Call still breaks the connection.
void SocketRemoteServer::ReleaseAllocation() { StatusOk(Kind::kRelease); }

void SocketRemoteServer::SendFunctionCode(uint8_t code) {
  StatusOk(Kind::kFunctionCode, std::span<const uint8_t>(&code, 1));
}

bool SocketRemoteServer::WriteBytes(const uint8_t* buffer, size_t count) {
  // Long writes go in pieces the protocol allows.
  for (size_t done = 0; done < count;) {
    // Each piece must be answered with kOk before the next is sent. The first refusal stops the
    // write, leaving earlier pieces already delivered.
    const size_t n = std::min(count - done, remote::kMaxPayload);
    if (!StatusOk(Kind::kWrite, std::span<const uint8_t>(buffer + done, n))) return false;
    done += n;
  }
  return true;
}

size_t SocketRemoteServer::WaitingCount() {
  const auto answer = Call(Kind::kWaiting);
  // A failed call reads as nothing waiting.
  return answer ? remote::ReadU16(answer->payload) : 0;
}

size_t SocketRemoteServer::ReadBytes(uint8_t* buffer, size_t count) {
  // Counts above 65535 are requested as 65535, the most the 16-bit field holds.
  const auto wanted = remote::U16Bytes(static_cast<uint16_t>(std::min<size_t>(count, 0xFFFF)));
  const auto answer = Call(Kind::kRead, wanted);
  if (!answer) return 0;
  // Never more than asked for, whatever the server sent.
  const size_t n = std::min(answer->payload.size(), count);
  std::copy_n(answer->payload.begin(), n, buffer);
  return n;
}

void SocketRemoteServer::PurgeInput() { StatusOk(Kind::kPurgeInput); }

void SocketRemoteServer::Disconnect() {
  if (closed_) return;
  StatusOk(Kind::kDisconnect);
  // Broken leaves fd_ at -1, so Call still fails afterwards even though closed_ is reset.
  Broken();
  closed_ = false;  // our own disconnect is not the server's close
}

}  // namespace kestron
