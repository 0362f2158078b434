// Digital events read one by one: each event is fetched, stored and
// acknowledged, until the device has no more.

#include <ctime>

#include "app/access_log.h"
#include "events/digital_events.h"
#include "link/catalogue.h"
#include "link/comm_thread.h"

namespace kestron {
namespace {

void OnOneEvent(AnswerContext& c) {
  TCommThread& engine = c.engine;
  auto& state = engine.State();
  auto& table = state.events.digital;
  state.engine.comm_state = job::kIdle;
  const auto data = c.data;
  const size_t length = data.size() >= 2 ? (data[0] | (data[1] << 8)) : SIZE_MAX;
  if (length == 0 && data.size() == 2) {
    state.log.Add("  No more events");
    engine.Ui().SetBusy(false);
    // The window shows the records: the desktop creates it when it is not open.
    table.window_exists = true;
    table.source = EventSource::Device;
    table.lines.clear();
    table.lines.push_back(AccessLogTimeStamp(state.access_log.now(), state.messages.Language()) +
                          "      Direredi protokoll szerint:");
    ListDigitalEvents(table, state.device, state.messages);
    engine.Ui().Refresh(WindowId::DigitalEvents);
    return;
  }
  if (length != 19 || data.size() != 21) {
    engine.RejectAnswer("  Incorrect block length");
    ++state.log.counters.frame_errors;
    engine.Ui().SetBusy(false);
    return;
  }
  if (data[2] != 0) {
    state.log.Add("  ER puffer overflowed");
    engine.Ui().SetBusy(false);
    engine.ShowMessage("Az ER túlcsordult.", MsgKind::Error);
    return;
  }
  if (data[19] == 0xFF && data[20] == 0xFF) {
    state.log.Add("  ER message is invalid");
    engine.Ui().SetBusy(false);
    engine.ShowMessage("Az üzenet érvénytelen.", MsgKind::Error);
    return;
  }
  // A full table stops the reading without acknowledging: the device keeps
  // the event instead of losing it.
  if (table.count >= kEventTableRecords) {
    engine.Ui().SetBusy(false);
    return;
  }
  // The record (time stamp and channel states) follows the status byte.
  std::copy_n(data.begin() + 3, kDigitalRecordLength, table.records[table.count].begin());
  ++table.count;
  state.engine.comm_state = 24;  // acknowledge, then fetch the next
}

void OnEventAcknowledged(AnswerContext& c) { c.engine.State().engine.comm_state = 23; }

}  // namespace

void RegisterEventHandlers(HandlerTable& table) {
  table.SetAnswerHandler(35, OnOneEvent);
  table.SetAnswerHandler(36, OnEventAcknowledged);
}

}  // namespace kestron
