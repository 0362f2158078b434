/*
 * Tests the pseudo-terminal line that serves a simulated bus. The tests open its slave end as the
 * program would, as a raw non-blocking serial port. ServedLine runs Serve on its own thread until
 * a stop flag is set and records how Serve ended. SendRequest and Listen stand in for the program:
 * they pause as after a BREAK, write a request, then poll and read the answer with a timestamp per
 * byte. The checks cover the speed the line reads, answers only at the relay's speed and paced at
 * the line rate, framing by pause, loop echo, queued requests, reopening, hang-up, and the
 * lifetime of the symlink to the slave.
 */
#include "sim/pty_line.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "link/baud.h"
#include "support/temp_dir.h"

namespace kestron::sim {
namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

// Longer than the 20 ms that separate frames, as the program's pause after a BREAK.
constexpr milliseconds kBreakPause{40};
// Upper bound on every wait in Listen and Ended, even while bytes keep trickling in.
constexpr milliseconds kPatience{3000};

// A relay on station 1 with the given device code and speed.
SimRelayConfig Relay(uint8_t device, uint32_t baud) {
  SimRelayConfig relay;
  relay.station = 1;
  relay.device = device;
  relay.name = "FEEDER " + std::to_string(device);
  relay.type_name = "KFP11";
  relay.baud = baud;
  return relay;
}

// Device, station, function 4 and a checksum that makes the four sum to 0.
Bytes IdentificationRequest(const SimRelayConfig& relay) {
  // For example, device 2 on station 1 gives a sum of 7 and a checksum of 0xF9, and 2 + 1 + 4 +
  // 249 = 256 wraps to 0.
  const uint8_t sum = static_cast<uint8_t>(relay.device + relay.station + 4);
  return {relay.device, relay.station, 4, static_cast<uint8_t>(0x100 - sum)};
}

// Only the two speeds the tests use are mapped; any other fails the test and gives B0.
speed_t SpeedOf(uint32_t baud) {
  switch (baud) {
    case 2400:
      return B2400;
    case 9600:
      return B9600;
    default:
      ADD_FAILURE() << "no speed constant for " << baud;
      return B0;
  }
}

// Owns one descriptor and closes it on destruction; copying is deleted so that it is closed only
// once.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// The program's end of the line: the slave opened as a serial port, raw 8N2.
int OpenProgramEnd(const std::string& path, speed_t speed) {
  // O_NONBLOCK lets reads return at once, and O_NOCTTY keeps the terminal from becoming the test's
  // controlling terminal.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return -1;
  termios tio{};
  if (::tcgetattr(fd, &tio) != 0) {
    ::close(fd);
    return -1;
  }
  ::cfmakeraw(&tio);
  // Eight data bits and two stop bits, modem lines ignored, receiver enabled.
  tio.c_cflag |= CS8 | CSTOPB | CLOCAL | CREAD;
  // With VMIN and VTIME both 0, a read returns whatever is waiting, or 0 bytes, without blocking;
  // this is why Listen polls.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  if (::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0 ||
      ::tcsetattr(fd, TCSANOW, &tio) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Pauses as after a BREAK, drops old input and sends the request in one write.
Clock::time_point SendRequest(int fd, const Bytes& request) {
  std::this_thread::sleep_for(kBreakPause);
  ::tcflush(fd, TCIFLUSH);
  // Taken before the write, so the timing checks measure from the moment the request was sent.
  const Clock::time_point sent = Clock::now();
  EXPECT_EQ(::write(fd, request.data(), request.size()), static_cast<ssize_t>(request.size()));
  return sent;
}

struct Heard {
  Bytes bytes;
  std::vector<Clock::time_point> at;  // when each byte was read
  bool closed = false;                // the terminal hung up
};

// Reads until want bytes came, the line was silent for `silence` or closed.
Heard Listen(int fd, size_t want, milliseconds silence) {
  Heard heard;
  const Clock::time_point give_up = Clock::now() + kPatience;
  Clock::time_point last = Clock::now();
  while (heard.bytes.size() < want) {
    const Clock::time_point now = Clock::now();
    // Silence is counted from the last byte read or, before any byte, from the start.
    if (now - last > silence || now > give_up) break;
    pollfd watch{fd, POLLIN, 0};
    ::poll(&watch, 1, 1);
    uint8_t chunk[256];
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got > 0) {
      last = Clock::now();
      heard.bytes.insert(heard.bytes.end(), chunk, chunk + got);
      // Every byte of one read gets the same timestamp, the moment that read returned.
      heard.at.insert(heard.at.end(), static_cast<size_t>(got), last);
    } else if ((got < 0 && errno == EIO) || (watch.revents & (POLLHUP | POLLERR)) != 0) {
      // A raw terminal also reads 0 when nothing waits: only the hang-up counts.
      heard.closed = true;
      break;
    }
  }
  return heard;
}

// A line served on its own thread, stopped when it goes out of scope.
class ServedLine {
 public:
  ~ServedLine() { Stop(); }

