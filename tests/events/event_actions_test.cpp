/*
 * Unit tests for the event actions, each run against a ProgramState and a ScriptedUi: deleting
 * events, requesting digital and evaluated events, confirming the loss of shown events, and paging
 * through evaluated events. A test sets the engine's port_open and job_request fields and queues
 * the UI's answers. It then calls one action and checks three things: the return value, the
 * job_request left behind, and the messages the scripted UI recorded. Table-driven tests build a
 * fresh state and UI per case, so answers queued for one case are never consumed by another.
 */
#include "events/event_actions.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/scripted_ui.h"

namespace kestron {
namespace {

using testing::ScriptedUi;

// The fixture opens the port so the tests that use the shared state can place jobs without further
// setup.
struct EventActionsTest : ::testing::Test {
  EventActionsTest() { state->engine.port_open = true; }

  // Held through unique_ptr so a test can swap in a completely new state midway, as
  // DisabledButtonsMoveNothing does.
  std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
  ScriptedUi ui;
};

TEST_F(EventActionsTest, DeleteAsksThePasswordAndConfirmationThenPlacesTheJob) {
  const std::string confirm = "Are you sure you want to delete all events from the device?";
  // One row per path through the delete action: password, prompt answer, confirmation answer, link
  // state and any job already waiting, with the job and the texts expected afterwards.
  struct Case {
    const char* what;
    EventKind kind;
    std::array<uint8_t, 2> password;
    std::optional<std::string> typed;  // the password prompt's answer
    MsgAnswer confirmation;
    bool port_open;
    uint8_t waiting_job;  // already in the job request
    uint8_t placed;       // the job request afterwards
    std::vector<std::string> shown;
  };
  // The password bytes {0x34, 0x12}, read low byte first, make 0x1234 = 4660, which is the typed
  // answer accepted here; "1234" (the hex digits typed as decimal) is rejected with "Invalid
  // password!".
  const Case cases[] = {
      {"evaluated", EventKind::Evaluated, {0, 0}, {}, MsgAnswer::Yes, true, 0, 13, {confirm}},
      {"digital", EventKind::Digital, {0, 0}, {}, MsgAnswer::Yes, true, 0, 14, {confirm}},
      {"answered no", EventKind::Digital, {0, 0}, {}, MsgAnswer::No, true, 0, 0, {confirm}},
      {"link closed", EventKind::Evaluated, {0, 0}, {}, MsgAnswer::Yes, false, 0, 0, {confirm}},
      {"request waiting", EventKind::Evaluated, {0, 0}, {}, MsgAnswer::Yes, true, 2, 2, {confirm}},
      {"right password",
       EventKind::Evaluated,
       {0x34, 0x12},
       "4660",
       MsgAnswer::Yes,
       true,
       0,
       13,
       {confirm}},
      {"wrong password",
       EventKind::Evaluated,
       {0x34, 0x12},
       "1234",
       MsgAnswer::Yes,
       true,
       0,
       0,
       {"Invalid password!"}},
      {"password cancelled",
       EventKind::Digital,
       {0x34, 0x12},
       std::nullopt,
       MsgAnswer::Yes,
       true,
       0,
       0,
       {}},
  };
  for (const auto& c : cases) {
    auto s = std::make_unique<ProgramState>();
    ScriptedUi u;
    // Every case marks the password as read, so the stored bytes are what the typed answer is
    // compared against.
    s->maintenance.device_password = c.password;
    s->maintenance.password_read = PasswordRead::Read;
    s->engine.port_open = c.port_open;
    s->engine.job_request = c.waiting_job;
    // One prompt answer and one confirmation are queued per case; a case whose path ends earlier
    // leaves them unconsumed.
    u.prompts.push_back(c.typed);
    u.answers.push_back(c.confirmation);
    const bool placed = RequestEventsDelete(*s, u, c.kind);
    // Success needs both an expected job and a free request slot: in "request waiting" job_request
    // stays 2 but the call reports false.
    EXPECT_EQ(placed, c.placed != 0 && c.waiting_job == 0) << c.what;
    EXPECT_EQ(s->engine.job_request, c.placed) << c.what;
    // The confirmation text appears even with the link closed, so the question comes before the
    // port check; a wrong password shows only the error and a cancelled prompt shows nothing.
    EXPECT_EQ(u.Texts(), c.shown) << c.what;
  }
}

// New events give job 15 and switch the busy indicator on; all events give 16 without it. A closed
// link or a waiting job leaves job_request untouched.
TEST_F(EventActionsTest, DigitalRequestsNeedAFreeOpenLink) {
  struct Case {
    const char* what;
    bool new_events;
    bool port_open;
    uint8_t waiting_job;
    uint8_t job_request;  // afterwards
    bool busy;
  };
  const Case cases[] = {
      {"new events, hourglass on", true, true, 0, 15, true},
      {"all events", false, true, 0, 16, false},
      {"link closed", true, false, 0, 0, false},
      {"request waiting", true, true, 3, 3, false},
  };
  for (const auto& c : cases) {
    auto s = std::make_unique<ProgramState>();
    ScriptedUi u;
    s->engine.port_open = c.port_open;
    s->engine.job_request = c.waiting_job;
    RequestDigitalEvents(*s, u, c.new_events);
    EXPECT_EQ(s->engine.job_request, c.job_request) << c.what;
    EXPECT_EQ(u.busy, c.busy) << c.what;
    EXPECT_TRUE(u.messages.empty()) << c.what;  // nothing is said
  }
}

// With no window, or a window holding no events, the call returns true without asking; once count
// is 2 it asks, and Cancel gives false while Yes gives true.
TEST_F(EventActionsTest, EvaluatedReloadAsksOnlyWhenShownEventsWouldBeLost) {
  auto& table = state->events.evaluated;
  EXPECT_TRUE(ConfirmEvaluatedEventsLoss(*state, ui));  // no window
  table.window_exists = true;
  EXPECT_TRUE(ConfirmEvaluatedEventsLoss(*state, ui));  // window without events
  EXPECT_TRUE(ui.messages.empty());

  table.count = 2;
  // The two queued answers are consumed in order by the next two calls.
  ui.answers = {MsgAnswer::Cancel, MsgAnswer::Yes};
  EXPECT_FALSE(ConfirmEvaluatedEventsLoss(*state, ui));
  EXPECT_TRUE(ConfirmEvaluatedEventsLoss(*state, ui));
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[0].text, "The current events will be lost. Continue?");
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Confirmation);
  EXPECT_EQ(ui.messages[0].buttons, MsgButtons::YesCancel);
}

