/*
 * Tests the POSIX serial device and its opener against a pseudo-terminal, with the test acting as
 * the far end on the master side. PtyTest makes a fresh pty for each test, opens the slave through
 * PosixSerialOpener, and moves bytes with WriteMaster and ReadMaster. OpenRaw applies 9600 baud,
 * one stop bit and a write time-out before any traffic. Descriptor counts taken from /proc/self/fd
 * check that opens, refusals and diagnoses leave nothing behind. OpenFailureTest covers missing
 * paths, plain files, directories and COM names that the PortMap does not assign.
 */
#include "link/posix_serial.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace kestron {
namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Upper bound for every polling loop here, so a broken device fails the test instead of hanging
// it.
constexpr milliseconds kPatience{5000};

// The iterator's own directory descriptor is counted as well, and equally on every call, so only
// differences between two counts are meaningful.
size_t OpenFdCount() {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}

// Polls every millisecond and returns true as soon as pred holds, even on the first try, or false
// once kPatience has passed.
template <typename Pred>
bool WaitFor(Pred pred) {
  const Clock::time_point deadline = Clock::now() + kPatience;
  while (!pred()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(milliseconds(1));
  }
  return true;
}

// A pseudo-terminal: the device under test opens the slave path, the test
// plays the relay on the master side.
class PtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // O_NOCTTY keeps the new terminal from becoming the test process's controlling terminal.
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    // grantpt and unlockpt must both succeed before the slave path from ptsname_r can be opened.
    ASSERT_EQ(::grantpt(master_), 0);
    ASSERT_EQ(::unlockpt(master_), 0);
    char name[128];
    ASSERT_EQ(::ptsname_r(master_, name, sizeof name), 0);
    slave_path_ = name;
    // A non-blocking master keeps the read after a successful poll from stalling, and keeps any
    // master-side call from hanging the test.
    ASSERT_EQ(::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK), 0);
  }
  // CloseMaster sets master_ to -1, so TearDown does nothing more after a test that has already
  // hung up the line.
  void TearDown() override { CloseMaster(); }

  void CloseMaster() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

  // Opens the slave in raw mode, ready for traffic.
  std::unique_ptr<SerialDevice> OpenRaw(int write_timeout_ms = 10) {
    std::unique_ptr<SerialDevice> device = opener_.Open(slave_path_);
    // Gives nullptr both when the open fails and when the settings are refused; in the second case
    // the opened device is destroyed on return.
    if (device && !device->ApplySettings({9600, TStopbits::sb10, write_timeout_ms})) return nullptr;
    return device;
  }

  void WriteMaster(const Bytes& bytes) const {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Reads from the master until want bytes arrived or patience ran out.
  Bytes ReadMaster(size_t want) const {
    Bytes got;
    const Clock::time_point deadline = Clock::now() + kPatience;
    // The 10 ms poll lets the deadline be checked again; a short result is returned as it is, and
    // the caller's comparison reports it.
    while (got.size() < want && Clock::now() < deadline) {
      pollfd watch{master_, POLLIN, 0};
      if (::poll(&watch, 1, 10) <= 0) continue;
      uint8_t chunk[4096];
      ssize_t n = ::read(master_, chunk, sizeof chunk);
      if (n > 0) got.insert(got.end(), chunk, chunk + n);
    }
    return got;
  }

  int master_ = -1;
  std::string slave_path_;
  PortMap ports_;
  // ports_ is declared before opener_, so it is already constructed when opener_ is built from it.
  PosixSerialOpener opener_{ports_};
};

TEST_F(PtyTest, OpensByPathAndThroughTheMap) {
  // Only COM3 is mapped: the lower-case "com3" is found through the map, while the unmapped COM4
  // is refused.
  ports_.Set(3, slave_path_);
  EXPECT_NE(opener_.Open("com3"), nullptr);
  EXPECT_NE(opener_.Open(slave_path_), nullptr);
  EXPECT_EQ(opener_.Open("COM4"), nullptr);
}

