// Device time: reading the device's clock, setting it on one device (the
// announce, the time frame, the device's one-byte acknowledgement) and on
// every device at once (the broadcast frame that nobody answers).

#include <algorithm>

#include "link/catalogue.h"
#include "link/comm_thread.h"
#include "operation/time_handling.h"

namespace kestron {
namespace {

// Builds the frame of the time to send now (PC time waits for its second)
// and writes it; the monitor sees it as one hex dump line.
void SendTimeFrame(TCommThread& engine) {
  auto& state = engine.State();
  const TimeFrame frame = BuildTimeFrame(TimeToSend(state.time, engine.Ui(), state.log));
  engine.WriteCounted(frame);
  state.log.AddHexDump(">", frame);
}

// Answer to 2: the device's clock.
void OnDeviceTime(AnswerContext& c) {
  auto& state = c.engine.State();
  state.engine.comm_state = job::kIdle;
  if (AcceptDeviceTime(state.time, c.data, state.messages.Language(), state.log)) {
    c.engine.Ui().Refresh(WindowId::StatusBar);
  }
  // The text shown stays the last good one; the job itself failed.
  if (CheckDeviceTime(c.data) != DeviceTimeCheck::Ok) {
    state.engine.failure = "< Incorrect device time answer.";
  }
}

// Answer to 3: the device waits for the time frame.
void OnSetTimeAnnounced(AnswerContext& c) {
  TCommThread& engine = c.engine;
  auto& state = engine.State();
  engine.ResetReceive(static_cast<uint16_t>(
      std::min<uint64_t>(uint64_t{state.engine.baud_ticks} + state.link.extra_delay, 0xFFFF)));
  SendTimeFrame(engine);
  state.log.Add("> Time sent, waiting for ack...");
  state.engine.comm_state = job::kTimeAck;
}

// Job 5: the acknowledgement is one byte, after the frame's echo in loop mode.
void OnTimeAck(AnswerContext& c) {
  TCommThread& engine = c.engine;
  auto& state = engine.State();
  state.engine.comm_state = job::kIdle;
  engine.Ui().SetBusy(false);
  const size_t expected = state.link.loop_mode ? kTimeFrameSize + 1 : 1;
  if (c.data.size() != expected) {
    state.log.Add("< Time set error. (bad ack)");
    engine.ShowMessage(state.messages.Text(Msg::TimeSetNotAcknowledged), MsgKind::Error);
    return;
  }
  state.log.Add("< Time set successfuly completed.");
  engine.ShowMessage(state.messages.Text(Msg::TimeSetSuccessful), MsgKind::Information);
  state.access_log.Write(state.messages.Text(Msg::DeviceDateTimeSet));
}

// Job 36: the broadcast request went out; the frame follows unanswered.
void OnBroadcastTime(AnswerContext& c) {
  TCommThread& engine = c.engine;
  auto& state = engine.State();
  engine.Port().PurgeIn();
  SendTimeFrame(engine);
  state.log.Add("> Global time sent.");
  state.access_log.Write(state.messages.Text(Msg::GlobalTimeSet));
  state.engine.comm_state = job::kIdle;
}

}  // namespace

void RegisterTimeHandlers(HandlerTable& table) {
  table.SetAnswerHandler(2, OnDeviceTime);
  table.SetAnswerHandler(3, OnSetTimeAnnounced);
  table.SetJobHandler(job::kTimeAck, OnTimeAck);
  table.SetJobHandler(job::kBroadcastFrame, OnBroadcastTime);
}

}  // namespace kestron