// The flag chooses the job (true gives 18, false gives 17). A call while a job waits, or with the
// port closed, returns false and shows the same busy warning.
TEST_F(EventActionsTest, EvaluatedRequestIsPlacedOrReportedBusy) {
  EXPECT_TRUE(PlaceEvaluatedEventsRequest(*state, ui, true));
  EXPECT_EQ(state->engine.job_request, 18);

  EXPECT_FALSE(PlaceEvaluatedEventsRequest(*state, ui, false));
  EXPECT_EQ(state->engine.job_request, 18);
  // Clearing the waiting job alone is not enough: with the port closed the request is still
  // refused with the warning.
  state->engine.job_request = 0;
  state->engine.port_open = false;
  EXPECT_FALSE(PlaceEvaluatedEventsRequest(*state, ui, false));
  ASSERT_EQ(ui.messages.size(), 2u);
  for (const auto& m : ui.messages) {
    EXPECT_EQ(m.text, "The communication subsystem is busy. Try it later.");
    EXPECT_EQ(m.kind, MsgKind::Warning);
  }

  state->engine.port_open = true;
  EXPECT_TRUE(PlaceEvaluatedEventsRequest(*state, ui, false));
  EXPECT_EQ(state->engine.job_request, 17);
}

// Events of one byte each: the event number, shown by evaluator "Shown".
struct NavigationTest : EventActionsTest {
  // Builds a one-variable device: byte variable "No" and real evaluator "Shown" computing the
  // formula. Record k holds byte k+1, so event numbers run 1..count from the device.
  void Load(uint16_t count, const std::string& formula = "No") {
    TOnLIne_valtozok number;
    number.name = "No";
    number.type = type_code::kB;
    state->device.event_variables.Add(number);
    TOnLine_kiertekelo shown;
    shown.name = "Shown";
    shown.type = type_code::kR;
    shown.formula = formula;
    state->device.event_evaluators.Add(shown);
    auto& table = state->events.evaluated;
    table.count = count;
    table.record_length = 1;
    table.source = EventSource::Device;
    // record_slots is indexed by record, then by byte within the record; record_length 1 means
    // only byte 0 is used.
    for (uint16_t k = 0; k < count; ++k) table.record_slots[k][0] = static_cast<uint8_t>(k + 1);
  }
  // Reads the first evaluator, which is "Shown" because Load adds only that one to a fresh state.
  double Shown() const { return state->device.event_evaluators[0].real; }
};

