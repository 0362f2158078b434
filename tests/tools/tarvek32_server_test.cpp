// The remote server on a loopback socket in front of simulated relays, and
// the port component talking to it through the real client.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/clock.h"
#include "app/messages.h"
#include "link/frame.h"
#include "link/my_ser_com.h"
#include "link/remote_client.h"
#include "sim/memory_line.h"
#include "support/scripted_ui.h"
#include "support/silent_serial.h"
#include "tarvek32/server_core.h"
#include "tarvek32/socket_loop.h"

namespace kestron {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedUi;

// tarvek32 on 127.0.0.1 and a port of the system's choice, serving one line
// with three relays of station 1, in a thread of its own.
class LiveServer {
 public:
  explicit LiveServer(std::string secret = {}) {
    for (uint8_t device : {1, 2, 3}) {
      bus_.AddRelay({1, device, "RELAY " + std::to_string(device), "KFP11", 1, 9600, {}, 1});
    }
    std::vector<tarvek::ServerLine> lines(1);
    lines[0].name = "memory";
    lines[0].device = wire_.Open();
    core_ = std::make_unique<tarvek::ServerCore>(std::move(lines), std::move(secret));
    std::string error;
    listen_fd_ = tarvek::Listen({"127.0.0.1", 0}, &error);
    port_ = tarvek::BoundPort(listen_fd_);
    thread_ = std::thread([this] {
      tarvek::Serve(listen_fd_, *core_, [this] { return !stop_; }, nullptr);
    });
  }
  ~LiveServer() { Stop(); }
  // Ends the loop: every client gets the close notice.
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listen_fd_ >= 0) ::close(listen_fd_);
    listen_fd_ = -1;
  }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  uint16_t Port() const { return port_; }

 private:
  SteadyClock clock_;
  sim::SimBus bus_;
  sim::SimWire wire_{bus_, clock_};
  std::unique_ptr<tarvek::ServerCore> core_;
  int listen_fd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class NoSerial : public SerialOpener {
 public:
  std::unique_ptr<SerialDevice> Open(const std::string&) override { return nullptr; }
};

// One program's port, routed to the server.
struct Client {
  Client(const std::string& address, uint8_t station, uint8_t device, std::string secret = {},
         std::string port_name = "Tarvek32")
      : connector(std::move(secret), 2000), port(ui, messages, serial, connector) {
    port.SetDeviceName(std::move(port_name));
    port.SetDcomComputerName(address);
    port.SetServerAddress(station, device);
  }
  // Sends a request (function 4: the identification) and collects the answer.
  std::vector<uint8_t> Ask(uint8_t function, std::chrono::milliseconds wait = 400ms) {
    port.PurgeIn();
    port.SendFunctionCode(function);
    return Collect(wait);
  }
  std::vector<uint8_t> Collect(std::chrono::milliseconds wait) {
    std::vector<uint8_t> answer;
    const auto until = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < until && port.Enabled()) {
      uint8_t buffer[256];
      const int n = port.Read(buffer, port.InQueCount());
      answer.insert(answer.end(), buffer, buffer + std::max(n, 0));
      std::this_thread::sleep_for(10ms);
    }
    return answer;
  }
  ScriptedUi ui;
  MessageCatalogue messages;
  NoSerial serial;
  SocketServerConnector connector;
  TMySerCom port;
};

TEST(Tarvek32, TwoClientsEachReachOnlyTheirOwnDevice) {
  LiveServer server;
  Client first(server.Address(), 1, 1);
  Client second(server.Address(), 1, 2, {}, "tArVeK32");
  first.port.Open();
  second.port.Open();
  ASSERT_TRUE(first.port.Enabled());
  ASSERT_TRUE(second.port.Enabled());
  EXPECT_EQ(first.port.OutQueCount(), 0);  // the engine never waits for it there

  // Both ask at once: the line takes one exchange after the other, and each
  // answer reaches the client whose device sent it.
  first.port.SendFunctionCode(4);
  second.port.SendFunctionCode(4);
  const auto a = first.Collect(800ms);
  const auto b = second.Collect(100ms);
  ASSERT_GE(a.size(), 4u);
  ASSERT_GE(b.size(), 4u);
  EXPECT_EQ(a[0], 1);  // device code of the sender
  EXPECT_EQ(b[0], 2);
  EXPECT_EQ(a[1], 1);
  EXPECT_EQ(b[1], 1);
  EXPECT_TRUE(first.ui.Texts().empty());
  EXPECT_TRUE(second.ui.Texts().empty());
}

TEST(Tarvek32, ASecondClientIsRefusedTheHeldDeviceUntilItIsFreed) {
  LiveServer server;
  Client holder(server.Address(), 1, 3);
  Client other(server.Address(), 1, 3);
  holder.port.Open();
  other.port.Open();
  EXPECT_TRUE(holder.port.Enabled());
  EXPECT_FALSE(other.port.Enabled());
  EXPECT_EQ(other.ui.Texts(), std::vector<std::string>{
                                  "Tarvek32 refused the allocation of the specified device: 1:3"});
  // The holder is not disturbed; once it lets go the device is free.
  EXPECT_GE(holder.Ask(4).size(), 4u);
  holder.port.Close();
  other.port.Open();
  EXPECT_TRUE(other.port.Enabled());
  EXPECT_GE(other.Ask(4).size(), 4u);
}

