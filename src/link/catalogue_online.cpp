// Getting the on-line data: the answer's length field decides whether the
// block is taken; a taken block is decoded, evaluated and shown.

#include "link/catalogue.h"
#include "link/comm_thread.h"
#include "logic/formula_evaluator.h"
#include "operation/online_data.h"

namespace kestron {
namespace {

// Answer to "get on-line data": 16-bit length L, then L bytes.
void OnOnlineData(AnswerContext& c) {
  TCommThread& engine = c.engine;
  auto& state = engine.State();
  const auto data = c.data;
  const size_t declared = data.size() >= 2 ? (data[0] | (data[1] << 8)) : 0;
  if (data.size() >= 2 && declared == 0) {
    engine.RejectAnswer("< Zero On-Line block length");
    return;
  }
  if (data.size() < 2 || declared != data.size() - 2) {
    ++state.log.counters.frame_errors;
    engine.RejectAnswer("< Incorrect On-Line block length");
    return;
  }
  StoreOnlineBlock(state.online, data.subspan(2), state.engine.baud_ticks, state.link.extra_delay);
  const auto decoded = DecodeOnlineBlock(state.device, state.online.block);
  if (!decoded.lengths_match) {
    engine.CloseProgram(OnlineLengthMismatchText(state.messages, decoded));
    return;
  }
  UserInterface& ui = engine.Ui();
  const auto outcome =
      EvaluateAllOnline(state.device, state.messages, [&ui] { ui.ProcessMessages(); });
  if (outcome.StopsProgram()) {
    engine.CloseProgram(*outcome.error_message);
    return;
  }
  if (outcome.bad_bit_number) {
    // A conversion error: that evaluator kept its old value, which the
    // user must not take for a fresh one.
    const std::string text =
        std::string(state.messages.Text(Msg::BitNumberNotInteger)) + *outcome.bad_bit_number;
    state.engine.failure = "< " + text;
    if (state.online.reported_bit_number != *outcome.bad_bit_number) {
      state.online.reported_bit_number = *outcome.bad_bit_number;
      engine.ShowMessage(text, MsgKind::Error);
    }
  }
  ui.Refresh(WindowId::Online);
  state.engine.comm_state = job::kIdle;
}

}  // namespace

void RegisterOnlineHandlers(HandlerTable& table) {
  table.SetAnswerHandler(0, OnOnlineData);
}

}  // namespace kestron