  // Configure bus before this.
  void Start() {
    std::string error;
    ASSERT_TRUE(line.Open(&error)) << error;
    server_ = std::thread([this] {
      // Serve keeps running while its predicate sees no stop request; its end reason is stored
      // before done_ is set, so Ended reads a finished value.
      end_ = line.Serve([this] { return !stop_.load(); });
      done_ = true;
    });
  }
  // Safe to call twice, since join runs only while the thread is joinable; the destructor calls it
  // so the thread never outlives the line.
  void Stop() {
    stop_ = true;
    if (server_.joinable()) server_.join();
  }
  // How Serve ended, if it did within the patience.
  std::optional<ServeEnd> Ended() const {
    // Polls done_ every millisecond for up to kPatience; nullopt means Serve was still running.
    const Clock::time_point give_up = Clock::now() + kPatience;
    while (!done_ && Clock::now() < give_up) std::this_thread::sleep_for(milliseconds(1));
    if (!done_) return std::nullopt;
    return end_.load();
  }

  SimBus bus;
  // Declared after bus, so the bus is built before the line that refers to it and destroyed after
  // it.
  PtyRelayLine line{bus};

 private:
  std::atomic<bool> stop_{false};
  std::atomic<bool> done_{false};
  std::atomic<ServeEnd> end_{ServeEnd::kStopped};
  std::thread server_;
};

// The line reads the program's speed through the master; on Linux the
// master reports the slave's settings.
TEST(PtyRelayLine, LineBaudIsTheSpeedTheProgramSet) {
  SimBus bus;
  PtyRelayLine line(bus);
  std::string error;
  ASSERT_TRUE(line.Open(&error)) << error;
  // The slave is opened here so that the terminal settings set below exist for LineBaud to read.
  const Fd program(::open(line.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK));
  ASSERT_GE(program.get(), 0);

  struct Case {
    speed_t speed;
    uint32_t baud;
  };
  // Speeds outside the list from 150 to 38400 are expected to read as 0.
  const Case cases[] = {{B150, 150},     {B300, 300},   {B600, 600},   {B1200, 1200},
                        {B2400, 2400},   {B4800, 4800}, {B9600, 9600}, {B19200, 19200},
                        {B38400, 38400}, {B57600, 0},   {B110, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    termios tio{};
    ASSERT_EQ(::tcgetattr(program.get(), &tio), 0);
    ASSERT_EQ(::cfsetispeed(&tio, c.speed), 0);
    ASSERT_EQ(::cfsetospeed(&tio, c.speed), 0);
    ASSERT_EQ(::tcsetattr(program.get(), TCSANOW, &tio), 0);
    EXPECT_EQ(line.LineBaud(), c.baud);
  }
}

TEST(PtyRelayLine, IdentificationIsAnsweredOnlyAtTheRelaysSpeed) {
  struct Case {
    uint32_t relay_baud;
    uint32_t line_baud;
    bool answered;
  };
  // A relay at 9600 must stay silent toward a line set to 2400.
  const Case cases[] = {{9600, 9600, true}, {9600, 2400, false}, {2400, 2400, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "relay " << c.relay_baud << ", line " << c.line_baud);
    ServedLine served;
    const SimRelayConfig relay = Relay(2, c.relay_baud);
    served.bus.AddRelay(relay);
    served.Start();
    const Fd program(OpenProgramEnd(served.line.SlavePath(), SpeedOf(c.line_baud)));
    ASSERT_GE(program.get(), 0);

    const Clock::time_point sent = SendRequest(program.get(), IdentificationRequest(relay));
    // Waits for the 55 bytes of an identification answer, or 150 ms of silence.
    const Heard heard = Listen(program.get(), 55, milliseconds(150));
    if (!c.answered) {
      EXPECT_TRUE(heard.bytes.empty());
      continue;
    }
    ASSERT_EQ(heard.bytes, IdentificationAnswerOf(relay));
    // The bytes come at the line rate, not in one burst.
    const microseconds byte_time(ByteTimeMicros(c.line_baud));
    // The last byte cannot arrive before 55 byte times after sending.
    EXPECT_GE(heard.at.back() - sent, 55 * byte_time);
    // The answer must be spread over at least 90 % of the 54 byte times between its first and last
    // byte.
    EXPECT_GE(heard.at.back() - heard.at.front(), 54 * byte_time * 9 / 10);
    // The upper bound allows twice the 59 byte times of request plus answer, and 50 ms more.
    EXPECT_LE(heard.at.back() - sent, 2 * 59 * byte_time + milliseconds(50));
  }
}

// Without the pause a pseudo-terminal uses for a BREAK, stray bytes before a
// request put it out of step and it goes unanswered.
TEST(PtyRelayLine, PauseBeforeARequestStartsANewFrame) {
  struct Case {
    milliseconds pause;
    bool answered;
  };
  // Without a pause the stray bytes and the request run together and get no answer; after
  // kBreakPause the request stands alone.
  const Case cases[] = {{milliseconds(0), false}, {kBreakPause, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pause.count());
    ServedLine served;
    const SimRelayConfig relay = Relay(3, 9600);
    served.bus.AddRelay(relay);
    served.Start();
    const Fd program(OpenProgramEnd(served.line.SlavePath(), B9600));
    ASSERT_GE(program.get(), 0);

    const Bytes noise = {0x10, 0x20};
    ASSERT_EQ(::write(program.get(), noise.data(), noise.size()), 2);
    std::this_thread::sleep_for(c.pause);
    const Bytes request = IdentificationRequest(relay);
    ASSERT_EQ(::write(program.get(), request.data(), request.size()), 4);
    const Heard heard = Listen(program.get(), 55, milliseconds(150));
    EXPECT_EQ(heard.bytes, c.answered ? IdentificationAnswerOf(relay) : Bytes{});
  }
}

TEST(PtyRelayLine, LoopEchoComesBeforeTheAnswer) {
  ServedLine served;
  const SimRelayConfig relay = Relay(4, 9600);
  served.bus.AddRelay(relay);
  // With loop echo the program hears its own 4-byte request before the 55-byte answer, so Listen
  // waits for 59 bytes.
  served.bus.loop_echo = true;
  served.Start();
  const Fd program(OpenProgramEnd(served.line.SlavePath(), B9600));
  ASSERT_GE(program.get(), 0);

  const Bytes request = IdentificationRequest(relay);
  SendRequest(program.get(), request);
  const Heard heard = Listen(program.get(), 59, milliseconds(150));
  Bytes expected = request;
  const Bytes answer = IdentificationAnswerOf(relay);
  expected.insert(expected.end(), answer.begin(), answer.end());
  EXPECT_EQ(heard.bytes, expected);
}

// A request sent while an answer is still going out is answered after it.
TEST(PtyRelayLine, RequestDuringAnAnswerIsNotLost) {
  ServedLine served;
  const SimRelayConfig first = Relay(1, 9600);
  const SimRelayConfig second = Relay(2, 9600);
  served.bus.AddRelay(first);
  served.bus.AddRelay(second);
  served.bus.faults.slow_gap_ms = 2;  // the first answer takes about 170 ms
  served.Start();
  const Fd program(OpenProgramEnd(served.line.SlavePath(), B9600));
  ASSERT_GE(program.get(), 0);

  SendRequest(program.get(), IdentificationRequest(first));
  // Sent without purging, so the first answer's early bytes stay to be read.
  std::this_thread::sleep_for(kBreakPause);
  const Bytes request = IdentificationRequest(second);
  ASSERT_EQ(::write(program.get(), request.data(), request.size()), 4);
  // Two 55-byte answers make 110 bytes; the longer silence allows for the slowed first answer.
  const Heard heard = Listen(program.get(), 110, milliseconds(300));
  Bytes expected = IdentificationAnswerOf(first);
  const Bytes answer = IdentificationAnswerOf(second);
  expected.insert(expected.end(), answer.begin(), answer.end());
  EXPECT_EQ(heard.bytes, expected);
}

// The program closes the port between runs; the line must still answer the next one.
TEST(PtyRelayLine, AnswersAgainAfterTheProgramReopens) {
  ServedLine served;
  const SimRelayConfig relay = Relay(5, 9600);
  served.bus.AddRelay(relay);
  served.Start();
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    {
      // The inner scope closes the port before the pause, so each run opens it anew.
      const Fd program(OpenProgramEnd(served.line.SlavePath(), B9600));
      ASSERT_GE(program.get(), 0);
      SendRequest(program.get(), IdentificationRequest(relay));
      EXPECT_EQ(Listen(program.get(), 55, milliseconds(150)).bytes, IdentificationAnswerOf(relay));
    }
    std::this_thread::sleep_for(milliseconds(50));  // the port stays closed a while
  }
}

class PtyRelayLineLink : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.Made());
    // Only the path is chosen here; the link itself is not yet made.
    link_ = dir_ / "relay-line";
  }

  // lstat does not follow links, so a dangling symlink still counts as existing.
  bool Exists(const std::filesystem::path& path) const {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
  }

  testing::TempDir temp_{"pty_line"};
  // Binds to temp_'s path; temp_ is declared first, so it exists before this reference is taken.
  const std::filesystem::path& dir_ = temp_.Path();
  std::filesystem::path link_;
};

