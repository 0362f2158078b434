// Evaluated and digital events fetched in blocks (answers to 8, 9, 10, 11):
// the block is stored, a changed pointer repeats the request, a "new events"
// answer is acknowledged with one byte 0x00, and the windows are refreshed.

#include <array>
#include <string>

#include "device/device_type.h"
#include "events/digital_events.h"
#include "events/evaluated_events.h"
#include "link/catalogue.h"
#include "link/comm_thread.h"

namespace kestron {
namespace {

inline constexpr uint8_t kJobNewDigital = 15;
inline constexpr uint8_t kJobAllDigital = 16;
inline constexpr uint8_t kJobAllEvaluated = 17;
inline constexpr uint8_t kJobNewEvaluated = 18;

void Acknowledge(TCommThread& engine) {
  auto& state = engine.State();
  const std::array<uint8_t, 1> ack{0x00};
  engine.WriteCounted(ack);
  state.log.Add("> Sending acknowledgement: #00");
}

// Reloads in a row after a changed pointer before the reading gives up.
constexpr int kMaxEventReloads = 5;

// The two checks every block passes before anything is shown: its shape
// and the pointer echo. True when the block is to be shown. A block that
// cannot be taken says so: the events shown are not the device's.
bool BlockTaken(TCommThread& engine, const EventBlockResult& result, uint8_t repeat_job) {
  auto& state = engine.State();
  switch (result.status) {
    case EventBlockStatus::BadShape:
      ++state.log.counters.frame_errors;
      engine.RejectAnswer("< Incorrect event block length.");
      engine.ShowMessage(state.messages.Text(Msg::GettingEventsFailed), MsgKind::Error);
      return false;
    case EventBlockStatus::PointerChanged:
      // A device whose pointer never settles must not keep the line busy forever.
      if (++state.session.event_reloads > kMaxEventReloads) {
        state.session.event_reloads = 0;
        engine.RejectAnswer("! Pointer does not settle: reading stopped.");
        engine.ShowMessage(state.messages.Text(Msg::GettingEventsFailed), MsgKind::Error);
        return false;
      }
      state.log.Add("< Pointer changed, reload events");
      state.engine.comm_state = repeat_job;
      return false;
    case EventBlockStatus::Accepted:
      break;
  }
  state.session.event_reloads = 0;
  state.log.Add("< Received " + std::to_string(result.count) + " event block(s).");
  return true;
}

void OnEvaluatedBlock(AnswerContext& c) {
  TCommThread& engine = c.engine;
  auto& state = engine.State();
  const bool new_events = c.function == 9;
  state.engine.comm_state = job::kIdle;
  auto& table = state.events.evaluated;
  const auto result = AcceptEvaluatedBlock(table, c.data, new_events);
  if (!BlockTaken(engine, result, new_events ? kJobNewEvaluated : kJobAllEvaluated)) return;
  if (new_events) Acknowledge(engine);
  if (result.count == 0) {
    engine.ShowMessage(state.messages.Text(NoEvaluatedEventsMessage(new_events)),
                       MsgKind::Information);
    return;
  }
  table.source = EventSource::Device;
  table.current = 1;
  if (const auto missing = MissingEventEvaluator(state.device)) {
    // A screen field that names no variable: the program stops abnormally.
    WriteAbnormalTermination(state);
    engine.CloseProgram(std::string(state.messages.Text(Msg::VariableNameNotFound)) + *missing);
    return;
  }
  table.window_exists = true;
  const auto outcome = ShowEvaluatedEvent(table, state.device, state.messages);
  if (outcome.StopsProgram()) {
    // A formula that cannot be evaluated ends the program through the normal close.
    engine.CloseProgram(*outcome.error_message);
    return;
  }
  if (outcome.bad_bit_number) {
    engine.ShowMessage(
        std::string(state.messages.Text(Msg::BitNumberNotInteger)) + *outcome.bad_bit_number,
        MsgKind::Error);
  }
  engine.Ui().Refresh(WindowId::EvaluatedEvents);
}

void OnDigitalBlock(AnswerContext& c) {
  TCommThread& engine = c.engine;
  auto& state = engine.State();
  const bool new_events = c.function == 11;
  state.engine.comm_state = job::kIdle;
  auto& table = state.events.digital;
  const auto result = AcceptDigitalBlock(table, c.data, new_events);
  if (!BlockTaken(engine, result, new_events ? kJobNewDigital : kJobAllDigital)) return;
  if (result.count < 2) {
    // One record is only the reference snapshot: nothing to list, no acknowledgement.
    engine.ShowMessage(state.messages.Text(TooFewDigitalEventsMessage(new_events)),
                       MsgKind::Information);
    return;
  }
  if (new_events) Acknowledge(engine);
  table.window_exists = true;
  table.source = EventSource::Device;
  LimitDigitalLines(table, !new_events);
  table.lines.push_back(DigitalRequestLine(state.access_log.now(), new_events, state.messages));
  ListDigitalEvents(table, state.device, state.messages);
  table.graphic_enabled = true;
  engine.Ui().Refresh(WindowId::DigitalEvents);
}

}  // namespace

void RegisterEventBlockHandlers(HandlerTable& table) {
  for (uint8_t function : {uint8_t{8}, uint8_t{9}})
    table.SetAnswerHandler(function, OnEvaluatedBlock);
  for (uint8_t function : {uint8_t{10}, uint8_t{11}})
    table.SetAnswerHandler(function, OnDigitalBlock);
}

}  // namespace kestron
