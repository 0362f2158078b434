#pragma once
// "HOST[:PORT]" as the server's address is written: a name or IPv4 address
// with an optional port, or an IPv6 address in brackets ("[::1]:47632").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestron {

struct HostPort {
  std::string host;
  uint16_t port = 0;
};

// Empty text gives the loopback address and the default port. Nullopt for a
// port that is not 1-65535 or a bracket that is not closed.
std::optional<HostPort> ParseHostPort(std::string_view text, uint16_t default_port);

// A literal loopback address (127.0.0.0/8, ::1) or "localhost".
bool IsLoopbackHost(std::string_view host);

}  // namespace kestron