TEST_F(PtyRelayLineLink, HangUpClosesTheLineAndRemovesTheLink) {
  ServedLine served;
  const SimRelayConfig relay = Relay(6, 9600);
  served.bus.AddRelay(relay);
  served.bus.faults.hang_up = true;
  served.Start();
  ASSERT_TRUE(served.line.MakeLink(link_));
  // Opened through the link, so the link has to lead to the slave.
  const Fd program(OpenProgramEnd(link_, B9600));
  ASSERT_GE(program.get(), 0);

  SendRequest(program.get(), IdentificationRequest(relay));
  // Asks for more bytes than an answer holds, so Listen ends on the hang-up or on silence, not on
  // the count.
  const Heard heard = Listen(program.get(), 100, milliseconds(500));
  EXPECT_TRUE(heard.closed);
  const Bytes answer = IdentificationAnswerOf(relay);
  EXPECT_FALSE(heard.bytes.empty());
  // The hang-up cuts the answer off within its first half, and what did arrive is a prefix of the
  // true answer.
  ASSERT_LE(heard.bytes.size(), answer.size() / 2);
  EXPECT_TRUE(std::equal(heard.bytes.begin(), heard.bytes.end(), answer.begin()));
  EXPECT_EQ(served.Ended(), ServeEnd::kHungUp);
  EXPECT_FALSE(Exists(link_));
}

