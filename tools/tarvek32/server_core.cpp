/*
 * Turns each client's request bytes into queued answers and per-line work, and moves that work
 * onto the serial lines when Tick is called. Receive collects a client's bytes, parses whole
 * messages and hands each to Handle; function codes and raw writes go through Queue into the
 * client's pending list and the line's waiting list. TickLine reads the line into the holder's
 * received buffer, steps a function code through BREAK on, BREAK off and the frame, and passes the
 * line on once the holder is idle for the lease time. lines_ and states_ are indexed alike,
 * clients_ is keyed by the ids AddClient hands out, and RemoveClient must run before a client's id
 * is forgotten.
 */
#include "tarvek32/server_core.h"

#include <algorithm>
#include <utility>

#include "link/baud.h"
#include "link/frame.h"

namespace kestron::tarvek {

using remote::Kind;
using remote::Status;

// The length mismatch seeds diff with 1, so "ab" against "abc" fails even though the shared bytes
// agree; an empty expected secret never matches, which is why Handle tests secret_.empty() on its
// own.
bool SecretsEqual(std::string_view expected, std::span<const uint8_t> presented) {
  // Every presented byte is compared, whatever the lengths, and the
  // differences are gathered without an early exit.
  uint8_t diff = expected.size() == presented.size() ? 0 : 1;
  for (size_t i = 0; i < presented.size(); ++i) {
    const uint8_t want = i < expected.size() ? static_cast<uint8_t>(expected[i]) : 0;
    diff = static_cast<uint8_t>(diff | (want ^ presented[i]));
  }
  return diff == 0 && !expected.empty();
}

// states_ is sized from lines_ after the move, which works because lines_ is declared before
// states_; index i in either vector is the same line.
ServerCore::ServerCore(std::vector<ServerLine> lines, std::string secret, ServerLimits limits)
    : lines_(std::move(lines)), states_(lines_.size()), secret_(std::move(secret)),
      limits_(limits) {}

// Ids start at 1 and only grow. With no secret configured the client counts as authenticated
// before any hello.
int ServerCore::AddClient() {
  const int id = next_id_++;
  clients_[id].authenticated = secret_.empty();
  return id;
}

// Release runs before the erase so that no line keeps this id as holder or in its waiting list;
// TickLine looks the holder up with clients_.at.
void ServerCore::RemoveClient(int id) {
  auto it = clients_.find(id);
  if (it == clients_.end()) return;
  Release(id, it->second);
  clients_.erase(it);
}

// Only queued here; the notice reaches a client only when the caller takes its output.
void ServerCore::AnnounceClose() {
  for (auto& [id, client] : clients_) {
    const auto notice = remote::Encode(static_cast<uint8_t>(Kind::kServerClose), {});
    client.output.insert(client.output.end(), notice.begin(), notice.end());
  }
}

std::vector<uint8_t> ServerCore::TakeOutput(int id) {
  auto it = clients_.find(id);
  if (it == clients_.end()) return {};
  // Leaves an empty buffer behind, so each answer is handed out once.
  return std::exchange(it->second.output, {});
}

// Requests from a client already marked closing are ignored, and false tells the caller to drop
// it.
bool ServerCore::Receive(int id, std::span<const uint8_t> bytes, int64_t now_ms) {
  auto it = clients_.find(id);
  if (it == clients_.end()) return false;
  Client& client = it->second;
  if (client.closing) return false;
  client.input.insert(client.input.end(), bytes.begin(), bytes.end());
  size_t used = 0;
  bool keep = true;
  while (keep) {
    // Parses from the offset used instead of erasing after each message; a partial message at the
    // end stays in input for the next call.
    const auto parsed = remote::ParseMessage(std::span<const uint8_t>(client.input).subspan(used));
    if (parsed.status == remote::ParseStatus::kNeedMore) break;
    // A malformed or invalid request stops the loop at once and closes the client, with no answer
    // queued for it.
    if (parsed.status == remote::ParseStatus::kBad || !remote::IsValidRequest(parsed.message)) {
      keep = false;
      break;
    }
    used += parsed.consumed;
    keep = Handle(id, client, parsed.message, now_ms);
  }
  // The consumed prefix is erased once, after all whole messages are handled.
  client.input.erase(client.input.begin(), client.input.begin() + static_cast<std::ptrdiff_t>(used));
  // Checked after handling, so one batch of requests can push output past max_output and still
  // close the client.
  if (client.output.size() > limits_.max_output) keep = false;
  return keep && !client.closing;
}

void ServerCore::Answer(Client& client, Kind kind, std::span<const uint8_t> payload) {
  const auto bytes = remote::EncodeAnswer(kind, payload);
  client.output.insert(client.output.end(), bytes.begin(), bytes.end());
}

void ServerCore::AnswerStatus(Client& client, Kind kind, Status status) {
  const uint8_t byte = static_cast<uint8_t>(status);
  Answer(client, kind, std::span<const uint8_t>(&byte, 1));
}

bool ServerCore::Handle(int id, Client& client, const remote::Message& request, int64_t now_ms) {
  (void)now_ms;
  // now_ms is unused here; time only matters in Tick.
  const Kind kind = static_cast<Kind>(request.kind);
  const auto& p = request.payload;
  // A wrong secret still queues the refusal, and closing makes the caller send it before dropping
  // the client.
  if (kind == Kind::kHello) {
    if (secret_.empty() || SecretsEqual(secret_, p)) {
      client.authenticated = true;
      AnswerStatus(client, kind, Status::kOk);
      return true;
    }
    AnswerStatus(client, kind, Status::kRefused);
    client.closing = true;
    return false;
  }
  // Without the secret a client gets nothing but its refusal.
  if (!client.authenticated) return false;
  switch (kind) {
    case Kind::kAllocate:
      // Receive only passes requests that remote::IsValidRequest accepted, and this reads them as
      // station, then device.
      AnswerStatus(client, kind, Allocate(id, client, p[0], p[1]));
      return true;
    case Kind::kAllocation: {
      const auto& a = client.allocation;
      // Three bytes: 1 or 0 for an allocation, then its station and device, or zeros when none is
      // held.
      const uint8_t answer[3] = {static_cast<uint8_t>(a ? 1 : 0), a ? a->station : uint8_t{0},
                                 a ? a->device : uint8_t{0}};
      Answer(client, kind, answer);
      return true;
    }
    case Kind::kRelease:
      Release(id, client);
      AnswerStatus(client, kind, Status::kOk);
      return true;
    case Kind::kFunctionCode:
    case Kind::kWrite: {
      if (!client.allocation) {
        AnswerStatus(client, kind, Status::kNotAllocated);
        return true;
      }
      LineOp op;
      op.function = kind == Kind::kFunctionCode;
      if (op.function) {
        op.code = p[0];
      } else {
        op.bytes = p;
      }
      // A full pending list closes the client rather than answering with a status.
      if (!Queue(id, client, std::move(op))) return false;
      AnswerStatus(client, kind, Status::kOk);
      return true;
    }
    case Kind::kWaiting: {
      // The count is capped to fit the 16-bit answer: 70000 bytes waiting are reported as 65535.
      const auto count = static_cast<uint16_t>(std::min<size_t>(client.received.size(), 0xFFFF));
      Answer(client, kind, remote::U16Bytes(count));
      return true;
    }
    case Kind::kRead: {
      // Takes the smallest of the requested count, the bytes held and kMaxPayload, always from the
      // front.
      const size_t n = std::min<size_t>({remote::ReadU16(p), client.received.size(),
                                         remote::kMaxPayload});
      std::vector<uint8_t> bytes(client.received.begin(),
                                 client.received.begin() + static_cast<std::ptrdiff_t>(n));
      client.received.erase(client.received.begin(),
                            client.received.begin() + static_cast<std::ptrdiff_t>(n));
      Answer(client, kind, bytes);
      return true;
    }
    case Kind::kPurgeInput:
      client.received.clear();
      AnswerStatus(client, kind, Status::kOk);
      return true;
    case Kind::kDisconnect:
      Release(id, client);
      AnswerStatus(client, kind, Status::kOk);
      // closing makes Receive return false once the loop ends, so the Ok answer is queued before
      // the connection is dropped.
      client.closing = true;
      return true;
    default:
      return false;
  }
}

Status ServerCore::Allocate(int id, Client& client, uint8_t station, uint8_t device) {
  // The old allocation is released first, so a refused request leaves the client with none.
  Release(id, client);
  // A station and device pair belongs to only one client at a time.
  for (const auto& [other_id, other] : clients_) {
    if (other_id != id && other.allocation && other.allocation->station == station &&
        other.allocation->device == device) {
      return Status::kRefused;
    }
  }
  for (size_t i = 0; i < lines_.size(); ++i) {
    const auto& stations = lines_[i].stations;
    if (stations.empty() || std::find(stations.begin(), stations.end(), station) != stations.end()) {
      client.allocation = Allocation{i, station, device};
      return Status::kOk;
    }
  }
  return Status::kNoLine;
}

void ServerCore::Release(int id, Client& client) {
  if (client.allocation) {
    LineState& line = states_[client.allocation->line];
    // Only the holder ends the BREAK and the step; a client that is merely waiting is just removed
    // from the queue.
    if (line.holder == id) {
      if (line.step == Step::kBreakOn) lines_[client.allocation->line].device->SetBreak(false);
      line.holder.reset();
      line.step = Step::kNone;
    }
    std::erase(line.waiting, id);
  }
  client.pending.clear();
  client.received.clear();
  client.allocation.reset();
}

// Adds the client to the waiting list once, and not at all while it holds the line, since TickLine
// serves the holder's pending ops first.
bool ServerCore::Queue(int id, Client& client, LineOp op) {
  if (client.pending.size() >= limits_.max_pending_ops) return false;
  client.pending.push_back(std::move(op));
  LineState& line = states_[client.allocation->line];
  if (line.holder != id && std::find(line.waiting.begin(), line.waiting.end(), id) ==
                               line.waiting.end()) {
    line.waiting.push_back(id);
  }
  return true;
}

int64_t ServerCore::LeaseMs(size_t index) const {
  // Never shorter than twenty characters on the line.
  const int64_t chars_ms = ByteTimeMicros(lines_[index].baud) * 20 / 1000;
  return std::max(limits_.lease_ms, chars_ms);
}

void ServerCore::Tick(int64_t now_ms) {
  for (size_t i = 0; i < lines_.size(); ++i) TickLine(i, now_ms);
}

void ServerCore::StartOp(size_t index, Client& client, int64_t now_ms) {
  LineState& line = states_[index];
  SerialDevice& device = *lines_[index].device;
  // The op is removed before it runs, so it is never repeated.
  LineOp op = std::move(client.pending.front());
  client.pending.pop_front();
  line.last_activity_ms = now_ms;
  if (!op.function) {
    // Raw bytes go out at once, with no BREAK and no step to wait for.
    device.Write(op.bytes.data(), op.bytes.size());
    return;
  }
  // The same steps as the program's own engine: BREAK, a pause, then the frame.
  const auto frame = BuildRequest(client.allocation->station, client.allocation->device, op.code);
  // The frame is kept in the line state because it is only written after the BREAK steps.
  line.frame.assign(frame.begin(), frame.end());
  device.PurgeOut();
  device.SetBreak(true);
  line.step = Step::kBreakOn;
  line.step_due_ms = now_ms + BreakTickMs(lines_[index].baud);
}

// Works in a fixed order: read the line, finish a BREAK step if one is due, serve the holder, then
// hand the line to the next waiting client.
void ServerCore::TickLine(size_t index, int64_t now_ms) {
  LineState& line = states_[index];
  SerialDevice& device = *lines_[index].device;
  const int baud_pause = BreakTickMs(lines_[index].baud);

  // Line bytes belong to the holder; with no holder they are noise.
  uint8_t buffer[512];
  while (true) {
    const size_t n = device.Read(buffer, sizeof buffer);
    if (n == 0) break;
    // Any incoming byte counts as activity, so a talking line keeps its holder past the lease.
    line.last_activity_ms = now_ms;
    if (!line.holder) continue;
    auto& received = clients_.at(*line.holder).received;
    // room is zero once the buffer is full, and the rest is dropped: with a limit of 65536 and
    // 65500 held, only 36 of 512 bytes are kept.
    const size_t room = limits_.max_received - std::min(limits_.max_received, received.size());
    received.insert(received.end(), buffer, buffer + std::min(n, room));
  }

  // While a function code is being framed, nothing else starts and the lease is not checked.
  if (line.step != Step::kNone) {
    if (now_ms < line.step_due_ms) return;
    if (line.step == Step::kBreakOn) {
      device.SetBreak(false);
      line.step = Step::kBreakOff;
      line.step_due_ms = now_ms + baud_pause;
      return;
    }
    // Bytes that came in during the BREAK are discarded so the holder sees only what follows the
    // frame.
    device.PurgeIn();
    device.Write(line.frame.data(), line.frame.size());
    line.step = Step::kNone;
    line.last_activity_ms = now_ms;
    return;
  }

  if (line.holder) {
    Client& holder = clients_.at(*line.holder);
    // A holder with more work keeps the line however long it has held it.
    if (!holder.pending.empty()) {
      StartOp(index, holder, now_ms);
      return;
    }
    if (now_ms - line.last_activity_ms < LeaseMs(index)) return;
    line.holder.reset();
  }
  // Waiting clients that have gone or have nothing pending are dropped from the queue and skipped.
  while (!line.waiting.empty()) {
    const int next = line.waiting.front();
    line.waiting.pop_front();
    auto it = clients_.find(next);
    if (it == clients_.end() || it->second.pending.empty()) continue;
    line.holder = next;
    StartOp(index, it->second, now_ms);
    return;
  }
}

}  // namespace kestron::tarvek