TEST_F(PtyTest, BytesPassUnchangedBothWays) {
  std::unique_ptr<SerialDevice> device = OpenRaw();
  ASSERT_NE(device, nullptr);
  // Characters a cooked line would translate, swallow or hold back.
  const Bytes awkward = {'\r', '\n', 0x11, 0x13, 0x00, 0x7f, 0xff, 0x04, 'A'};

  EXPECT_EQ(device->Write(awkward.data(), awkward.size()), awkward.size());
  EXPECT_EQ(ReadMaster(awkward.size()), awkward);
  pollfd more{master_, POLLIN, 0};
  // A 50 ms quiet master shows the device added nothing, such as a CR before the LF.
  EXPECT_EQ(::poll(&more, 1, 50), 0) << "the device sent more than it was given";

  WriteMaster(awkward);
  // Waiting until all nine bytes are queued lets a single Read return them all.
  ASSERT_TRUE(WaitFor([&] { return device->InQueCount() == awkward.size(); }));
  Bytes got(64);
  got.resize(device->Read(got.data(), got.size()));
  EXPECT_EQ(got, awkward);
}

TEST_F(PtyTest, InQueCountFollowsReadsAndPurgeInEmptiesIt) {
  std::unique_ptr<SerialDevice> device = OpenRaw();
  ASSERT_NE(device, nullptr);
  uint8_t buffer[8];
  EXPECT_EQ(device->Read(buffer, sizeof buffer), 0u);  // nothing waiting: returns at once

  WriteMaster({1, 2, 3, 4, 5});
  ASSERT_TRUE(WaitFor([&] { return device->InQueCount() == 5; }));
  EXPECT_EQ(device->Read(buffer, 2), 2u);
  EXPECT_EQ(buffer[0], 1);
  EXPECT_EQ(buffer[1], 2);
  EXPECT_EQ(device->InQueCount(), 3u);

  // Drops the three bytes still unread after the two-byte Read.
  device->PurgeIn();
  EXPECT_EQ(device->InQueCount(), 0u);
  EXPECT_EQ(device->Read(buffer, sizeof buffer), 0u);
}

