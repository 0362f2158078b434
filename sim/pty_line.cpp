#include "sim/pty_line.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "link/baud.h"

namespace kestron::sim {
namespace {

// A pause this long since the program's previous byte stands for the BREAK
// a pseudo-terminal cannot carry: the relay starts a new frame.
constexpr int64_t kFrameGapUs = 20000;
// How often Serve looks at keep_running while nothing happens.
constexpr int64_t kIdlePollUs = 10000;
// Bytes from the program waiting while an answer goes out; more is dropped,
// as a relay's receiver would overrun.
constexpr size_t kMaxPendingBytes = 65536;
// How long a write waits for room before the bytes are dropped (nobody reads).
constexpr int kWriteRoomWaitMs = 100;

int64_t NowMicros() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t{ts.tv_sec} * 1000000 + ts.tv_nsec / 1000;
}

timespec ToTimespec(int64_t micros) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(micros / 1000000);
  ts.tv_nsec = static_cast<long>((micros % 1000000) * 1000);
  return ts;
}

// Absolute deadlines keep a paced answer from drifting.
void SleepUntil(int64_t deadline_us) {
  const timespec ts = ToTimespec(deadline_us);
  while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

uint32_t BaudOfSpeed(speed_t speed) {
  switch (speed) {
    case B150:
      return 150;
    case B300:
      return 300;
    case B600:
      return 600;
    case B1200:
      return 1200;
    case B2400:
      return 2400;
    case B4800:
      return 4800;
    case B9600:
      return 9600;
    case B19200:
      return 19200;
    case B38400:
      return 38400;
    default:
      return 0;
  }
}

std::string ErrnoText(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

}  // namespace

PtyRelayLine::~PtyRelayLine() {
  Close();
}

bool PtyRelayLine::Open(std::string* error) {
  if (master_ >= 0) {
    SetError(error, "the line is already open");
    return false;
  }
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0) {
    SetError(error, ErrnoText("posix_openpt"));
    return false;
  }
  char name[256];
  if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0 ||
      ::ptsname_r(master_, name, sizeof name) != 0) {
    SetError(error, ErrnoText("preparing the pseudo-terminal"));
    Close();
    return false;
  }
  slave_path_ = name;

  // On Linux the master's attributes are the slave's: this makes the
  // program's end raw until it sets its own mode, so nothing written to it
  // is echoed back or translated.
  termios tio{};
  if (::tcgetattr(master_, &tio) != 0) {
    SetError(error, ErrnoText("tcgetattr"));
    Close();
    return false;
  }
  ::cfmakeraw(&tio);
  tio.c_cflag |= CS8 | CREAD | CLOCAL;
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  const int flags = ::fcntl(master_, F_GETFL);
  if (::tcsetattr(master_, TCSANOW, &tio) != 0 || flags < 0 ||
      ::fcntl(master_, F_SETFL, flags | O_NONBLOCK) != 0) {
    SetError(error, ErrnoText("setting up the pseudo-terminal"));
    Close();
    return false;
  }

  // Without a slave open, the master reads EIO whenever the program has
  // closed its end; this one keeps the line up between runs.
  kept_slave_ = ::open(slave_path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (kept_slave_ < 0) {
    SetError(error, ErrnoText(slave_path_.c_str()));
    Close();
    return false;
  }
  pending_.clear();
  last_rx_us_ = -1;
  return true;
}

bool PtyRelayLine::MakeLink(const std::string& link_path, std::string* error) {
  if (master_ < 0) {
    SetError(error, "the line is not open");
    return false;
  }
  if (link_path.empty()) {
    SetError(error, "empty link path");
    return false;
  }
  struct stat st {};
  if (::lstat(link_path.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode)) {
      SetError(error, link_path + " exists and is not a symlink");
      return false;
    }
  } else if (errno != ENOENT) {
    SetError(error, ErrnoText(link_path.c_str()));
    return false;
  }
  RemoveLink();

  // Make the link under a temporary name and move it into place, so an old
  // link is replaced in one step.
  const size_t slash = slave_path_.rfind('/');
  const std::string temp = link_path + ".new-" + std::to_string(::getpid()) + "-" +
                           slave_path_.substr(slash == std::string::npos ? 0 : slash + 1);
  ::unlink(temp.c_str());
  if (::symlink(slave_path_.c_str(), temp.c_str()) != 0) {
    SetError(error, ErrnoText(link_path.c_str()));
    return false;
  }
  if (::rename(temp.c_str(), link_path.c_str()) != 0) {
    SetError(error, ErrnoText(link_path.c_str()));
    ::unlink(temp.c_str());
    return false;
  }
  link_path_ = link_path;
  return true;
}

void PtyRelayLine::RemoveLink() {
  if (link_path_.empty()) return;
  // Only if it is still ours: another line may have taken the name since.
  char target[4096];
  const ssize_t n = ::readlink(link_path_.c_str(), target, sizeof target);
  if (n > 0 && static_cast<size_t>(n) < sizeof target &&
      slave_path_ == std::string(target, static_cast<size_t>(n))) {
    ::unlink(link_path_.c_str());
  }
  link_path_.clear();
}

void PtyRelayLine::Close() {
  if (master_ >= 0) ::close(master_);
  if (kept_slave_ >= 0) ::close(kept_slave_);
  master_ = -1;
  kept_slave_ = -1;
  RemoveLink();
  pending_.clear();
}

uint32_t PtyRelayLine::LineBaud() const {
  termios tio{};
  if (master_ < 0 || ::tcgetattr(master_, &tio) != 0) return 0;
  return BaudOfSpeed(::cfgetospeed(&tio));
}

