/*
 * Drives DialModem through the program's serial component against a simulated modem on a manual
 * clock. It checks what is written, which status lines are echoed, whether the dial connects, and
 * how long failures take. ModemPort stamps each reply byte with the time it becomes readable, so
 * Read yields bytes only once the clock reaches them. ModemOpener hands the component a wrapper
 * around that one port, and Dial wires everything together and records the run. The case times add
 * the dialer's fixed pauses to the modem's configured delays.
 */
#include "link/modem_dialer.h"

#include <gtest/gtest.h>

#include <deque>

#include "app/clock.h"
#include "app/messages.h"
#include "link/my_ser_com.h"
#include "sim/sim_bus.h"
#include "sim/sim_modem.h"
#include "support/scripted_ui.h"

namespace kestron {
namespace {

// The program's serial port with the simulated modem on the other end; the
// modem's answers arrive when the manual clock reaches them.
class ModemPort : public SerialDevice {
 public:
  ModemPort(sim::SimModem& modem, const ManualClock& clock) : modem_(modem), clock_(clock) {}
  bool ApplySettings(const LineSettings&) override { return true; }
  void SetBreak(bool) override {}
  void SetRts(bool) override {}
  void SetDtr(bool) override {}
  // Drops only bytes already due. Replies stamped for a later time stay queued and can still be
  // read once the clock reaches them.
  void PurgeIn() override { std::erase_if(due_, [&](const auto& d) { return d.first <= Now(); }); }
  void PurgeOut() override {}
  // Both queue counts report zero whatever due_ holds.
  size_t InQueCount() override { return 0; }
  size_t OutQueCount() override { return 0; }
  size_t Read(uint8_t* buffer, size_t count) override {
    size_t n = 0;
    // Bytes come out in queue order. Reading stops at the first byte whose time has not come, even
    // if later entries are already due.
    while (n < count && !due_.empty() && due_.front().first <= Now()) {
      buffer[n++] = due_.front().second;
      due_.pop_front();
    }
    return n;
  }
  // Every write is appended to written and handed to the modem at once. All of that write's reply
  // bytes become due delay_us after the current time.
  size_t Write(const uint8_t* buffer, size_t count) override {
    written.append(reinterpret_cast<const char*>(buffer), count);
    const auto out = modem_.Take(std::vector<uint8_t>(buffer, buffer + count));
    for (uint8_t b : out.reply) due_.emplace_back(Now() + out.delay_us, b);
    return count;
  }
  std::string written;

 private:
  int64_t Now() const { return clock_.NowMicros(); }
  sim::SimModem& modem_;
  const ManualClock& clock_;
  // Each entry pairs a due time in microseconds with one reply byte.
  std::deque<std::pair<int64_t, uint8_t>> due_;
};

class ModemOpener : public SerialOpener {
 public:
  explicit ModemOpener(ModemPort& port) : port_(port) {}
  // The name is ignored; every open yields the same port.
  std::unique_ptr<SerialDevice> Open(const std::string&) override {
    // The port outlives the component in these tests.
    struct Borrowed : SerialDevice {
      explicit Borrowed(ModemPort& p) : p(p) {}
      bool ApplySettings(const LineSettings& s) override { return p.ApplySettings(s); }
      void SetBreak(bool on) override { p.SetBreak(on); }
      void SetRts(bool on) override { p.SetRts(on); }
      void SetDtr(bool on) override { p.SetDtr(on); }
      void PurgeIn() override { p.PurgeIn(); }
      void PurgeOut() override { p.PurgeOut(); }
      size_t InQueCount() override { return p.InQueCount(); }
      size_t OutQueCount() override { return p.OutQueCount(); }
      size_t Read(uint8_t* b, size_t n) override { return p.Read(b, n); }
      size_t Write(const uint8_t* b, size_t n) override { return p.Write(b, n); }
      ModemPort& p;
    };
    return std::make_unique<Borrowed>(port_);
  }

