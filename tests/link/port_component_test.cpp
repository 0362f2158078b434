/*
 * Tests TMySerCom and the engine on both routes a port can take: a remote server picked by the
 * port name, or a plain serial line. FakeServer records each allocation. On a function code it
 * builds the request for the allocated relay and queues the simulated bus's reply for ReadBytes.
 * FakeConnector makes a new server on every Connect and keeps the last one. The serial tests cover
 * rejected settings, a closed port, reopening, rate changes, and the timings set for each speed.
 */
#include <gtest/gtest.h>

#include <deque>

#include "link/baud.h"
#include "link/frame.h"
#include "support/engine_fixture.h"
#include "support/silent_serial.h"

namespace kestron {
namespace {

using testing::EngineFixture;
using testing::ScriptedUi;

// A remote server in front of simulated relays: it allocates one device at a
// time and frames the requests for it itself.
class FakeServer : public RemoteServer {
 public:
  FakeServer(sim::SimBus& bus, std::vector<std::pair<int, int>>& allocations)
      : bus_(bus), allocations_(allocations) {}
  // Records every request, refused ones included, before looking the codes up on the bus. An
  // unknown code clears the current relay, so HasAllocation turns false.
  bool Allocate(uint8_t station, uint8_t device) override {
    allocations_.emplace_back(station, device);
    for (const auto& relay : bus_.Relays()) {
      if (relay.station == station && relay.device == device) {
        relay_ = &relay;
        return true;
      }
    }
    relay_ = nullptr;
    return false;
  }
  bool HasAllocation() override { return relay_ != nullptr; }
  void ReleaseAllocation() override { relay_ = nullptr; }
  // Without an allocation the code is ignored. Otherwise the bus gets a break, and the relay's
  // reply at the relay's own baud rate is queued.
  void SendFunctionCode(uint8_t code) override {
    if (!relay_) return;
    bus_.Break();
    const auto request = BuildRequest(relay_->station, relay_->device, code);
    const auto out = bus_.Receive(request, relay_->baud);
    waiting_.insert(waiting_.end(), out.reply.begin(), out.reply.end());
  }
  bool WriteBytes(const uint8_t*, size_t) override { return true; }
  size_t WaitingCount() override { return waiting_.size(); }
  // Hands out at most count bytes from the front of the queue and removes them.
  size_t ReadBytes(uint8_t* buffer, size_t count) override {
    const size_t n = std::min(count, waiting_.size());
    std::copy_n(waiting_.begin(), n, buffer);
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<long>(n));
    return n;
  }
  void PurgeInput() override { waiting_.clear(); }
  void Disconnect() override {}

 private:
  sim::SimBus& bus_;
  std::vector<std::pair<int, int>>& allocations_;
  const sim::SimRelayConfig* relay_ = nullptr;
  std::deque<uint8_t> waiting_;
};

class FakeConnector : public RemoteServerConnector {
 public:
  explicit FakeConnector(sim::SimBus& bus) : bus_(bus) {}
  // Each server shares the connector's allocations vector, so requests from successive servers
  // pile up in one list.
  std::unique_ptr<RemoteServer> Connect(const std::string& computer) override {
    computers.push_back(computer);
    auto server = std::make_unique<FakeServer>(bus_, allocations);
    last = server.get();
    return server;
  }
  std::vector<std::pair<int, int>> allocations;
  std::vector<std::string> computers;
  FakeServer* last = nullptr;

 private:
  sim::SimBus& bus_;
};

struct ServerRouteTest : ::testing::Test, EngineFixture {
  // With port_number 0 the engine goes through the connector, as the "Port : Tarvek32" log line
  // checked below shows.
  ServerRouteTest() {
    connector = &fake;
    state.link.port_number = 0;
  }
  FakeConnector fake{bus};
};

TEST_F(ServerRouteTest, ThePortNameAloneChoosesTheRoute) {
  TMySerCom port(ui, state.messages, opener, fake);
  // The name must be TARVEK32 in full, in any letter case. A shorter name, a COM name or a path
  // does not select the server.
  for (const char* name : {"TARVEK32", "tarvek32", "TarVek32"}) {
    port.SetDeviceName(name);
    EXPECT_TRUE(port.IsRemoteServer()) << name;
  }
  for (const char* name : {"COM1", "TARVEK3", "/dev/TARVEK32"}) {
    port.SetDeviceName(name);
    EXPECT_FALSE(port.IsRemoteServer()) << name;
  }
}

TEST_F(ServerRouteTest, NoServerRunningLeavesThePortClosed) {
  connector = &no_server;
  auto& e = Start();
  EXPECT_FALSE(e.PortOpen());
  EXPECT_EQ(ui.Texts(),
            std::vector<std::string>{"Unable to connect to the Tarvek32. (Tarvek32 is running?)"});
  EXPECT_TRUE(LogHas("> Port : Tarvek32"));
}

TEST_F(ServerRouteTest, RefusedAllocationIsReportedWithTheCodes) {
  AddRelay(1, 2, "R", "T");
  state.link.station_code = 1;
  // No relay exists at 1:5, so the server refuses, and the message gives the station and device
  // codes as asked.
  state.link.device_from = 5;
  auto& e = Start();
  EXPECT_FALSE(e.PortOpen());
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                            "Tarvek32 refused the allocation of the specified device: 1:5"});
  EXPECT_EQ(fake.allocations, (std::vector<std::pair<int, int>>{{1, 5}}));
}

