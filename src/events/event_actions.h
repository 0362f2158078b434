#pragma once
// What the user's event actions do, from the menus and from the event
// windows alike: placing the requests for all, new and deleted events, and
// paging through the evaluated events.

#include <cstdint>

#include "app/program_state.h"
#include "app/user_interface.h"
#include "events/evaluated_events.h"

namespace kestron {

// The engine's event jobs.
namespace event_job {
inline constexpr uint8_t kDeleteEvaluated = 13;
inline constexpr uint8_t kDeleteDigital = 14;
inline constexpr uint8_t kNewDigital = 15;
inline constexpr uint8_t kAllDigital = 16;
inline constexpr uint8_t kAllEvaluated = 17;
inline constexpr uint8_t kNewEvaluated = 18;
}  // namespace event_job

enum class EventKind : uint8_t { Evaluated, Digital };

// Deleting the events in the device: the device password gate, then
// "Are you sure you want to delete all events from the device?" (Yes/No).
// Unless the answer is No, the delete job is placed when the job request is
// free and the link is open. True when it was placed.
bool RequestEventsDelete(ProgramState& state, UserInterface& ui, EventKind kind);

// All (16) or new (15) digital events: placed only when the job request is
// free and the link is open, otherwise nothing happens. Placing the new
// events request turns the hourglass on. True when it was placed.
bool RequestDigitalEvents(ProgramState& state, UserInterface& ui, bool new_events);

// Before all or new evaluated events are requested: while the events window
// exists with events in it, "The current events will be lost. Continue?";
// true to go on. The caller then closes the events window and places the
// request with PlaceEvaluatedEventsRequest.
bool ConfirmEvaluatedEventsLoss(ProgramState& state, UserInterface& ui);

// Places all (17) or new (18) evaluated events when the job request is free
// and the link is open; otherwise "The communication subsystem is busy. Try
// it later." (warning). True when it was placed.
bool PlaceEvaluatedEventsRequest(ProgramState& state, UserInterface& ui, bool new_events);

// A navigation button or arrow key of the evaluated events window. A move
// whose button is disabled does nothing. Otherwise the index moves, the
// record is decoded and evaluated and the window is asked to redraw; a
// formula that cannot be evaluated shows its error and asks the main window
// to close (the normal close). True when the index moved.
bool MoveEvaluatedEventAndShow(ProgramState& state, UserInterface& ui, EventMove move);

}  // namespace kestron