 private:
  ModemPort& port_;
};

struct DialRun {
  bool connected = false;
  std::vector<std::string> status;
  int64_t elapsed_ms = 0;
  std::string written;
};

// Builds a fresh clock, bus, modem and component for each call, so cases share no state.
// elapsed_ms is the manual clock's reading after DialModem returns.
DialRun Dial(sim::ModemConfig config, int timeout_s = 45) {
  ManualClock clock;
  sim::SimBus relays;
  sim::SimModem modem(relays, config);
  ModemPort line(modem, clock);
  ModemOpener opener(line);
  testing::ScriptedUi ui(&clock);
  MessageCatalogue messages;
  NoServerConnector none;
  TMySerCom port(ui, messages, opener, none);
  port.SetDeviceName("COM1");
  port.Open();
  ModemStrings strings;
  strings.connection_timeout_s = timeout_s;
  DialRun run;
  // Every status line the dialer reports is collected in order, for comparison with the expected
  // lists.
  run.connected = DialModem(port, ui, messages, strings, "5551234",
                            [&](const std::string& line) { run.status.push_back(line); });
  run.elapsed_ms = clock.NowMicros() / 1000;
  run.written = line.written;
  return run;
}

TEST(ModemDialer, ConnectsAndEchoesTheModemsLines) {
  sim::ModemConfig config;
  const auto run = Dial(config);
  EXPECT_TRUE(run.connected);
  // ATZ resets the modem and ATDT dials by tone, each command ending in CR LF.
  EXPECT_EQ(run.written, "ATZ\r\nATDT5551234\r\n");
  // Lines starting with ">" are the dialer's own steps, and lines starting with "<" are lines read
  // from the modem, including the empty ones.
  const std::vector<std::string> expected = {
      "  Successful.", "> Modem init...", "> ATZ", "< ", "< OK", "  Successful.",
      "> Dialing5551234", "> Waiting for the connection...", "< ", "< CONNECT 9600",
      "  Successful."};
  EXPECT_EQ(run.status, expected);
}

TEST(ModemDialer, FailuresEndTheWaitAsTheModemAnswers) {
  struct Case {
    const char* what;
    sim::ModemConfig config;
    int64_t max_elapsed_ms;  // the whole sequence, with its fixed pauses
    bool dialed;
  };
  const auto config = [](sim::ModemFailure failure, int answer_ms, int connect_ms) {
    sim::ModemConfig c;
    c.failure = failure;
    c.answer_delay_ms = answer_ms;
    c.connect_delay_ms = connect_ms;
    return c;
  };
  // Busy and no carrier wait out the 3000 ms connect delay before the modem answers, hence the
  // higher bound.
  const Case cases[] = {
      // 500 + init answer + 1000 + 100 + 1500: NO DIALTONE stops the wait at once.
      {"no dial tone", config(sim::ModemFailure::kNoDialtone, 100, 0), 3300, true},
      {"busy", config(sim::ModemFailure::kBusy, 100, 3000), 6300, true},
      {"no carrier", config(sim::ModemFailure::kNoCarrier, 100, 3000), 6300, true},
      // "OK" after 2.2 s is too late: 500 + 2100 + 1500, and no dialling.
      {"late OK", config(sim::ModemFailure::kNone, 2200, 0), 4100, false},
      {"silent", config(sim::ModemFailure::kSilent, 0, 0), 4100, false},
  };
  for (const auto& c : cases) {
    const auto run = Dial(c.config);
    EXPECT_FALSE(run.connected) << c.what;
    EXPECT_LE(run.elapsed_ms, c.max_elapsed_ms) << c.what;
    // The failure cases differ in whether ATDT was sent: only failures after a timely OK get to
    // dial.
    EXPECT_EQ(run.written.find("ATDT") != std::string::npos, c.dialed) << c.what;
    ASSERT_FALSE(run.status.empty());
    EXPECT_EQ(run.status.back(), "! Unsuccessful!") << c.what;
  }
}

// An OK at 2000 ms falls inside the 2100 ms wait that the late-OK case counts, so the modem is
// still heard.
TEST(ModemDialer, OkJustInsideTheInitWaitCounts) {
  sim::ModemConfig config;
  config.answer_delay_ms = 2000;
  EXPECT_TRUE(Dial(config).connected);
}

TEST(ModemDialer, AModemThatNeverConnectsGivesUpAfterTheTimeout) {
  sim::ModemConfig config;
  config.connect_delay_ms = 60000;
  // The 20 s timeout is far shorter than the 60 s connect delay, so the wait runs out first.
  const auto run = Dial(config, 20);
  EXPECT_FALSE(run.connected);
  // 500 + 100 + 1000 + 20 s + 1500
  EXPECT_EQ(run.elapsed_ms, 23100);
}

}  // namespace
}  // namespace kestron
