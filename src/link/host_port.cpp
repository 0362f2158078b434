/*
 * Splits a server address into host and port, falls back to the loopback address and a default
 * port, and tells whether a host is a literal loopback address.
 */
#include "link/host_port.h"

#include <arpa/inet.h>

#include <charconv>

namespace kestron {

std::optional<HostPort> ParseHostPort(std::string_view text, uint16_t default_port) {
  HostPort result{"127.0.0.1", default_port};
  if (text.empty()) return result;
  std::string_view host = text;
  std::string_view port;
  if (text.front() == '[') {
    const size_t close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    // For "[::1]:47632" the host is "::1" and the rest is ":47632"; text after the bracket must
    // start with a colon and name a port.
    host = text.substr(1, close - 1);
    const std::string_view rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return std::nullopt;
      port = rest.substr(1);
      if (port.empty()) return std::nullopt;
    }
  } else if (const size_t colon = text.rfind(':'); colon != std::string_view::npos) {
    // One colon separates the port; more are an IPv6 address without one.
    if (text.find(':') == colon) {
      host = text.substr(0, colon);
      port = text.substr(colon + 1);
      if (port.empty()) return std::nullopt;
    }
  }
  // Catches ":80" and "[]", which leave no host.
  if (host.empty()) return std::nullopt;
  result.host = std::string(host);
  if (!port.empty()) {
    unsigned value = 0;
    const auto [ptr, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // from_chars takes no sign for an unsigned value, and the end check turns away trailing bytes
    // such as "80x"; 0 and values over 65535 fail the range test.
    if (ec != std::errc() || ptr != port.data() + port.size() || value < 1 || value > 65535) {
      return std::nullopt;
    }
    result.port = static_cast<uint16_t>(value);
  }
  return result;
}

bool IsLoopbackHost(std::string_view host) {
  if (host == "localhost") return true;
  const std::string text(host);
  in_addr v4{};
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (inet_pton(AF_INET6, text.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
  return false;
}

}  // namespace kestron
