#include "link/posix_serial.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <limits>
#include <optional>

namespace kestron {
namespace {

std::optional<speed_t> SpeedConstant(uint32_t baud) {
  switch (baud) {
    case 150:
      return B150;
    case 300:
      return B300;
    case 600:
      return B600;
    case 1200:
      return B1200;
    case 2400:
      return B2400;
    case 4800:
      return B4800;
    case 9600:
      return B9600;
    case 19200:
      return B19200;
    case 38400:
      return B38400;
    default:
      return std::nullopt;
  }
}

// timeout_ms * count + timeout_ms, saturating instead of wrapping.
uint64_t WriteBudgetMs(int timeout_ms, size_t count) {
  const uint64_t per_byte = static_cast<uint64_t>(std::max(timeout_ms, 0));
  const uint64_t max = std::numeric_limits<uint64_t>::max();
  if (per_byte != 0 && count > (max - per_byte) / per_byte) return max;
  return per_byte * count + per_byte;
}

constexpr size_t kMaxChunk = static_cast<size_t>(SSIZE_MAX);

// Errors a terminal gives once its device is gone: a hung-up or unplugged
// tty (EIO), a pseudo-terminal whose other end closed (EIO), a removed
// device node (ENXIO, ENODEV).
bool DeviceGone(int error) {
  return error == EIO || error == ENXIO || error == ENODEV;
}

}  // namespace

PosixSerialDevice::PosixSerialDevice(int fd) : fd_(fd) {}

PosixSerialDevice::~PosixSerialDevice() {
  // Drop exclusive mode first: a pseudo-terminal keeps the flag after close
  // while its master is open, which would refuse the next open.
  ::ioctl(fd_, TIOCNXCL);
  ::close(fd_);
}

bool PosixSerialDevice::ApplySettings(const LineSettings& settings) {
  std::optional<speed_t> speed = SpeedConstant(settings.baud);
  if (!speed) return false;

  termios tio{};
  if (::tcgetattr(fd_, &tio) != 0) return false;
  ::cfmakeraw(&tio);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  if (settings.stop_bits == TStopbits::sb15 || settings.stop_bits == TStopbits::sb20) {
    tio.c_cflag |= CSTOPB;
  }
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  tio.c_cc[VSTART] = 0x11;
  tio.c_cc[VSTOP] = 0x13;
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  if (::cfsetispeed(&tio, *speed) != 0 || ::cfsetospeed(&tio, *speed) != 0) return false;
  if (::tcsetattr(fd_, TCSANOW, &tio) != 0) return false;

  write_timeout_ms_ = std::max(settings.write_timeout_ms, 0);
  return true;
}

void PosixSerialDevice::SetBreak(bool on) {
  ::ioctl(fd_, on ? TIOCSBRK : TIOCCBRK);
}

void PosixSerialDevice::SetRts(bool on) {
  SetModemLine(TIOCM_RTS, on);
}

void PosixSerialDevice::SetDtr(bool on) {
  SetModemLine(TIOCM_DTR, on);
}

void PosixSerialDevice::SetModemLine(int line, bool on) {
  ::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &line);
}

void PosixSerialDevice::PurgeIn() {
  ::tcflush(fd_, TCIFLUSH);
}

void PosixSerialDevice::PurgeOut() {
  ::tcflush(fd_, TCOFLUSH);
}

void PosixSerialDevice::NoteError(int error) {
  if (DeviceGone(error)) lost_ = true;
}

bool PosixSerialDevice::Lost() const {
  if (lost_) return true;
  // A hang-up shows here even while nothing is written or read: an
  // unplugged adapter, or the other end of a pseudo-terminal closed.
  pollfd watch{fd_, POLLIN, 0};
  return ::poll(&watch, 1, 0) > 0 && (watch.revents & (POLLHUP | POLLNVAL)) != 0;
}

size_t PosixSerialDevice::InQueCount() {
  int waiting = 0;
  if (::ioctl(fd_, FIONREAD, &waiting) != 0) {
    NoteError(errno);
    return 0;
  }
  return waiting < 0 ? 0 : static_cast<size_t>(waiting);
}

size_t PosixSerialDevice::OutQueCount() {
  int queued = 0;
  if (::ioctl(fd_, TIOCOUTQ, &queued) != 0) {
    NoteError(errno);
    return 0;
  }
  return queued < 0 ? 0 : static_cast<size_t>(queued);
}

size_t PosixSerialDevice::Read(uint8_t* buffer, size_t count) {
  if (count == 0) return 0;
  while (true) {
    ssize_t got = ::read(fd_, buffer, std::min(count, kMaxChunk));
    if (got > 0) return static_cast<size_t>(got);
    if (got < 0 && errno == EINTR) continue;
    // Nothing waiting (EAGAIN, or 0 from a raw terminal), or the device is gone.
    if (got < 0) NoteError(errno);
    return 0;
  }
}

size_t PosixSerialDevice::Write(const uint8_t* buffer, size_t count) {
  using Clock = std::chrono::steady_clock;
  const uint64_t budget_ms = WriteBudgetMs(write_timeout_ms_, count);
  const Clock::time_point start = Clock::now();
  size_t done = 0;
  while (done < count) {
    ssize_t put = ::write(fd_, buffer + done, std::min(count - done, kMaxChunk));
    if (put > 0) {
      done += static_cast<size_t>(put);
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      NoteError(errno);  // EIO: the line is gone
      break;
    }

    // The driver is full: wait for room, but not past the total time-out.
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    const uint64_t spent_ms = static_cast<uint64_t>(std::max<int64_t>(elapsed.count(), 0));
    if (spent_ms >= budget_ms) break;
    const int wait_ms = static_cast<int>(std::min<uint64_t>(budget_ms - spent_ms, INT_MAX));
    pollfd watch{fd_, POLLOUT, 0};
    int ready = ::poll(&watch, 1, wait_ms);
    if (ready < 0 && errno != EINTR) break;
    if (ready > 0 && (watch.revents & POLLOUT) == 0) {
      if ((watch.revents & (POLLHUP | POLLNVAL)) != 0) lost_ = true;
      break;
    }
  }
  return done;
}

std::unique_ptr<SerialDevice> PosixSerialOpener::Open(const std::string& port_name) {
  const std::string path = ports_.Resolve(port_name);
  if (path.empty()) return nullptr;

  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  // flock keeps out every other opener, root included; the terminal's own
  // exclusive mode below only stops unprivileged ones.
  if (!::isatty(fd) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return nullptr;
  }
  ::ioctl(fd, TIOCEXCL);
  return std::make_unique<PosixSerialDevice>(fd);
}

PortProblem PosixSerialOpener::Diagnose(const std::string& port_name) const {
  PortProblem problem{PathOf(port_name), PortFault::Unknown};
  if (problem.path.empty()) {
    problem.fault = PortFault::NotAssigned;
    return problem;
  }
  const int fd = ::open(problem.path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    problem.fault = error == ENOENT || DeviceGone(error) ? PortFault::Missing
                    : error == EACCES || error == EPERM  ? PortFault::NoAccess
                    : error == EBUSY                     ? PortFault::Busy
                                                         : PortFault::NotSerial;
    return problem;
  }
  if (!::isatty(fd)) {
    problem.fault = PortFault::NotSerial;
  } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    problem.fault = PortFault::Busy;
  }
  ::close(fd);
  return problem;
}

}  // namespace kestron
