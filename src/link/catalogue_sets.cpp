// Parameter sets: the device tells which set is active and how many it has;
// the program can switch to another one.

#include "link/catalogue.h"
#include "link/comm_thread.h"
#include "link/frame.h"

namespace kestron {
namespace {

void DisableSetMenu(ParameterSetState& sets) {
  sets.menu_enabled = false;
  sets.query_item_enabled = false;
  sets.query_checked = false;
  sets.count = 0;
  sets.active = 0;
}

// Answer to 28: six data bytes; byte 2 the active set, byte 4 the number of sets.
void OnParameterSetInfo(AnswerContext& c) {
  TCommThread& engine = c.engine;
  auto& state = engine.State();
  auto& sets = state.session.parameter_sets;
  // The engine cools down after this answer like after any other.
  const auto data = c.data;
  // The answer's own data checksum follows the six bytes in the buffer.
  const bool sums = data.size() == 6 &&
                    static_cast<uint8_t>(ByteSum(data) + state.engine.rx_buffer[6]) == 0;
  if (!sums) {
    engine.RejectAnswer("< Incorrect parameter set info.");
    DisableSetMenu(sets);
    engine.Ui().Refresh(WindowId::Main);
    return;
  }
  const int active = data[2];
  const int count = data[4];
  if (active < 1 || active > count || count == 1 || count > 8) {
    DisableSetMenu(sets);
    engine.Ui().Refresh(WindowId::Main);
    return;
  }
  if (sets.first_answer_due) {
    sets.first_answer_due = false;
    sets.menu_enabled = true;
    sets.query_item_enabled = true;
    sets.query_checked = true;
  } else if (sets.active != 0 && active != sets.active) {
    const MsgAnswer answer = engine.ShowMessage(
        state.messages.Text(Msg::ParameterSetChangedConfirm), MsgKind::Confirmation,
        MsgButtons::YesNo);
    if (answer == MsgAnswer::Yes) state.engine.pending_job = job::kGetParameters;
  }
  sets.count = count;
  sets.active = active;
  engine.Ui().Refresh(WindowId::Main);
}

// Answer to 29: the switch frame goes out without waiting for an acknowledgement.
void OnSwitchAnnounced(AnswerContext& c) {
  TCommThread& engine = c.engine;
  auto& state = engine.State();
  const int set = state.session.parameter_sets.requested;
  const uint8_t frame[5] = {0x02, 0x00, static_cast<uint8_t>(set), 0x00,
                            static_cast<uint8_t>(254 - set)};
  engine.WriteCounted(frame);
  engine.Ui().Wait(200);
  engine.Port().PurgeIn();
  state.access_log.Write(std::string(state.messages.Text(Msg::SwitchingToParameterSet)) +
                         std::to_string(set));
  engine.Ui().SetBusy(false);
}

}  // namespace

void RegisterParameterSetHandlers(HandlerTable& table) {
  table.SetAnswerHandler(28, OnParameterSetInfo);
  table.SetAnswerHandler(29, OnSwitchAnnounced);
}

}  // namespace kestron