TEST_F(PtyTest, SettingsReachTheTerminal) {
  // A second handle on the slave, opened first, shows what the driver holds.
  int observer = ::open(slave_path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(observer, 0);
  // The terminal starts cooked: 7 bits, parity, hardware and software flow control, CR
  // translation, canonical input and echo. This makes every flag that ApplySettings must clear set
  // beforehand.
  termios cooked{};
  ASSERT_EQ(::tcgetattr(observer, &cooked), 0);
  cooked.c_cflag = (cooked.c_cflag & ~CSIZE) | CS7 | PARENB | CRTSCTS;
  cooked.c_iflag |= IXON | IXOFF | IXANY | ICRNL;
  cooked.c_lflag |= ICANON | ECHO;
  cooked.c_cc[VMIN] = 1;
  ASSERT_EQ(::tcsetattr(observer, TCSANOW, &cooked), 0);

  std::unique_ptr<SerialDevice> device = opener_.Open(slave_path_);
  ASSERT_NE(device, nullptr);

  struct Case {
    uint32_t baud;
    TStopbits stop_bits;
    speed_t speed;
    bool two_stop_bits;
  };
  // Stop bits alternate so a setting left over from the row before shows.
  const Case cases[] = {
      {150, TStopbits::sb20, B150, true},     {300, TStopbits::sb10, B300, false},
      {600, TStopbits::sb15, B600, true},     {1200, TStopbits::sb10, B1200, false},
      {2400, TStopbits::sb20, B2400, true},   {4800, TStopbits::sb10, B4800, false},
      {9600, TStopbits::sb15, B9600, true},   {19200, TStopbits::sb10, B19200, false},
      {38400, TStopbits::sb20, B38400, true},
  };
  // Each row expects raw 8-bit mode with no parity, flow control or translation, VMIN and VTIME 0
  // so reads return at once, and the speed in both directions. Both sb15 and sb20 set CSTOPB.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.baud);
    ASSERT_TRUE(device->ApplySettings({c.baud, c.stop_bits, 10}));
    termios seen{};
    ASSERT_EQ(::tcgetattr(observer, &seen), 0);
    EXPECT_EQ(::cfgetispeed(&seen), c.speed);
    EXPECT_EQ(::cfgetospeed(&seen), c.speed);
    EXPECT_EQ(seen.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ((seen.c_cflag & CSTOPB) != 0, c.two_stop_bits);
    EXPECT_EQ(seen.c_cflag & (PARENB | CRTSCTS), 0u);
    EXPECT_EQ(seen.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
    EXPECT_EQ(seen.c_iflag & (IXON | IXOFF | IXANY | ICRNL), 0u);
    EXPECT_EQ(seen.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(seen.c_oflag & OPOST, 0u);
    EXPECT_EQ(seen.c_cc[VMIN], 0);
    EXPECT_EQ(seen.c_cc[VTIME], 0);
    EXPECT_EQ(seen.c_cc[VSTART], 0x11);
    EXPECT_EQ(seen.c_cc[VSTOP], 0x13);
  }

  // A speed outside the supported list is refused and changes nothing.
  for (uint32_t baud : {0u, 110u, 57600u, 115200u}) {
    SCOPED_TRACE(baud);
    EXPECT_FALSE(device->ApplySettings({baud, TStopbits::sb10, 10}));
    termios seen{};
    ASSERT_EQ(::tcgetattr(observer, &seen), 0);
    // The last accepted row left 38400 baud with two stop bits, so each refused call must leave
    // both in place.
    EXPECT_EQ(::cfgetospeed(&seen), static_cast<speed_t>(B38400));
    EXPECT_NE(seen.c_cflag & CSTOPB, 0u);
  }
  // The device is released before the observer handle is closed.
  device.reset();
  ::close(observer);
}

TEST_F(PtyTest, LineControlOnPseudoTerminalIsHarmless) {
  std::unique_ptr<SerialDevice> device = OpenRaw();
  ASSERT_NE(device, nullptr);
  // A pty has no modem lines, so only the absence of errors and the unharmed traffic afterwards
  // are checked.
  for (bool on : {true, false}) {
    device->SetBreak(on);
    device->SetRts(on);
    device->SetDtr(on);
  }
  device->PurgeOut();
  EXPECT_EQ(device->OutQueCount(), 0u);

  const Bytes ping = {'p', 'i', 'n', 'g'};
  EXPECT_EQ(device->Write(ping.data(), ping.size()), ping.size());
  EXPECT_EQ(ReadMaster(ping.size()), ping);
}

TEST_F(PtyTest, DeviceIsExclusiveUntilClosed) {
  const size_t fds_before = OpenFdCount();
  // The first open adds exactly one descriptor, and a second open of the same path is then
  // refused.
  std::unique_ptr<SerialDevice> first = opener_.Open(slave_path_);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(OpenFdCount(), fds_before + 1);

  EXPECT_EQ(opener_.Open(slave_path_), nullptr);
  EXPECT_EQ(OpenFdCount(), fds_before + 1);  // the refused attempt left nothing open

  // Diagnose names the busy path without opening anything that stays open.
  const PortProblem busy = opener_.Diagnose(slave_path_);
  EXPECT_EQ(busy.fault, PortFault::Busy);
  EXPECT_EQ(busy.path, slave_path_);
  EXPECT_EQ(OpenFdCount(), fds_before + 1);  // looking left nothing open either
  EXPECT_FALSE(first->Lost());

  // Releasing the device closes its descriptor, after which the path opens again.
  first.reset();
  EXPECT_EQ(OpenFdCount(), fds_before);
  EXPECT_NE(opener_.Open(slave_path_), nullptr);
}

TEST_F(PtyTest, DeviceLockedByAnotherHolderIsRefused) {
  int holder = ::open(slave_path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(holder, 0);
  // An exclusive flock held on another descriptor is enough to make Open fail; closing the holder
  // releases the lock.
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(opener_.Open(slave_path_), nullptr);
  ::close(holder);
  EXPECT_NE(opener_.Open(slave_path_), nullptr);
}

TEST_F(PtyTest, HungUpLineReadsNothingAndStopsWriting) {
  // A long write time-out: only the hang-up can end the write early.
  std::unique_ptr<SerialDevice> device = OpenRaw(1000);
  ASSERT_NE(device, nullptr);
  EXPECT_FALSE(device->Lost());
  // Closing the master hangs up the slave that the device holds.
  CloseMaster();
  // Seen before any read or write: an idle engine notices it too.
  EXPECT_TRUE(device->Lost());

  uint8_t buffer[16] = {1, 2, 3, 4};
  EXPECT_EQ(device->Read(buffer, sizeof buffer), 0u);
  EXPECT_EQ(device->InQueCount(), 0u);
  device->PurgeIn();
  device->PurgeOut();
  device->SetRts(true);

  // With a 1000 ms time-out, a return in under a second can only come from the hang-up.
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(device->Write(buffer, 4), 0u);
  EXPECT_LT(Clock::now() - start, milliseconds(1000));
}

TEST_F(PtyTest, WriteWaitsForRoomUntilAllIsTaken) {
  std::unique_ptr<SerialDevice> device = OpenRaw();
  ASSERT_NE(device, nullptr);
  // Far more than the pseudo-terminal buffers; the relay side drains it.
  Bytes block(512 * 1024);
  // The i / 251 term shifts the 256-byte cycle of i * 7, so a chunk delivered at the wrong offset
  // no longer matches.
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 7 + i / 251);

  Bytes received;
  // The relay reads while Write runs; without it the pty buffer fills and Write could only end at
  // its time-out.
  std::thread relay([&] { received = ReadMaster(block.size()); });
  const size_t written = device->Write(block.data(), block.size());
  relay.join();
  EXPECT_EQ(written, block.size());
  EXPECT_TRUE(received == block);
}

TEST_F(PtyTest, WriteGivesUpAfterItsTotalTimeOut) {
  std::unique_ptr<SerialDevice> device = OpenRaw(0);
  ASSERT_NE(device, nullptr);

  // With a time-out of 0 a write takes only what fits: fill the line up. The
  // kernel moves bytes between its buffers a moment later, so it is full
  // only when it still takes nothing after a pause.
  const Bytes chunk(4096, 0x55);
  bool full = false;
  // At most 1000 chunks of 4096 bytes are tried before the test gives up.
  for (int i = 0; i < 1000 && !full; ++i) {
    if (device->Write(chunk.data(), chunk.size()) == 0) {
      std::this_thread::sleep_for(milliseconds(50));
      full = device->Write(chunk.data(), chunk.size()) == 0;
    }
  }
  ASSERT_TRUE(full) << "the line never filled up";

  // 20 ms per byte plus 20 ms for 10 bytes. The refused settings that
  // follow must not change the time-out.
  ASSERT_TRUE(device->ApplySettings({9600, TStopbits::sb10, 20}));
  // 12345 baud is unsupported; had its time-out of 0 been taken, the write below would return at
  // once.
  ASSERT_FALSE(device->ApplySettings({12345, TStopbits::sb10, 0}));
  const Bytes ten(10, 0xaa);
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(device->Write(ten.data(), ten.size()), 0u);
  const auto spent = Clock::now() - start;
  EXPECT_GE(spent, milliseconds(210));
  EXPECT_LT(spent, milliseconds(3000));
}

class OpenFailureTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(temp_.Made()); }

  testing::TempDir temp_{"posix_serial"};
  // dir_ is declared after temp_, so the TempDir exists when this reference to its path is bound.
  const std::filesystem::path& dir_ = temp_.Path();
};

TEST_F(OpenFailureTest, RefusesWhatIsNotAnAvailableTerminal) {
  const std::string missing = (dir_ / "missing").string();
  const std::string plain = (dir_ / "plain").string();
  std::ofstream(plain) << "not a terminal";
  PortMap ports;
  ports.Set(2, missing);
  ports.Set(5, plain);
  PosixSerialOpener opener(ports);

  // The names are a missing path, a regular file, a directory, COM2 and COM5 mapped to those two,
  // the unmapped COM7, a bare device name and the empty string. Each one must fail without leaving
  // a descriptor open.
  const std::string names[] = {missing, plain, dir_.string(), "COM2", "COM5", "COM7", "ttyS0", ""};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const size_t fds_before = OpenFdCount();
    EXPECT_EQ(opener.Open(name), nullptr);
    EXPECT_EQ(OpenFdCount(), fds_before);
  }
  EXPECT_FALSE(std::filesystem::exists(missing));  // never created

  // Which path failed and why, for the message that says so.
  struct Case {
    std::string name;
    std::string path;
    PortFault fault;
  };
  // COM names report the mapped path rather than the name, a directory counts as NotSerial, and an
  // unmapped name reports an empty path.
  const Case cases[] = {
      {missing, missing, PortFault::Missing},
      {"COM2", missing, PortFault::Missing},
      {plain, plain, PortFault::NotSerial},
      {"COM5", plain, PortFault::NotSerial},
      {dir_.string(), dir_.string(), PortFault::NotSerial},
      {"COM7", "", PortFault::NotAssigned},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t fds_before = OpenFdCount();
    const PortProblem problem = opener.Diagnose(c.name);
    EXPECT_EQ(problem.path, c.path);
    EXPECT_EQ(problem.fault, c.fault);
    EXPECT_EQ(OpenFdCount(), fds_before);
  }
  EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
}  // namespace kestron
