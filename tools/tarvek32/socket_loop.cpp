/*
 * Runs the server on one thread: Serve polls the listening socket and every client connection,
 * passes the received bytes and the time to ServerCore, ticks the core and sends what it queued.
 * Each Connection keeps the bytes its socket would not take yet. The local map and the core share
 * client ids and are kept in step through drop. Listen must be called first to produce the socket
 * Serve polls.
 */
#include "tarvek32/socket_loop.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <vector>

#include "app/clock.h"

namespace kestron::tarvek {
namespace {

// A steady clock, so changes to the wall clock do not disturb leases or BREAK timing.
int64_t NowMs() { return SteadyClock().NowMicros() / 1000; }

// Answers a client leaves unread beyond this close its connection.
constexpr size_t kMaxUnsent = 256 * 1024;

struct Connection {
  int fd = -1;
  std::vector<uint8_t> unsent;
};

// Sends what the socket takes now; false when the client is gone.
bool Flush(Connection& c) {
  // Sends until the buffer is empty or the socket is full; EAGAIN keeps the rest for a later pass,
  // any other error means the client is gone.
  while (!c.unsent.empty()) {
    const ssize_t n = ::send(c.fd, c.unsent.data(), c.unsent.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
    c.unsent.erase(c.unsent.begin(), c.unsent.begin() + n);
  }
  return true;
}

}  // namespace

// Numeric host and service only, so no name lookup happens; only the first address returned is
// used.
int Listen(const HostPort& address, std::string* error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | AI_PASSIVE;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(address.port);
  if (::getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found) != 0 || !found) {
    *error = "not a numeric address: " + address.host;
    return -1;
  }
  const int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const int yes = 1;
  // SO_REUSEADDR lets a restarted server bind the port again while old connections are still
  // closing.
  if (fd >= 0) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  if (fd < 0 || ::bind(fd, found->ai_addr, found->ai_addrlen) != 0 || ::listen(fd, 64) != 0) {
    *error = "cannot listen on " + address.host + ":" + port + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    ::freeaddrinfo(found);
    return -1;
  }
  ::freeaddrinfo(found);
  return fd;
}

// Returns 0 when the address cannot be read.
uint16_t BoundPort(int listen_fd) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getsockname(listen_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  if (address.ss_family == AF_INET6) {
    return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
  }
  return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

void Serve(int listen_fd, ServerCore& core, const std::function<bool()>& keep_running,
           std::ostream* log) {
  std::map<int, Connection> clients;  // by the core's client id
  // Reads the fd before the erase, then removes the client from the core so that its line and
  // allocation are freed.
  const auto drop = [&](int id, const char* why) {
    if (log) *log << "tarvek32: client " << id << " closed (" << why << ")\n";
    ::close(clients[id].fd);
    clients.erase(id);
    core.RemoveClient(id);
  };
  std::vector<pollfd> fds;
  std::vector<int> ids;
  while (keep_running()) {
    // Rebuilt on every pass. Slot 0 is the listening socket with a placeholder id, and POLLOUT is
    // asked for only when bytes are waiting.
    fds.assign(1, pollfd{listen_fd, POLLIN, 0});
    ids.assign(1, 0);
    for (const auto& [id, c] : clients) {
      fds.push_back(pollfd{c.fd, static_cast<short>(POLLIN | (c.unsent.empty() ? 0 : POLLOUT)), 0});
      ids.push_back(id);
    }
    // The lines are read on every pass: a short wait keeps their timing.
    ::poll(fds.data(), fds.size(), 2);
    const int64_t now = NowMs();
    if (fds[0].revents & POLLIN) {
      // The socket is non-blocking, so accepting stops once no connection is waiting.
      while (true) {
        const int fd = ::accept4(listen_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) break;
        const int yes = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        const int id = core.AddClient();
        clients[id].fd = fd;
        if (log) *log << "tarvek32: client " << id << " connected\n";
      }
    }
    for (size_t i = 1; i < fds.size(); ++i) {
      const int id = ids[i];
      // A hangup or error also goes to recv, which then reports the end or the failure and leads
      // to drop.
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      uint8_t buffer[2048];
      const ssize_t n = ::recv(fds[i].fd, buffer, sizeof buffer, MSG_DONTWAIT);
      // Zero means the peer closed; EAGAIN, EWOULDBLOCK and EINTR only mean there is nothing to
      // read this time.
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        drop(id, "gone");
        continue;
      }
      if (n < 0) continue;
      // One recv of up to 2048 bytes per client per pass; anything more is read on the next pass.
      const bool keep = core.Receive(id, std::span<const uint8_t>(buffer, static_cast<size_t>(n)), now);
      auto out = core.TakeOutput(id);
      auto& c = clients[id];
      c.unsent.insert(c.unsent.end(), out.begin(), out.end());
      if (!keep) {
        Flush(c);  // a refusal or the disconnect answer, when it fits
        drop(id, "disconnected or bad request");
      }
    }
    // Ticked after every client's input, so ops queued in this pass can start in the same pass.
    core.Tick(now);
    for (auto it = clients.begin(); it != clients.end();) {
      auto out = core.TakeOutput(it->first);
      it->second.unsent.insert(it->second.unsent.end(), out.begin(), out.end());
      const int id = it->first;
      // The iterator is moved on before drop can erase the current entry.
      ++it;
      auto& c = clients[id];
      if (!Flush(c)) {
        drop(id, "gone");
      } else if (c.unsent.size() > kMaxUnsent) {
        // Such a client is dropped so that its unsent bytes stop growing.
        drop(id, "does not read its answers");
      }
    }
  }
  // Each client gets one try to send its close notice, then the socket is shut down and closed.
  core.AnnounceClose();
  for (auto& [id, c] : clients) {
    auto out = core.TakeOutput(id);
    c.unsent.insert(c.unsent.end(), out.begin(), out.end());
    Flush(c);
    ::shutdown(c.fd, SHUT_RDWR);
    ::close(c.fd);
  }
}

}  // namespace kestron::tarvek