TEST_F(PtyRelayLineLink, LinkReplacesOnlyASymlinkAndGoesWithTheLine) {
  enum class Before { kNothing, kStaleLink, kFile, kDirectory };
  struct Case {
    Before before;
    bool made;
  };
  // A missing path or a stale symlink may be taken over; a regular file or a directory at that
  // path is refused with an error and left in place.
  const Case cases[] = {{Before::kNothing, true},
                        {Before::kStaleLink, true},
                        {Before::kFile, false},
                        {Before::kDirectory, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.before));
    // Clears whatever the previous case left at the path.
    std::filesystem::remove_all(link_);
    switch (c.before) {
      case Before::kNothing:
        break;
      case Before::kStaleLink:
        std::filesystem::create_symlink("/dev/pts/no-such-terminal", link_);
        break;
      case Before::kFile:
        std::ofstream(link_) << "keep me";
        break;
      case Before::kDirectory:
        std::filesystem::create_directory(link_);
        break;
    }
    {
      SimBus bus;
      PtyRelayLine line(bus);
      std::string error;
      ASSERT_TRUE(line.Open(&error)) << error;
      EXPECT_EQ(line.MakeLink(link_, &error), c.made);
      if (!c.made) {
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(std::filesystem::is_symlink(link_));
        // A refused case skips the check below, because its file or directory stays until the next
        // remove_all.
        continue;
      }
      ASSERT_TRUE(std::filesystem::is_symlink(link_));
      EXPECT_EQ(std::filesystem::read_symlink(link_), line.SlavePath());
    }
    EXPECT_FALSE(Exists(link_)) << "the link outlived its line";
  }
  // Nothing else was left in the directory.
  std::filesystem::remove_all(link_);
  // Once the path is cleared, the directory must be empty, so no line left anything else behind.
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

// Another line that took the name over keeps its link.
TEST_F(PtyRelayLineLink, LinkTakenOverIsLeftAlone) {
  SimBus bus;
  PtyRelayLine new_line(bus);
  // A null error pointer is accepted.
  ASSERT_TRUE(new_line.Open(nullptr));
  {
    PtyRelayLine old_line(bus);
    ASSERT_TRUE(old_line.Open(nullptr));
    ASSERT_TRUE(old_line.MakeLink(link_));
    // The new line replaces the old line's link, so destroying the old line must leave the link to
    // the new slave in place.
    ASSERT_TRUE(new_line.MakeLink(link_));
  }
  ASSERT_TRUE(std::filesystem::is_symlink(link_));
  EXPECT_EQ(std::filesystem::read_symlink(link_), new_line.SlavePath());
}

}  // namespace
}  // namespace kestron::sim
