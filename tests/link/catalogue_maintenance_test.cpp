/*
 * Exercises the maintenance jobs (password read, set and clear, counter clearing, restart, upload
 * mode, reset, rename and the comm parameters) against a simulated relay, and the password gate
 * and service password helpers without any device. Most tests build a MaintenanceSetup, adjust the
 * relay or inject bus faults and scripted answers, call Start and then RunJob with a job number.
 * They then check log lines, user interface messages, the relay's own state, the program state and
 * the access log. Table tests build a fresh setup for every case, so a fault or a changed password
 * never carries over into the next case.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "link/catalogue.h"
#include "link/password_gate.h"
#include "support/catalogue_fixture.h"
#include "support/temp_dir.h"

namespace kestron {
namespace {

using testing::EngineFixture;
using Bytes = std::vector<uint8_t>;
using Texts = std::vector<std::string>;

// Copies each character as one byte, in order; an empty text gives an empty vector.
Bytes BytesOf(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// One relay (station 1, device 2) with the whole catalogue, the monitor on
// and the access log in a file of its own.
struct MaintenanceSetup : testing::CatalogueFixture {
  // The loop flag goes straight to CatalogueFixture; the "round a loop" cases pass true, every
  // other test uses the default false.
  explicit MaintenanceSetup(bool loop = false)
      : CatalogueFixture("maintenance", "OLD NAME", loop) {}

  // Dereferences without a check: the fixture is relied on to have put a device at station 1,
  // device 2 on the bus.
  sim::SimDevice& Relay() { return *bus.Device(1, 2); }

  // Replaces the relay's function with one that acknowledges, keeps the
  // data frame of `size` bytes that follows and answers it with `reply`.
  void CaptureFrame(uint8_t function, size_t size, Bytes& into,
                    std::function<Bytes(sim::SimContext&)> reply) {
    // The function's first answer is an empty framed acknowledgement, and only then does the
    // handler wait for the data frame. `into` is captured by reference, so the caller's vector
    // must outlive the job.
    bus.SetFunction(function, [function, size, &into, reply](sim::SimContext& c) {
      c.bus.ExpectDataFrame(
          [size, &into, reply](sim::SimContext& next, const Bytes& frame) -> std::optional<Bytes> {
            // A frame shorter than `size` gets no answer and leaves `into` as it was, so a short
            // frame shows up as an unchanged capture.
            if (frame.size() < size) return std::nullopt;
            into = frame;
            return reply(next);
          });
      return sim::FramedAnswer(c.device.config, function, {});
    });
  }
};

// Joins the gtest base with the setup so TEST_F can use the setup's members directly.
struct MaintenanceTest : ::testing::Test, MaintenanceSetup {};

// Job 26 logs the read, copies the relay's two password bytes into the program state and marks the
// read as done, with no message to the user.
TEST_F(MaintenanceTest, ReadsTheDevicePassword) {
  Relay().password = {0x34, 0x12};
  Start();
  ASSERT_TRUE(RunJob(26));
  EXPECT_TRUE(LogHas("> Getting device password..."));
  EXPECT_EQ(state.maintenance.device_password, (std::array<uint8_t, 2>{0x34, 0x12}));
  EXPECT_EQ(state.maintenance.password_read, PasswordRead::Read);
  EXPECT_TRUE(ui.messages.empty());
}

// A password answer that is lost or fails a check is not a password: the
// stored one stays, and the gate knows the read failed.
TEST(MaintenancePasswordRead, AnAnswerThatFailsAnyCheckIsNotRead) {
  struct Case {
    const char* what;
    std::function<void(sim::SimBus&)> answer;
    const char* line;
  };
  const Case cases[] = {
      {"three data bytes",
       [](sim::SimBus& b) {
         b.SetScriptedAnswer(14, {0x34, 0x12, 0x00});
       },
       "< Incorrect password length"},
      // Header and data block each off by one, the whole answer still sums to 0.
      {"data checksum wrong",
       [](sim::SimBus& b) {
         b.SetRawReply(14, {0x02, 0x01, 0x0E, 0xF0, 0x34, 0x12, 0xB9});
       },
       "< Incorrect password length"},
      {"answer dropped", [](sim::SimBus& b) { b.faults.no_answer = true; },
       "< Device timeout error!"},
      {"bad checksum", [](sim::SimBus& b) { b.faults.bad_checksum = true; }, "< Checksum error!"},
  };
  // The stored password {7, 8} differs from the relay's {0x34, 0x12}, so any case that wrongly
  // takes the answer fails the equality check below.
  for (const auto& c : cases) {
    MaintenanceSetup f;
    f.Relay().password = {0x34, 0x12};
    f.state.maintenance.device_password = {7, 8};
    c.answer(f.bus);
    f.Start();
    ASSERT_TRUE(f.RunJob(26)) << c.what;
    EXPECT_TRUE(f.LogHas(c.line)) << c.what;
    // The job's failure text must be exactly the line it logged for that case.
    EXPECT_EQ(f.state.engine.failure, c.line) << c.what;
    EXPECT_EQ(f.state.maintenance.device_password, (std::array<uint8_t, 2>{7, 8})) << c.what;
    EXPECT_EQ(f.state.maintenance.password_read, PasswordRead::Failed) << c.what;
    EXPECT_TRUE(f.ui.messages.empty()) << c.what;
  }
}

// With the device password set, a protected operation goes ahead only when
// the password was read; a lost or damaged answer shuts the gate.
TEST(MaintenancePasswordRead, TheGateStaysShutUnlessThePasswordWasRead) {
  struct Case {
    const char* what;
    std::array<uint8_t, 2> device_password;
    std::function<void(sim::SimBus&)> fault;
    bool passes;
    Texts messages;
  };
  const auto none = [](sim::SimBus&) {};
  const char* kUnread =
      "The device password could not be read, so the operation was not started. Check the line "
      "and select the device again.";
  // The first two cases only differ in whether the relay has a password; all four fault cases fail
  // the same way, whether or not the relay has a password.
  const Case cases[] = {
      {"no password, clean line", {0, 0}, none, true, {}},
      {"password, clean line, no answer typed", {0x34, 0x12}, none, false, {}},
      {"no password, answer dropped",
       {0, 0},
       [](sim::SimBus& b) { b.faults.no_answer = true; },
       false,
       {kUnread}},
      {"password, answer dropped",
       {0x34, 0x12},
       [](sim::SimBus& b) { b.faults.no_answer = true; },
       false,
       {kUnread}},
      {"password, bad checksum",
       {0x34, 0x12},
       [](sim::SimBus& b) { b.faults.bad_checksum = true; },
       false,
       {kUnread}},
      {"password, answer cut short",
       {0x34, 0x12},
       [](sim::SimBus& b) { b.faults.truncated = true; },
       false,
       {kUnread}},
  };
  for (const auto& c : cases) {
    MaintenanceSetup f;
    f.Relay().password = c.device_password;
    c.fault(f.bus);
    f.Start();
    ASSERT_TRUE(f.RunJob(26)) << c.what;
    // Every case queues one cancelled prompt. "Passes" without a message means the gate never
    // asked, and "fails" without a message means it asked and the user cancelled.
    f.ui.prompts.push_back(std::nullopt);  // the user cancels the password prompt
    EXPECT_EQ(PassDevicePasswordGate(f.state, f.ui), c.passes) << c.what;
    EXPECT_EQ(f.ui.Texts(), c.messages) << c.what;
  }
}

TEST(MaintenancePasswordRead, ServiceModeAndAGivenPasswordStillOpenTheGate) {
  // With service true, only service mode is set; with false, only password_given is set. Each one
  // alone must open the gate, even though the read failed.
  for (const bool service : {true, false}) {
    ProgramState state;
    testing::ScriptedUi ui;
    state.maintenance.password_read = PasswordRead::Failed;
    state.maintenance.service_mode = service;
    state.maintenance.password_given = !service;
    EXPECT_TRUE(PassDevicePasswordGate(state, ui)) << service;
    EXPECT_TRUE(ui.messages.empty()) << service;
  }
}

TEST(MaintenancePasswordSet, AcknowledgementDecidesTheOutcome) {
  struct Case {
    const char* what;
    bool loop;
    int frame_ack;   // the relay's answer to the password frame
    bool no_answer;  // nothing answers the announce
    const char* line;
    const char* message;
  };
  // The outcome is read off by comparing this pointer with each case's message, which works only
  // because the cases use kSet itself.
  const char* kSet = "Password successfully set.";
  const char* kError = "An error occured during password set.";
  // A frame_ack of -1 leaves the password frame unanswered. no_answer already silences the
  // announce, so in that case the frame is never sent.
  const Case cases[] = {
      {"taken", false, 0x00, false, "  Password ACK Ok.", kSet},
      {"taken round a loop", true, 0x00, false, "  Password ACK Ok.", kSet},
      {"refused", false, 0x01, false, "  Incorrect ACK.", kError},
      {"refused round a loop", true, 0x01, false, "  Incorrect ACK.", kError},
      {"frame unanswered", false, -1, false, "  Device timeout error.", kError},
      {"frame unanswered round a loop", true, -1, false, "  Device timeout error.", kError},
      {"announce unanswered", false, 0x00, true, "< Device timeout error!", kError},
  };
  for (const auto& c : cases) {
    MaintenanceSetup f(c.loop);
    f.Relay().password = {0x11, 0x22};
    f.state.maintenance.device_password = {0x11, 0x22};
    f.state.maintenance.new_password = {0xD2, 0x04};
    // frame_ack sets the relay's answer to the password frame; no_answer makes nothing answer the
    // announce.
    f.bus.faults.frame_ack = c.frame_ack;
    f.bus.faults.no_answer = c.no_answer;
    f.Start();
    ASSERT_TRUE(f.RunJob(27)) << c.what;
    EXPECT_TRUE(f.LogHas(c.line)) << c.what;
    EXPECT_EQ(f.ui.Texts(), Texts{c.message}) << c.what;
    const bool taken = c.message == kSet;
    // The relay and the program must both end with the new password when it was taken, and both
    // keep the old one otherwise.
    const std::array<uint8_t, 2> expected =
        taken ? std::array<uint8_t, 2>{0xD2, 0x04} : std::array<uint8_t, 2>{0x11, 0x22};
    EXPECT_EQ(f.Relay().password, expected) << c.what;
    EXPECT_EQ(f.state.maintenance.device_password, expected) << c.what;
    // Only when the announce is answered is the password frame sent and logged.
    if (!c.no_answer) {
      // The logged frame carries the new password bytes D2 04, which is 1234 (0x04 * 256 + 0xD2).
      EXPECT_TRUE(f.LogHas("> #02 #00 #D2 #04 #28")) << c.what;
      EXPECT_TRUE(f.LogHas("  Sending new password.")) << c.what;
    }
  }
}

// Job 28 zeroes the relay's password and the stored copy, and writes one access log line.
TEST_F(MaintenanceTest, ClearingThePasswordForgetsTheStoredOne) {
  Relay().password = {0x11, 0x22};
  state.maintenance.device_password = {0x11, 0x22};
  Start();
  ASSERT_TRUE(RunJob(28));
  EXPECT_TRUE(LogHas("> Clear device password..."));
  EXPECT_EQ(ui.Texts(), Texts{"The password successfully deleted."});
  EXPECT_EQ(Relay().password, (std::array<uint8_t, 2>{0, 0}));
  EXPECT_EQ(state.maintenance.device_password, (std::array<uint8_t, 2>{0, 0}));
  EXPECT_EQ(AccessLines(), Texts{"Device password cleared"});
}

// Job 29 must reach the relay exactly once and write its own access log line.
TEST_F(MaintenanceTest, ClearingTheCounters) {
  Start();
  ASSERT_TRUE(RunJob(29));
  EXPECT_TRUE(LogHas("> Clear counters..."));
  EXPECT_EQ(ui.Texts(), Texts{"The counters successfully deleted."});
  EXPECT_EQ(Relay().counters_cleared, 1u);
  EXPECT_EQ(AccessLines(), Texts{"Counters cleared"});
}

// Job 42 restarts the relay without putting it into upload mode; job 43 then switches upload mode
// on. Both success messages appear in that order, and the busy flag is off at the end.
TEST_F(MaintenanceTest, RestartAndUploadMode) {
  Start();
  ASSERT_TRUE(RunJob(42));
  EXPECT_TRUE(Relay().restarted);
  EXPECT_FALSE(Relay().upload_mode);
  ASSERT_TRUE(RunJob(43));
  EXPECT_TRUE(Relay().upload_mode);
  EXPECT_EQ(ui.Texts(), (Texts{"Restart was successful.",
                               "Entering to software upload mode was successful. Power off the "
                               "device or use the uploader software to leave this mode."}));
  EXPECT_FALSE(ui.busy);
}

TEST(MaintenanceErrorReport, UnansweredRequestsShowTheirMessage) {
  struct Case {
    uint8_t job_number;
    const char* message;
  };
  // Every job here fails the same way, with its own message, because no_answer silences the bus
  // for all of them.
  const Case cases[] = {
      {27, "An error occured during password set."},
      {39, "Getting of the comm. parameters was'nt successful."},
      {40, "Sending of the comm. parameters was'nt successful."},
      {28, "An error occured during password clear."},
      {29, "An error occured during counters clear."},
      {42, "Restart wasn't successful."},
      {43, "Swith to upload mode wasn't successful."},
  };
  for (const auto& c : cases) {
    MaintenanceSetup f;
    // The password pair and the text "X" give the set, clear and send jobs everything they need to
    // reach the bus.
    f.Relay().password = {1, 1};
    f.state.maintenance.device_password = {1, 1};
    f.state.maintenance.comm_text_to_send = BytesOf("X");
    f.state.menus.comm_params_dialog_open = true;
    f.bus.faults.no_answer = true;
    f.Start();
    ASSERT_TRUE(f.RunJob(c.job_number)) << int{c.job_number};
    EXPECT_EQ(f.ui.Texts(), Texts{c.message}) << int{c.job_number};
    // A failed get closes the dialog; nothing else touches it.
    EXPECT_EQ(f.state.menus.comm_params_dialog_open, c.job_number != 39) << int{c.job_number};
    // Nothing the device did is taken as done.
    EXPECT_EQ(f.state.maintenance.device_password, (std::array<uint8_t, 2>{1, 1}));
    EXPECT_TRUE(f.AccessLines().empty()) << int{c.job_number};
  }
}

// The reset frame is the same for any address; only the answer's data byte decides between success
// and refusal.
TEST(MaintenanceReset, FrameIsAlwaysTheSameAndTheAnswerDecides) {
  struct Case {
    const char* what;
    uint8_t station;
    uint8_t device;
    uint8_t verdict;  // data byte of the answer to the reset frame
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"accepted", 1, 2, 0x00, "< Reset ACK OK.", "Device reset successful."},
      {"other address", 7, 200, 0x00, "< Reset ACK OK.", "Device reset successful."},
      {"refused", 1, 2, 0x01, "< Reset unsuccessful.", "Device reset was not successful."},
  };
  for (const auto& c : cases) {
    MaintenanceSetup f;
    // Station 1, device 2 already comes from the setup; any other address is added first so that
    // the job has a relay to talk to.
    if (!f.bus.Device(c.station, c.device)) f.AddRelay(c.station, c.device, "R", "T");
    f.state.link.station_code = c.station;
    f.state.link.device_code = c.device;
    Bytes frame;
    const uint8_t verdict = c.verdict;
    // Function 18 is captured from a data frame of at least five bytes, and answered with one
    // verdict byte.
    f.CaptureFrame(18, 5, frame, [verdict](sim::SimContext& next) {
      return sim::FramedAnswer(next.device.config, 18, {verdict});
    });
    f.Start();
    ASSERT_TRUE(f.RunJob(33)) << c.what;
    // The frame for station 7, device 200 must match the one for 1, 2 byte for byte.
    EXPECT_EQ(frame, (Bytes{0x02, 0x00, 0xF0, 0x0F, 0xFF})) << c.what;
    EXPECT_TRUE(f.LogHas(c.line)) << c.what;
    EXPECT_EQ(f.ui.Texts(), Texts{c.message}) << c.what;
    // The access line is written for a refusal as well as for a success.
    EXPECT_EQ(f.AccessLines(), Texts{"Device reset"}) << c.what;
    EXPECT_FALSE(f.ui.busy) << c.what;
  }
}

// Without a capture, the simulated relay runs the reset itself and counts it once.
TEST_F(MaintenanceTest, ResetAgainstTheSimulatedRelay) {
  Start();
  ASSERT_TRUE(RunJob(33));
  EXPECT_EQ(Relay().resets, 1u);
  EXPECT_EQ(ui.Texts(), Texts{"Device reset successful."});
}

TEST_F(MaintenanceTest, ResetRoundAnOpticalLoop) {
  // The reset frame's own echo comes back in front of the answer.
  bus.loop_echo = true;
  // loop_mode tells the link to expect that echo; bus.loop_echo makes the simulated bus send it.
  state.link.loop_mode = true;
  Start();
  ASSERT_TRUE(RunJob(33));
  EXPECT_EQ(Relay().resets, 1u);
  EXPECT_TRUE(LogHas("< Reset ACK OK."));
  EXPECT_EQ(ui.Texts(), Texts{"Device reset successful."});
}

TEST_F(MaintenanceTest, RenameFramePadsTheNameWithSpaces) {
  state.maintenance.new_name = "ABC";
  Bytes frame;
  // Forty-three bytes are awaited: two leading bytes, the name padded to forty bytes and a
  // checksum. The relay's answer is a single zero byte.
  CaptureFrame(26, 43, frame, [](sim::SimContext&) { return Bytes{0x00}; });
  Start();
  ASSERT_TRUE(RunJob(21));
  // The expected frame is built the same way: two leading bytes, "ABC", spaces up to 42 bytes,
  // then the checksum of those 42.
  Bytes expected{0x28, 0x00, 'A', 'B', 'C'};
  expected.resize(42, ' ');
  expected.push_back(Checksum(expected));
  EXPECT_EQ(frame, expected);
  EXPECT_TRUE(LogHas("> Renaming device:"));
}

TEST(MaintenanceRename, TheProgramTakesTheNameOnlyWhenTheDeviceDid) {
  struct Case {
    const char* what;
    std::string name;
    bool loop;
    int frame_ack;
    std::string taken;  // the name the device and the program end with; empty: unchanged
  };
  // A 45-character name shows that only its first forty characters are sent and kept.
  const std::string long_name(45, 'X');
  const Case cases[] = {
      {"short name", "BAY 3", false, 0x00, "BAY 3"},
      {"round a loop", "BAY 3", true, 0x00, "BAY 3"},
      {"longer than 40", long_name, false, 0x00, long_name.substr(0, 40)},
      {"refused", "BAY 3", false, 0x01, ""},
      {"unanswered", "BAY 3", false, -1, ""},
  };
  for (const auto& c : cases) {
    MaintenanceSetup f(c.loop);
    f.state.identified.name = "OLD NAME";
    f.state.maintenance.new_name = c.name;
    f.bus.faults.frame_ack = c.frame_ack;
    f.Start();
    ASSERT_TRUE(f.RunJob(21)) << c.what;
    // An empty `taken` stands for a refused or unanswered rename. Nothing may change, and the
    // generic error message is the only message shown.
    if (c.taken.empty()) {
      EXPECT_EQ(f.Relay().config.name, "OLD NAME") << c.what;
      EXPECT_EQ(f.state.identified.name, "OLD NAME") << c.what;
      EXPECT_EQ(f.state.maintenance.device_panel, "") << c.what;
      EXPECT_EQ(f.ui.Texts(), Texts{"Error, during the execution of operation !"}) << c.what;
      EXPECT_TRUE(f.AccessLines().empty()) << c.what;
      continue;
    }
    std::string padded = c.taken;
    padded.resize(40, ' ');
    EXPECT_EQ(f.Relay().config.name, c.taken) << c.what;
    // The identified name is checked only on its first 34 characters, or fewer when the name is
    // shorter; for the 40-character name the last six are not compared.
    EXPECT_EQ(f.state.identified.name.substr(0, std::min<size_t>(c.taken.size(), 34)),
              c.taken.substr(0, 34))
        << c.what;
    // The panel always shows the name padded with spaces to forty characters, after "Device: ".
    EXPECT_EQ(f.state.maintenance.device_panel, "Device: " + padded) << c.what;
    EXPECT_EQ(f.ui.Texts(), Texts{"The device was successfully renamed."}) << c.what;
    EXPECT_EQ(f.AccessLines(), Texts{"Device renamed : " + c.taken}) << c.what;
  }
}

TEST(MaintenanceCommParameters, TextLengthMustBeOneToFifty) {
  struct Case {
    const char* what;
    Bytes data;  // the data block of the answer to 21
    bool taken;
  };
  // The first byte is the length field: 50 followed by fifty bytes is accepted, while 51 followed
  // by fifty-one bytes is not.
  Bytes fifty(51, 'P');
  fifty[0] = 50;
  Bytes fifty_one(52, 'P');
  fifty_one[0] = 51;
  const Case cases[] = {
      {"one byte", {1, 0x80}, true},
      {"fifty bytes", fifty, true},
      {"length 0", {0}, false},
      {"length 51", fifty_one, false},
      {"shorter than its length", {10, 'A', 'B'}, false},
  };
  for (const auto& c : cases) {
    MaintenanceSetup f;
    f.state.menus.comm_params_dialog_open = true;
    f.state.maintenance.comm_text = BytesOf("old");
    f.bus.SetScriptedAnswer(21, c.data);
    f.Start();
    ASSERT_TRUE(f.RunJob(39)) << c.what;
    EXPECT_TRUE(f.ui.messages.empty()) << c.what;
    // Taking the text keeps the dialog open; refusing it closes the dialog, yet neither case shows
    // a message.
    EXPECT_EQ(f.state.menus.comm_params_dialog_open, c.taken) << c.what;
    if (c.taken) {
      EXPECT_TRUE(f.LogHas("< Incoming comm. parameters")) << c.what;
      // The stored text is the data block without its leading length byte, and it counts as
      // exactly one update.
      EXPECT_EQ(f.state.maintenance.comm_text, Bytes(c.data.begin() + 1, c.data.end())) << c.what;
      EXPECT_EQ(f.state.maintenance.comm_text_updates, 1u) << c.what;
    } else {
      EXPECT_TRUE(f.LogHas("< Incorrect block length.")) << c.what;
      EXPECT_EQ(f.state.maintenance.comm_text, BytesOf("old")) << c.what;
      EXPECT_EQ(f.state.maintenance.comm_text_updates, 0u) << c.what;
    }
  }
}

TEST_F(MaintenanceTest, CommParametersTravelToTheDeviceAndBack) {
  Relay().comm_parameters = "9600,8N2";
  state.menus.comm_params_dialog_open = true;
  Start();
  ASSERT_TRUE(RunJob(39));
  ASSERT_EQ(state.maintenance.comm_text, BytesOf("9600,8N2"));
  // Changing the first character ('9' to '1') shows that job 40 sends the edited text and not the
  // one job 39 read.
  auto text = state.maintenance.comm_text;
  text[0] = '1';
  state.maintenance.comm_text_to_send = text;
  ASSERT_TRUE(RunJob(40));
  EXPECT_TRUE(LogHas("< Ready to set up parameters."));
  EXPECT_TRUE(LogHas("< #00"));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(Relay().comm_parameters, "1600,8N2");
}

TEST(MaintenanceCommParameters, SendingFailsUnlessTheDeviceAnswersZero) {
  struct Case {
    const char* what;
    bool loop;
    std::string text;
    int frame_ack;
    const char* line;  // nullptr: no answer byte is logged
  };
  const Case cases[] = {
      {"taken", false, "ABC", 0x00, "< #00"},
      {"taken round a loop", true, "ABC", 0x00, "< #00"},
      {"refused", false, "ABC", 0x05, "< #05"},
      {"refused round a loop", true, "ABC", 0x05, "< #05"},
      {"no answer", false, "ABC", -1, nullptr},
      {"no answer round a loop", true, "ABC", -1, nullptr},
      {"nothing to send", false, "", 0x00, nullptr},
      {"text too long", false, std::string(51, 'A'), 0x00, nullptr},
  };
  for (const auto& c : cases) {
    MaintenanceSetup f(c.loop);
    f.Relay().comm_parameters = "OLD";
    f.state.maintenance.comm_text_to_send = BytesOf(c.text);
    f.bus.faults.frame_ack = c.frame_ack;
    f.Start();
    ASSERT_TRUE(f.RunJob(40)) << c.what;
    // A text counts as taken only when the relay answered zero and an answer was logged; empty
    // text and a 51-character text fail before any answer.
    const bool taken = c.frame_ack == 0 && c.line != nullptr;
    if (c.line) {
      EXPECT_TRUE(f.LogHas(c.line)) << c.what;
    } else {
      // No answer byte must be logged, meaning no line of exactly five characters starting with "<
      // #".
      for (const auto& line : f.state.log.Lines()) {
        EXPECT_FALSE(line.size() == 5 && line.rfind("< #", 0) == 0) << c.what << ": " << line;
      }
    }
    EXPECT_EQ(f.ui.Texts(),
              taken ? Texts{} : Texts{"Sending of the comm. parameters was'nt successful."})
        << c.what;
    EXPECT_EQ(f.Relay().comm_parameters, taken ? c.text : "OLD") << c.what;
    EXPECT_FALSE(f.ui.busy) << c.what;
  }
}

// The gate and the service password without a device.

TEST(PasswordGate, WhenTheDevicePasswordIsAsked) {
  // In these cases the user is asked only when both password bytes are nonzero and neither service
  // mode nor a given password applies.
  struct Case {
    std::array<uint8_t, 2> password;
    bool service_mode;
    bool given;
    bool asked;
  };
  const Case cases[] = {
      {{0x34, 0x12}, false, false, true},  {{0x00, 0x00}, false, false, false},
      {{0x34, 0x00}, false, false, false}, {{0x00, 0x12}, false, false, false},
      {{0x34, 0x12}, true, false, false},  {{0x34, 0x12}, false, true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DevicePasswordAsked(c.password, c.service_mode, c.given), c.asked)
        << int{c.password[0]} << "," << int{c.password[1]} << " service " << c.service_mode
        << " given " << c.given;
  }
}

TEST(PasswordGate, AnswerIsTheSecondByteTimes256PlusTheFirst) {
  // 0x12 * 256 + 0x34 = 4660; the highest pair, 0xFF 0xFF, gives 65535.
  EXPECT_EQ(DevicePasswordText({0x34, 0x12}), "4660");
  EXPECT_EQ(DevicePasswordText({0xFF, 0xFF}), "65535");
  EXPECT_EQ(DevicePasswordText({0x01, 0x00}), "1");
}

TEST(PasswordGate, NewPasswordDigitsBecomeTheBytesTheGateAccepts) {
  struct Case {
    const char* typed;
    std::optional<std::array<uint8_t, 2>> bytes;
  };
  // 4444 becomes 0x11 * 256 + 0x5C. The refused cases are an empty text, five digits, a digit 5,
  // "0" and a non-digit.
  const Case cases[] = {
      {"1234", std::array<uint8_t, 2>{0xD2, 0x04}},
      {"4444", std::array<uint8_t, 2>{0x5C, 0x11}},
      {"1", std::array<uint8_t, 2>{0x01, 0x00}},
      {"", std::nullopt},
      {"12341", std::nullopt},
      {"1254", std::nullopt},
      {"0", std::nullopt},
      {"12a", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto bytes = NewPasswordBytes(c.typed);
    EXPECT_EQ(bytes, c.bytes) << c.typed;
    // Each accepted text must turn back into the same digits through DevicePasswordText.
    if (bytes) {
      EXPECT_EQ(DevicePasswordText(*bytes), c.typed);
    }
  }
}

TEST(PasswordGate, ServicePasswordIsTheWeightedCharacterSum) {
  struct Case {
    std::string text;
    uint32_t sum;
  };
  // Each character's code is weighted by its position counted from one: "AB" gives 65 + 132 = 197
  // and "BA" gives 66 + 130 = 196.
  const Case cases[] = {
      {"", 0},       {"A", 65}, {"AB", 65 + 2 * 66}, {"BA", 66 + 2 * 65},
      {"\xE9", 233},  // codes above 127 count as positive
  };
  for (const auto& c : cases) EXPECT_EQ(ServicePasswordSum(c.text), c.sum) << c.text;
  EXPECT_TRUE(ServicePasswordMatches("AB", 197));
  EXPECT_FALSE(ServicePasswordMatches("BA", 197));
  EXPECT_FALSE(ServicePasswordMatches("", 0));  // an empty answer never opens it
}

TEST(PasswordGate, AskingTheUser) {
  struct Case {
    const char* what;
    std::optional<std::string> typed;
    bool passes;
    Texts messages;
  };
  // The prompt is compared as text with 4660, so "04660" fails even though its number is the same;
  // a cancelled prompt fails without a message.
  const Case cases[] = {
      {"right", "4660", true, {}},
      {"wrong", "1234", false, {"Invalid password!"}},
      {"preset left", "0000", false, {"Invalid password!"}},
      {"leading zero", "04660", false, {"Invalid password!"}},
      {"cancelled", std::nullopt, false, {}},
  };
  for (const auto& c : cases) {
    ProgramState state;
    testing::ScriptedUi ui;
    state.maintenance.device_password = {0x34, 0x12};
    state.maintenance.password_read = PasswordRead::Read;
    ui.prompts.push_back(c.typed);
    EXPECT_EQ(PassDevicePasswordGate(state, ui), c.passes) << c.what;
    EXPECT_EQ(ui.Texts(), c.messages) << c.what;
    EXPECT_EQ(state.maintenance.password_given, c.passes) << c.what;
    EXPECT_EQ(state.maintenance.password_panel, c.passes ? "Password entered" : "") << c.what;
    // A correct answer sets password_given, so the second call must pass without taking a prompt.
    if (c.passes) {
      // Given once: the next action goes on without a question.
      EXPECT_TRUE(PassDevicePasswordGate(state, ui)) << c.what;
      EXPECT_TRUE(ui.prompts.empty()) << c.what;
    }
  }
}

TEST(PasswordGate, ServiceModeSwitchesOnWithThePasswordAndOffWithout) {
  testing::TempDir dir("service");
  ProgramState state;
  state.access_log.Open((dir.Path() / "access.log").string());
  testing::ScriptedUi ui;
  // The check value is the weighted sum cut to 16 bits, computed by the same function the toggle
  // uses.
  const uint16_t service = static_cast<uint16_t>(ServicePasswordSum("kestron"));
  // Three prompts in order: an empty answer and a one-letter misspelling both fail with "Invalid
  // password!", then the right word switches service mode on.
  ui.prompts = {std::string(""), std::string("kestrom"), std::string("kestron")};
  for (int attempt = 0; attempt < 2; ++attempt) {
    ToggleServiceMode(state, ui, service);
    EXPECT_FALSE(state.maintenance.service_mode);
  }
  ToggleServiceMode(state, ui, service);
  EXPECT_TRUE(state.maintenance.service_mode);
  EXPECT_EQ(state.maintenance.password_panel, "Service mode");
  // The service mode lifts the device password gate.
  state.maintenance.device_password = {0x34, 0x12};
  EXPECT_TRUE(PassDevicePasswordGate(state, ui));
  // Switching off needs no prompt here, since all three queued prompts are used up, and it clears
  // the panel text.
  ToggleServiceMode(state, ui, service);
  EXPECT_FALSE(state.maintenance.service_mode);
  EXPECT_EQ(state.maintenance.password_panel, "");
  EXPECT_EQ(ui.Texts(),
            (Texts{"Invalid password!", "Invalid password!",
                   "You turned on the service mode. Now you can clear the counters and the "
                   "password."}));
  state.access_log.Close();
  std::ifstream in(dir.Path() / "access.log");
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  // Each access log line ends in a carriage return: std::getline removes only the line feed, so
  // the stored lines use CR LF.
  EXPECT_NE(first.find("   Service mode on\r"), std::string::npos);
  EXPECT_NE(second.find("   Service mode off\r"), std::string::npos);
}

}  // namespace
}  // namespace kestron