// The current event starts at 1, so Previous fails at once; each successful move decodes the new
// record, and Shown() follows the event number.
TEST_F(NavigationTest, MovesDecodeAndEvaluateTheNewEvent) {
  Load(3);
  EXPECT_FALSE(MoveEvaluatedEventAndShow(*state, ui, EventMove::Previous));  // at the first
  EXPECT_TRUE(MoveEvaluatedEventAndShow(*state, ui, EventMove::Next));
  EXPECT_EQ(state->events.evaluated.current, 2);
  EXPECT_EQ(Shown(), 2.0);
  EXPECT_TRUE(MoveEvaluatedEventAndShow(*state, ui, EventMove::Last));
  EXPECT_EQ(Shown(), 3.0);
  EXPECT_FALSE(MoveEvaluatedEventAndShow(*state, ui, EventMove::Next));  // at the last
  EXPECT_TRUE(MoveEvaluatedEventAndShow(*state, ui, EventMove::First));
  EXPECT_EQ(Shown(), 1.0);
  // Only the three successful moves (Next, Last, First) refreshed the window; the two refused ones
  // did not.
  EXPECT_EQ(ui.refreshes, 3);
  EXPECT_FALSE(state->close_requested);
}

// With one event every direction is refused.
TEST_F(NavigationTest, DisabledButtonsMoveNothing) {
  Load(1);
  for (EventMove move : {EventMove::First, EventMove::Previous, EventMove::Next, EventMove::Last}) {
    EXPECT_FALSE(MoveEvaluatedEventAndShow(*state, ui, move));
  }
  // The off-line demonstration picture has no events to page through, even
  // when an earlier table left records behind.
  state = std::make_unique<ProgramState>();
  // Three records are loaded, but source None with off_line set refuses even Last: current stays 1
  // and nothing is refreshed.
  Load(3);
  state->events.evaluated.source = EventSource::None;
  state->desktop.off_line = true;
  EXPECT_FALSE(MoveEvaluatedEventAndShow(*state, ui, EventMove::Last));
  EXPECT_EQ(state->events.evaluated.current, 1);
  EXPECT_EQ(ui.refreshes, 0);
}

// The formula "No/[0]" makes evaluation fail: the move still reports true, but an Error message
// quoting the formula is shown and the main window is asked to close.
TEST_F(NavigationTest, FormulaErrorAsksTheMainWindowToClose) {
  Load(2, "No/[0]");
  EXPECT_TRUE(MoveEvaluatedEventAndShow(*state, ui, EventMove::Next));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
  EXPECT_NE(ui.messages[0].text.find("No/[0]"), std::string::npos);
  EXPECT_TRUE(state->close_requested);
}

}  // namespace
}  // namespace kestron