TEST_F(ServerRouteTest, ScanAllocatesEachCodeAndNeverHalvesTheSpeed) {
  AddRelay(1, 1, "FEEDER PROTECTION F1", "KFP11");
  AddRelay(1, 3, "MOTOR PROTECTION M4", "KMP41", 9600, 0);
  state.link.station_code = 1;
  state.link.device_from = 1;
  state.link.device_to = 4;
  state.link.auto_baud = true;
  state.link.baud = 38400;
  auto& e = Start();
  ASSERT_TRUE(e.PortOpen());
  // Through the server baud_ticks is 10 even at 38400, the value BaudTicksFor gives for every
  // speed when its flag is set.
  EXPECT_EQ(state.engine.baud_ticks, 10);
  EXPECT_EQ(port->OutQueCount(), 0);
  ASSERT_TRUE(RunJob(job::kScanStart));
  // The first allocation is the one made when the port opened.
  EXPECT_EQ(fake.allocations,
            (std::vector<std::pair<int, int>>{{1, 1}, {1, 1}, {1, 2}, {1, 3}, {1, 4}}));
  EXPECT_TRUE(LogHas("> Allocating device:  Station: #01  Device: #01"));
  EXPECT_TRUE(LogHas("> Unknown device:     Station: #01  Device: #02"));
  // Devices 2 and 4 give no answer and are left out. Each name is padded to 38 characters before
  // the codes: 20 + 18 and 19 + 19.
  EXPECT_EQ(state.device_list.DisplayLines(),
            (std::vector<std::string>{"FEEDER PROTECTION F1" + std::string(18, ' ') + "#01,#01",
                                      "MOTOR PROTECTION M4" + std::string(19, ' ') + "#01,#03"}));
  // No line announces a new baud rate and the stored rate stays 38400. With auto baud on this
  // route the rate is not lowered, even though relay 3 is set to 9600.
  for (const auto& line : state.log.Lines()) EXPECT_EQ(line.find("New baudrate"), std::string::npos);
  EXPECT_EQ(state.link.baud, 38400u);
}

TEST_F(ServerRouteTest, ServerCloseClosesThePort) {
  AddRelay(0, 0, "R", "T");
  Start();
  ASSERT_TRUE(port->Enabled());
  // Calling the callback the component set on the server acts as the server's close command.
  fake.last->on_server_close();
  EXPECT_FALSE(port->Enabled());
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                            "Communication closed due Tarvek32 server close command received"});
}

class RejectingOpener : public SerialOpener {
 public:
  std::unique_ptr<SerialDevice> Open(const std::string&) override {
    // A driver that rejects every setting.
    return std::make_unique<testing::SilentSerialDevice>(false);
  }
};

TEST(SerialRoute, RejectedSettingsAreReportedAndThePortStaysOpen) {
  ScriptedUi ui;
  MessageCatalogue messages;
  RejectingOpener opener;
  NoServerConnector none;
  TMySerCom port(ui, messages, opener, none);
  port.Open();
  // A failed setting only brings up the message; the port stays enabled.
  EXPECT_TRUE(port.Enabled());
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"An error occured while serial port set."});
}

struct SerialRouteTest : ::testing::Test, EngineFixture {};

TEST_F(SerialRouteTest, OpenTwiceClosedOperationsAndRateChange) {
  TMySerCom port(ui, state.messages, opener, no_server);
  uint8_t byte = 0x55;
  // Each operation on the closed port returns 0.
  EXPECT_EQ(port.Write(&byte, 1), 0);  // closed: nothing happens
  EXPECT_EQ(port.Read(&byte, 1), 0);
  EXPECT_EQ(port.InQueCount(), 0);
  port.Open();
  ASSERT_TRUE(port.Enabled());
  port.Open();  // already open: nothing happens, the line is not opened twice
  EXPECT_TRUE(port.Enabled());
  EXPECT_EQ(wire.Baud(), 9600u);
  port.SetBaudRate(TBaudrates::br2400);  // takes effect on the open port at once
  EXPECT_EQ(wire.Baud(), 2400u);
  port.Close();
  // Closing the component also closes the simulated wire.
  EXPECT_FALSE(wire.IsOpen());
}

TEST(LineTiming, WriteTimeOutsAndBaudTicksFollowTheSpeed) {
  struct Case {
    uint32_t baud;
    int write_timeout_ms;
    uint16_t baud_ticks;
  };
  // Write timeouts are 200 ms at 150 baud, 100 ms at 300 and 600, and 10 ms from 1200 up. Baud
  // ticks fall from 10 to 1 as the speed rises, and with the flag set they are 10 at every speed.
  const Case cases[] = {{150, 200, 10}, {300, 100, 8},  {600, 100, 5},  {1200, 10, 3},
                        {2400, 10, 2},  {4800, 10, 1},  {38400, 10, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(WriteTimeoutMs(c.baud), c.write_timeout_ms) << c.baud;
    EXPECT_EQ(BaudTicksFor(c.baud, false), c.baud_ticks) << c.baud;
    EXPECT_EQ(BaudTicksFor(c.baud, true), 10) << c.baud;
  }
}

}  // namespace
}  // namespace kestron
