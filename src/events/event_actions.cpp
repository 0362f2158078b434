/*
 * Turns the user's event commands into engine job requests and drives paging through the evaluated
 * events. Each request first checks that the job request slot is empty and the port is open. The
 * delete path also passes the device password gate and a confirmation. Paging checks the button
 * state from EvaluatedNavigation before it moves, decodes and evaluates, then asks the right
 * window to redraw.
 */
#include "events/event_actions.h"

#include "link/job_slots.h"
#include "link/password_gate.h"

namespace kestron {
namespace {

// A request can be handed to the engine: nothing waits in the job request
// and the line is open.
bool CanPlace(const EngineVars& engine) {
  return engine.job_request == 0 && engine.port_open;
}

// Maps a move to its button, so a key press obeys the same enabled state the buttons show.
bool ButtonEnabled(const NavigationButtons& buttons, EventMove move) {
  switch (move) {
    case EventMove::First:
      return buttons.first;
    case EventMove::Previous:
      return buttons.previous;
    case EventMove::Next:
      return buttons.next;
    case EventMove::Last:
      return buttons.last;
  }
  // Reached only with a value outside the four enumerators.
  return false;
}

}  // namespace

bool RequestEventsDelete(ProgramState& state, UserInterface& ui, EventKind kind) {
  if (!PassDevicePasswordGate(state, ui)) return false;
  const MsgAnswer answer = ui.Message(state.messages.Text(Msg::DeleteAllEventsConfirm),
                                      MsgKind::Confirmation, MsgButtons::YesNo);
  // The slot is checked only after the question, so a busy link drops a confirmed delete without a
  // message and returns false.
  if (answer == MsgAnswer::No || !CanPlace(state.engine)) return false;
  return RequestJob(state.engine, kind == EventKind::Evaluated ? event_job::kDeleteEvaluated
                                                               : event_job::kDeleteDigital);
}

bool RequestDigitalEvents(ProgramState& state, UserInterface& ui, bool new_events) {
  if (!CanPlace(state.engine)) return false;
  RequestJob(state.engine, new_events ? event_job::kNewDigital : event_job::kAllDigital);
  if (new_events) ui.SetBusy(true);
  return true;
}

bool ConfirmEvaluatedEventsLoss(ProgramState& state, UserInterface& ui) {
  const auto& table = state.events.evaluated;
  // Without a window, or with an empty table, there is nothing to lose and no question is asked.
  if (!table.window_exists || table.count == 0) return true;
  return ui.Message(state.messages.Text(Msg::CurrentEventsLostConfirm), MsgKind::Confirmation,
                    MsgButtons::YesCancel) == MsgAnswer::Yes;
}

bool PlaceEvaluatedEventsRequest(ProgramState& state, UserInterface& ui, bool new_events) {
  if (!CanPlace(state.engine)) {
    ui.Message(state.messages.Text(Msg::CommBusy), MsgKind::Warning, MsgButtons::Ok);
    return false;
  }
  return RequestJob(state.engine, new_events ? event_job::kNewEvaluated : event_job::kAllEvaluated);
}

bool MoveEvaluatedEventAndShow(ProgramState& state, UserInterface& ui, EventMove move) {
  auto& table = state.events.evaluated;
  // An arrow key cannot move where a disabled button could not, for example off-line with no
  // events loaded.
  if (!ButtonEnabled(EvaluatedNavigation(table, state.desktop.off_line), move)) return false;
  if (!MoveEvaluatedEvent(table, move)) return false;
  const FormulaOutcome outcome = ShowEvaluatedEvent(table, state.device, state.messages);
  // On a stopping error the events window is not redrawn, yet true is returned because the index
  // did move.
  if (outcome.StopsProgram()) {
    ui.Message(*outcome.error_message, MsgKind::Error, MsgButtons::Ok);
    state.close_requested = true;
    ui.Refresh(WindowId::Main);
    return true;
  }
  ui.Refresh(WindowId::EvaluatedEvents);
  return true;
}

}  // namespace kestron
