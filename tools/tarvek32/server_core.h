#pragma once
// The remote communication server without its sockets: the clients'
// requests, the device allocations and the serial lines the devices sit on.
// The socket loop feeds it each client's bytes and the time, and sends back
// what it queues for each client.
//
// One line carries one exchange at a time. A client that sends a function
// code or raw bytes takes the line; it keeps it while the line is busy and
// loses it after the line has been quiet for the lease time. Requests of
// other clients wait their turn. Bytes received on a line go only to the
// client that holds it, so no client sees an answer meant for another.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "link/remote_protocol.h"
#include "link/serial_device.h"

namespace kestron::tarvek {

struct ServerLine {
  std::string name;  // shown in the log
  std::unique_ptr<SerialDevice> device;
  uint32_t baud = 9600;
  std::vector<uint8_t> stations;  // the stations on this line; empty: every station
};

struct ServerLimits {
  size_t max_received = 64 * 1024;   // line bytes kept for one client
  size_t max_output = 256 * 1024;    // answers not yet taken by one client
  size_t max_pending_ops = 64;       // function codes and writes waiting for the line
  int64_t lease_ms = 100;            // quiet time after which a line is free again
};

class ServerCore {
 public:
  // An empty secret: clients need not present one.
  ServerCore(std::vector<ServerLine> lines, std::string secret, ServerLimits limits = {});

  int AddClient();
  // Bytes that came from the client. False when the client must be closed:
  // a bad, oversized or unknown request, a wrong secret, too much queued,
  // or after its disconnect request has been answered.
  bool Receive(int client, std::span<const uint8_t> bytes, int64_t now_ms);
  // What is waiting to be sent to the client; taken by the call.
  std::vector<uint8_t> TakeOutput(int client);
  // Frees the client's device and its place on the line.
  void RemoveClient(int client);
  // Queues the close notice for every client.
  void AnnounceClose();

  // Advances the lines: BREAK and pacing of requests, reading answers,
  // ending leases. Call it often (every few milliseconds).
  void Tick(int64_t now_ms);

  size_t ClientCount() const { return clients_.size(); }
  size_t LineCount() const { return lines_.size(); }

 private:
  struct LineOp {
    bool function = false;  // a function code to frame, else raw bytes
    uint8_t code = 0;
    std::vector<uint8_t> bytes;
  };
  struct Allocation {
    size_t line = 0;
    uint8_t station = 0;
    uint8_t device = 0;
  };
  struct Client {
    std::vector<uint8_t> input;     // request bytes not yet parsed
    std::vector<uint8_t> output;    // answers not yet sent
    std::deque<uint8_t> received;   // line bytes for this client
    std::deque<LineOp> pending;     // waiting for the line
    std::optional<Allocation> allocation;
    bool authenticated = false;
    bool closing = false;
  };
  // A function code being framed: BREAK on, BREAK off, then the frame.
  enum class Step { kNone, kBreakOn, kBreakOff };
  struct LineState {
    std::optional<int> holder;
    int64_t last_activity_ms = 0;
    Step step = Step::kNone;
    int64_t step_due_ms = 0;
    std::vector<uint8_t> frame;
    std::deque<int> waiting;  // clients with pending work, in arrival order
  };

  bool Handle(int id, Client& client, const remote::Message& request, int64_t now_ms);
  remote::Status Allocate(int id, Client& client, uint8_t station, uint8_t device);
  void Release(int id, Client& client);
  bool Queue(int id, Client& client, LineOp op);
  void Answer(Client& client, remote::Kind kind, std::span<const uint8_t> payload);
  void AnswerStatus(Client& client, remote::Kind kind, remote::Status status);
  void TickLine(size_t index, int64_t now_ms);
  void StartOp(size_t index, Client& client, int64_t now_ms);
  int64_t LeaseMs(size_t index) const;

  std::vector<ServerLine> lines_;
  std::vector<LineState> states_;
  std::string secret_;
  ServerLimits limits_;
  std::map<int, Client> clients_;
  int next_id_ = 1;
};

// Compares the presented secret with the expected one in a time that does
// not depend on where they differ.
bool SecretsEqual(std::string_view expected, std::span<const uint8_t> presented);

}  // namespace kestron::tarvek