PtyRelayLine::Poll PtyRelayLine::ReadSome(int64_t timeout_us) {
  pollfd watch{master_, POLLIN, 0};
  const timespec timeout = ToTimespec(std::max<int64_t>(timeout_us, 0));
  const int ready = ::ppoll(&watch, 1, &timeout, nullptr);
  if (ready < 0) return errno == EINTR ? Poll::kIdle : Poll::kDead;
  if (ready == 0) return Poll::kIdle;
  if ((watch.revents & POLLIN) == 0) return Poll::kDead;  // hang-up or error

  uint8_t buffer[4096];
  while (true) {
    const ssize_t got = ::read(master_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Poll::kIdle;
    if (got <= 0) return Poll::kDead;  // EIO: the terminal is gone
    const size_t count = std::min(static_cast<size_t>(got), sizeof buffer);
    size_t queued = 0;
    for (const Chunk& chunk : pending_) queued += chunk.bytes.size();
    if (queued + count <= kMaxPendingBytes) {
      pending_.push_back(Chunk{NowMicros(), LineBaud(), {buffer, buffer + count}});
    }
    return Poll::kRead;
  }
}

bool PtyRelayLine::WriteNow(const uint8_t* data, size_t count) {
  size_t done = 0;
  while (done < count) {
    const ssize_t put = ::write(master_, data + done, count - done);
    if (put > 0) {
      done += std::min(static_cast<size_t>(put), count - done);
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The program's input is full; if no room comes, the bytes are lost
      // as on a wire nobody listens to.
      pollfd watch{master_, POLLOUT, 0};
      const int ready = ::poll(&watch, 1, kWriteRoomWaitMs);
      if (ready < 0 && errno == EINTR) continue;
      if (ready > 0 && (watch.revents & POLLOUT) != 0) continue;
      if (ready == 0) return true;
      return false;
    }
    return false;  // EIO: the terminal is gone
  }
  return true;
}

ServeEnd PtyRelayLine::Serve(const std::function<bool()>& keep_running) {
  while (true) {
    if (master_ < 0) return ServeEnd::kLineLost;
    if (!keep_running()) return ServeEnd::kStopped;
    if (pending_.empty()) {
      if (ReadSome(kIdlePollUs) == Poll::kDead) return ServeEnd::kLineLost;
      continue;
    }
    const Chunk chunk = std::move(pending_.front());
    pending_.pop_front();
    if (const std::optional<ServeEnd> end = Handle(chunk, keep_running)) return *end;
  }
}

std::optional<ServeEnd> PtyRelayLine::Handle(const Chunk& chunk,
                                             const std::function<bool()>& keep_running) {
  const int64_t byte_us = ByteTimeMicros(chunk.baud);
  const int64_t request_end = chunk.at_us + byte_us * static_cast<int64_t>(chunk.bytes.size());
  SimBus* bus = &bus_;
  const std::vector<uint8_t>* bytes = &chunk.bytes;
  FrontOutput front_out;
  if (front != nullptr) {
    front_out = front->Take(chunk.bytes);
    if (!front_out.reply.empty()) {
      const int64_t start = std::max(request_end, NowMicros()) + front_out.delay_us;
      if (const std::optional<ServeEnd> end =
              SendPaced(front_out.reply, front_out.reply.size(), start, byte_us, 0, keep_running)) {
        return end;
      }
    }
    bus = front_out.bus;
    bytes = &front_out.pass;
    if (bus == nullptr || bytes->empty()) return std::nullopt;
  }
  if (last_rx_us_ >= 0 && chunk.at_us - last_rx_us_ > kFrameGapUs) bus->Gap();
  last_rx_us_ = chunk.at_us;

  const SimOutput out = bus->Receive(*bytes, chunk.baud);
  if (!out.echo.empty() && !WriteNow(out.echo.data(), out.echo.size())) {
    return ServeEnd::kLineLost;
  }
  if (out.reply.empty()) return std::nullopt;

  // The relay answers once the request has crossed the wire and it has
  // turned round; a request that waited behind another answer is late anyway.
  const int64_t start = std::max(request_end + turnaround_us, NowMicros());
  const size_t count = out.hang_up ? out.reply.size() / 2 : out.reply.size();
  const int64_t gap_us = std::max<int64_t>(out.gap_us, 0);
  if (const std::optional<ServeEnd> end =
          SendPaced(out.reply, count, start + byte_us, byte_us, gap_us, keep_running)) {
    return end;
  }
  if (!out.hang_up) return std::nullopt;

  // The last byte sent still has to leave before the port disappears.
  SleepUntil(NowMicros() + byte_us);
  Close();
  return ServeEnd::kHungUp;
}

std::optional<ServeEnd> PtyRelayLine::SendPaced(const std::vector<uint8_t>& bytes, size_t count,
                                                int64_t first_us, int64_t step_us, int64_t gap_us,
                                                const std::function<bool()>& keep_running) {
  count = std::min(count, bytes.size());
  for (size_t i = 0; i < count; ++i) {
    const int64_t deadline = first_us + static_cast<int64_t>(i) * (step_us + gap_us);
    // Keep listening to the program until the byte is due.
    while (true) {
      if (!keep_running()) return ServeEnd::kStopped;
      const int64_t left = deadline - NowMicros();
      if (left <= 0) break;
      const int64_t wait = std::min(left, kIdlePollUs);
      const Poll polled = ReadSome(wait);
      if (polled == Poll::kDead) return ServeEnd::kLineLost;
      if (polled == Poll::kIdle && wait == left) break;
    }
    SleepUntil(deadline);  // the poll may wake a little early
    if (!WriteNow(&bytes[i], 1)) return ServeEnd::kLineLost;
  }
  return std::nullopt;
}

}  // namespace kestron::sim
