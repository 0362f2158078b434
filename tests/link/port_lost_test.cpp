// The engine on a real pseudo-terminal whose other end goes away, the way
// an unplugged USB adapter does: the engine closes the port, stops, and
// says so once; a new engine on a port that is there again runs.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "app/program_state.h"
#include "link/catalogue.h"
#include "link/comm_thread.h"
#include "link/my_ser_com.h"
#include "link/posix_serial.h"
#include "link/remote_server.h"
#include "support/scripted_ui.h"

namespace kestron {
namespace {

// The master side of a pseudo-terminal; the engine opens the slave.
struct Pty {
  int master = -1;
  std::string slave;
  Pty() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    char name[128];
    if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0 &&
        ::ptsname_r(master, name, sizeof name) == 0) {
      slave = name;
    }
  }
  ~Pty() { Close(); }
  void Close() {
    if (master >= 0) ::close(master);
    master = -1;
  }
};

struct LinkOnPty {
  ProgramState state;
  testing::ScriptedUi ui;
  PortMap ports;
  PosixSerialOpener opener{ports};
  NoServerConnector no_server;
  HandlerTable handlers;
  std::unique_ptr<TMySerCom> port;
  std::unique_ptr<TCommThread> engine;

  explicit LinkOnPty(const std::string& path) {
    ports.Set(1, path);
    state.link.port_number = 1;
    state.log.SetEnabled(true);
    RegisterCatalogue(handlers);
    port = std::make_unique<TMySerCom>(ui, state.messages, opener, no_server);
    engine = std::make_unique<TCommThread>(state, *port, ui, handlers);
  }
  void Ticks(int count) {
    for (int i = 0; i < count; ++i) engine->Tick();
  }
};

const std::string kLost =
    "The connection through the communication port was lost (the adapter was unplugged or the "
    "line was closed). Communication has stopped; select the port or the device again to "
    "reconnect.";

TEST(PortLost, TheEngineClosesAVanishedPortStopsAndSaysSoOnce) {
  struct Case {
    const char* what;
    uint8_t job;  // running when the line goes away (0: idle)
  };
  for (const Case c : {Case{"idle", 0}, Case{"getting the device time", job::kDeviceTime},
                       Case{"getting the parameters", job::kGetParameters}}) {
    Pty pty;
    ASSERT_FALSE(pty.slave.empty());
    LinkOnPty link(pty.slave);
    ASSERT_TRUE(link.engine->PortOpen()) << c.what;
    link.state.engine.pending_job = c.job;
    link.Ticks(4);  // the request is on its way
    pty.Close();
    link.Ticks(3);
    EXPECT_TRUE(link.engine->PortWasLost()) << c.what;
    EXPECT_FALSE(link.engine->PortOpen()) << c.what;
    EXPECT_FALSE(link.engine->TimerRunning()) << c.what;
    EXPECT_FALSE(link.port->Enabled()) << c.what;
    EXPECT_EQ(link.state.engine.comm_state, job::kIdle) << c.what;
    EXPECT_EQ(link.state.engine.failure, "! Port lost: COM1") << c.what;
    EXPECT_EQ(link.ui.Texts(), std::vector<std::string>{kLost + " (COM1: " + pty.slave + ")"})
        << c.what;
    EXPECT_FALSE(link.ui.busy) << c.what;
    // Nothing more happens, and no second message comes.
    link.state.engine.pending_job = job::kDeviceTime;
    link.Ticks(10);
    EXPECT_EQ(link.ui.messages.size(), 1u) << c.what;
  }
}

TEST(PortLost, ANewEngineRunsOnThePortWhenItIsThereAgain) {
  auto pty = std::make_unique<Pty>();
  LinkOnPty link(pty->slave);
  pty->Close();
  link.Ticks(2);
  ASSERT_TRUE(link.engine->PortWasLost());
  link.engine.reset();
  // The adapter is plugged in again (here: a new line under the same port).
  Pty again;
  link.ports.Set(1, again.slave);
  link.engine = std::make_unique<TCommThread>(link.state, *link.port, link.ui, link.handlers);
  EXPECT_TRUE(link.engine->PortOpen());
  EXPECT_FALSE(link.engine->PortWasLost());
  EXPECT_TRUE(link.state.engine.failure.empty());
  link.Ticks(3);
  EXPECT_TRUE(link.engine->TimerRunning());
  EXPECT_EQ(link.ui.messages.size(), 1u);  // only the first loss
}

TEST(PortLost, AFailedOpenNamesThePathAndWhy) {
  LinkOnPty link("/nonexistent/ttyUSB9");
  EXPECT_FALSE(link.engine->PortOpen());
  ASSERT_EQ(link.ui.messages.size(), 1u);
  EXPECT_TRUE(link.ui.messages[0].text.ends_with(
      "Choose another port! (COM1): /nonexistent/ttyUSB9 does not exist"))
      << link.ui.messages[0].text;
}

}  // namespace
}  // namespace kestron
