#pragma once
// The server's sockets: one listening socket, one connection per client, a
// single thread that polls them and advances the lines every few
// milliseconds.

#include <functional>
#include <ostream>
#include <string>

#include "link/host_port.h"
#include "tarvek32/server_core.h"

namespace kestron::tarvek {

// Opens the listening socket; -1 with the reason in *error.
int Listen(const HostPort& address, std::string* error);

// The port the socket listens on (the one the system chose for port 0).
uint16_t BoundPort(int listen_fd);

// Serves clients until keep_running says no, then sends every client the
// close notice. Log lines go to *log when it is given.
void Serve(int listen_fd, ServerCore& core, const std::function<bool()>& keep_running,
           std::ostream* log);

}  // namespace kestron::tarvek