TEST(Tarvek32, ServerCloseClosesEveryClientsPortWithItsMessage) {
  LiveServer server;
  Client first(server.Address(), 1, 1);
  Client second(server.Address(), 1, 2);
  first.port.Open();
  second.port.Open();
  server.Stop();
  for (Client* c : {&first, &second}) {
    EXPECT_EQ(c->port.InQueCount(), 0);
    EXPECT_FALSE(c->port.Enabled());
    EXPECT_EQ(c->ui.Texts(), std::vector<std::string>{
                                 "Communication closed due Tarvek32 server close command received"});
  }
}

TEST(Tarvek32, NoServerListeningIsReportedAndThePortStaysClosed) {
  uint16_t free_port = 0;
  {
    LiveServer server;
    free_port = server.Port();
  }
  Client client("127.0.0.1:" + std::to_string(free_port), 1, 1);
  client.port.Open();
  EXPECT_FALSE(client.port.Enabled());
  EXPECT_EQ(client.ui.Texts(),
            std::vector<std::string>{"Unable to connect to the Tarvek32. (Tarvek32 is running?)"});
}

TEST(Tarvek32, ASecretIsNeededWhenTheServerHasOne) {
  LiveServer server("open sesame");
  Client wrong(server.Address(), 1, 1, "open sesamE");
  Client none(server.Address(), 1, 1);
  Client right(server.Address(), 1, 1, "open sesame");
  wrong.port.Open();
  none.port.Open();
  right.port.Open();
  EXPECT_FALSE(wrong.port.Enabled());
  EXPECT_FALSE(none.port.Enabled());
  EXPECT_TRUE(right.port.Enabled());
  EXPECT_GE(right.Ask(4).size(), 4u);
}

// A raw connection that sends whatever the test wants.
int RawConnection(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  timeval timeout{2, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  return fd;
}

TEST(Tarvek32, BadRequestsCloseOnlyTheClientThatSentThem) {
  LiveServer server;
  Client good(server.Address(), 1, 1);
  good.port.Open();
  ASSERT_TRUE(good.port.Enabled());
  const std::vector<std::vector<uint8_t>> bad = {
      {0x06, 0xFF, 0xFF},        // a huge length
      {0x42, 0x00, 0x00},        // an unknown request
      {0x02, 0x01, 0x00, 0x01},  // allocate with one byte
      {0x05, 0x01, 0x00, 0x04},  // a function code without an allocation is answered...
  };
  for (size_t i = 0; i < bad.size(); ++i) {
    const int fd = RawConnection(server.Port());
    ASSERT_GE(fd, 0);
    ::send(fd, bad[i].data(), bad[i].size(), MSG_NOSIGNAL);
    uint8_t answer[16];
    const ssize_t n = ::recv(fd, answer, sizeof answer, 0);
    if (i + 1 < bad.size()) {
      EXPECT_EQ(n, 0) << "request " << i << " should close the connection";
    } else {
      // ...with "not allocated", and the connection stays.
      ASSERT_EQ(n, 4);
      EXPECT_EQ(answer[3], static_cast<uint8_t>(remote::Status::kNotAllocated));
    }
    ::close(fd);
  }
  EXPECT_GE(good.Ask(4).size(), 4u);
  EXPECT_TRUE(good.ui.Texts().empty());
}

// The core alone: limits that keep a client's memory bounded.
TEST(Tarvek32Core, AClientQueueingMoreThanTheLineCanTakeIsClosed) {
  std::vector<tarvek::ServerLine> lines(1);
  lines[0].device = std::make_unique<testing::SilentSerialDevice>();
  tarvek::ServerLimits limits;
  limits.max_pending_ops = 4;
  tarvek::ServerCore core(std::move(lines), {}, limits);
  const int busy = core.AddClient();
  const int flood = core.AddClient();
  ASSERT_TRUE(core.Receive(busy, remote::EncodeRequest(remote::Kind::kAllocate, std::vector<uint8_t>{1, 1}), 0));
  ASSERT_TRUE(core.Receive(flood, remote::EncodeRequest(remote::Kind::kAllocate, std::vector<uint8_t>{1, 2}), 0));
  // The busy client holds the line; the other's requests wait, up to the limit.
  ASSERT_TRUE(core.Receive(busy, remote::EncodeRequest(remote::Kind::kFunctionCode, std::vector<uint8_t>{4}), 0));
  core.Tick(0);
  const auto code = remote::EncodeRequest(remote::Kind::kFunctionCode, std::vector<uint8_t>{4});
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(core.Receive(flood, code, 1)) << i;
  EXPECT_FALSE(core.Receive(flood, code, 1));
  // A request split over many reads is put together.
  const auto waiting = remote::EncodeRequest(remote::Kind::kWaiting);
  for (uint8_t byte : waiting) EXPECT_TRUE(core.Receive(busy, std::vector<uint8_t>{byte}, 2));
  core.TakeOutput(busy);
}

TEST(Tarvek32Core, SecretsCompareWholeAndExact) {
  const auto bytes = [](std::string_view s) {
    return std::vector<uint8_t>(s.begin(), s.end());
  };
  EXPECT_TRUE(tarvek::SecretsEqual("key", bytes("key")));
  for (const char* other : {"", "ke", "keys", "kez", "KEY"}) {
    EXPECT_FALSE(tarvek::SecretsEqual("key", bytes(other))) << other;
  }
  EXPECT_FALSE(tarvek::SecretsEqual("", bytes("")));  // no secret is never a match
}

}  // namespace
}  // namespace kestron
