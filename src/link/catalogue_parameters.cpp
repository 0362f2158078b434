// Getting the parameters from the device and the download sequence: the
// announce, the stream and its echo, the evaluation command and the
// device's verdict, then the read-back.

#include <algorithm>

#include "link/baud.h"
#include "link/catalogue.h"
#include "link/comm_thread.h"

namespace kestron {
namespace {

// Ends a step of the download sequence: the engine goes back to idle, then the catalogue text is
// shown as an error. Every failure path of the echo and verdict handlers passes through here.
void Fail(TCommThread& engine, Msg message) {
  auto& state = engine.State();
  state.engine.comm_state = job::kIdle;
  engine.ShowMessage(state.messages.Text(message), MsgKind::Error);
}

// Answer to "get parameters": 16-bit length, then the block.
void OnParameters(AnswerContext& c) {
  TCommThread& engine = c.engine;
  auto& state = engine.State();
  // The first parameters answer queues the parameter-set query as the next job. This happens
  // before the block is checked, so it runs even after a rejected block.
  if (state.first_param_set_query_due) {
    state.first_param_set_query_due = false;
    state.engine.pending_job = job::kParamSetInfo;
  }
  const auto data = c.data;
  // The declared length is little-endian. For example, bytes 0x10 0x01 give 272, so the whole
  // answer must be 274 bytes. An answer shorter than two bytes counts as 0.
  const size_t declared = data.size() >= 2 ? (data[0] | (data[1] << 8)) : 0;
  // The bound against kParameterBufferSize guards the copy into the fixed buffer below.
  if (data.size() < 2 || declared == 0 || declared != data.size() - 2 ||
      declared > kParameterBufferSize) {
    // A zero length is not logged as an incorrect length, but it still shows the error and
    // disables download.
    if (declared != 0) state.log.Add("< Incorrect parameter block length");
    state.engine.comm_state = job::kIdle;
    engine.ShowMessage(state.messages.Text(Msg::UnableToGetParameters), MsgKind::Error);
    state.menus.download_enabled = false;
    engine.Ui().Refresh(WindowId::Main);
    return;
  }
  auto& block = state.parameter_block;
  // Zeroing first means bytes past the new length keep nothing from an earlier, longer block.
  block.bytes.fill(0);
  std::copy(data.begin() + 2, data.end(), block.bytes.begin());
  block.length = static_cast<int32_t>(declared);
  const auto decoded = DecodeParameters(state.device, block.View());
  // The engine goes idle before the length check, so it is idle on the CloseProgram path too.
  state.engine.comm_state = job::kIdle;
  if (!decoded.lengths_match) {
    // The text ends with consumed/declared, for example "…120/128".
    engine.CloseProgram(std::string(state.messages.Text(Msg::ParameterBlockLengthMismatch)) +
                        std::to_string(decoded.consumed) + "/" + std::to_string(declared));
    return;
  }
  state.param_state = ParamState::FromDevice;
  engine.Ui().Refresh(WindowId::Parameters);
  if (state.device.equations) engine.Ui().Refresh(WindowId::Equations);
}

// The announce was acknowledged: send the stream and wait for its echo.
void OnDownloadAnnounced(AnswerContext& c) {
  TCommThread& engine = c.engine;
  auto& state = engine.State();
  engine.Ui().SetBusy(true);
  auto& sent = state.sent_block;
  // EncodeParameters fills sent_block. OnDownloadEcho later compares the device's echo against
  // these same bytes.
  if (!EncodeParameters(state.device, sent)) {
    Fail(engine, Msg::ParamSetLengthMismatch);
    return;
  }
  const auto stream = DownloadStream(sent.View());
  // The stream goes out in pieces of 64 bytes, the checksum with the last one.
  for (size_t at = 0; at < stream.size(); at += 64) {
    // For example, a 150-byte stream goes out as 64, 64 and 22 bytes.
    const size_t count = std::min<size_t>(64, stream.size() - at);
    engine.WriteCounted(std::span<const uint8_t>(stream.data() + at, count));
  }
  if (state.log.Enabled()) {
    for (auto& line : DownloadStreamLog(stream)) state.log.Add(std::move(line));
  }
  engine.ResetReceive(DownloadTickLimit(stream.size(), state.link.baud, state.engine.baud_ticks,
                                        state.link.extra_delay));
  // From here each tick runs ParameterEchoWait, which hands the collected bytes to OnDownloadEcho.
  state.engine.comm_state = job::kParameterEcho;
}

// The echo of the stream: length, block, checksum (after our own bytes in loop mode).
void OnDownloadEcho(AnswerContext& c) {
  TCommThread& engine = c.engine;
  auto& state = engine.State();
  engine.Ui().SetBusy(false);
  const auto data = c.data;
  state.log.AddHexDump("<", data);
  // A negative stored length is treated as an empty block.
  const size_t p = static_cast<size_t>(std::max(state.sent_block.length, 0));
  const bool loop = state.link.loop_mode;
  const size_t echo = loop ? p + 3 : 0;  // our own stream, back round the loop
  // In loop mode our own stream of p+3 bytes comes back first. Without the loop, 3 bytes is the
  // least a length plus checksum can be.
  const size_t minimum = loop ? p + 3 : 3;
  auto& counters = state.log.counters;
  if (data.size() < minimum) {
    state.log.Add("< Not enough char. (" + std::to_string(data.size()) + "!=" + std::to_string(p) +
                  ").");
    Fail(engine, Msg::ParamBlockNoAnswer);
    return;
  }
  // Two zero bytes where the device's length would start mean the device is being set by hand.
  if (data.size() >= echo + 2 && data[echo] == 0 && data[echo + 1] == 0) {
    state.log.Add("< Device under local param.");
    Fail(engine, Msg::ParamSetByHandInProgress);
    return;
  }
  // For example, with p = 100 the answer must be 206 bytes in loop mode and 103 otherwise.
  if (data.size() != (loop ? 2 * p + 6 : p + 3)) {
    ++counters.frame_errors;
    state.log.Add("< Incorrect block length!");
    Fail(engine, Msg::ParamSetLengthMismatch);
    return;
  }
  // The device's copy of the block follows its two length bytes: at offset 2, or at p+5 behind our
  // p+3 echo.
  if (!std::equal(state.sent_block.bytes.begin(), state.sent_block.bytes.begin() + p,
                  data.begin() + (loop ? p + 5 : 2))) {
    ++counters.frame_errors;
    state.log.Add("< Incorrect block received!");
    Fail(engine, Msg::ParamSetContentMismatch);
    return;
  }
  state.log.Add("< Received block is OK.");
  // EvaluationAckWait counts this limit down once per tick while too few bytes are waiting.
  engine.ResetReceive(270);
  const uint8_t evaluate = 0xF0;
  engine.WriteCounted(std::span<const uint8_t>(&evaluate, 1));
  state.log.Add("> Sending evaulation command: #F0");
  state.log.Add("? Waiting for device ack...");
  state.engine.comm_state = job::kEvaluationAck;
}

// The device's verdict on the evaluation command.
void OnEvaluationVerdict(AnswerContext& c) {
  TCommThread& engine = c.engine;
  auto& state = engine.State();
  const auto data = c.data;
  // In loop mode the first byte is our own 0xF0 coming back, so the verdict is the second.
  const size_t echo = state.link.loop_mode ? 1 : 0;
  if (data.size() <= echo) {
    ++state.log.counters.frame_errors;
    state.log.Add("< Device ack. timeout.");
    Fail(engine, Msg::ParamValidateNotAcknowledged);
    return;
  }
  const uint8_t verdict = data[echo];
  if (verdict == 0x0F) {
    state.log.Add("< Device under local param.");
    Fail(engine, Msg::ParamSetInterruptedByHand);
    return;
  }
  if (verdict != 0x00) {
    // Anything but 0 is no confirmation: the download is not reported as done.
    state.log.Add("< Device ack. timeout.");
    Fail(engine, Msg::ParamValidateNotAcknowledged);
    return;
  }
  state.log.Add("< Command successfully completed.");
  state.engine.comm_state = job::kIdle;
  engine.ShowMessage(state.messages.Text(Msg::ParamSetSuccessful), MsgKind::Information);
  state.access_log.Write(state.messages.Text(Msg::DeviceParametersSet));
  state.engine.pending_job = job::kGetParameters;  // read the parameters back
}

}  // namespace

// The limit counts 50 ms ticks, and the wire time is rounded up. For example, 208400 µs gives 5
// ticks; with baud_ticks 3 and extra_delay 0 the limit is 5+3+0+1 = 9.
uint16_t DownloadTickLimit(size_t stream_bytes, uint32_t baud, uint16_t baud_ticks,
                           uint32_t extra_delay) {
  const int64_t wire_us = static_cast<int64_t>(stream_bytes) * ByteTimeMicros(baud);
  const int64_t ticks = (wire_us + 49999) / 50000 + baud_ticks + extra_delay + 1;
  // A long stream or a large extra delay is clamped to the 16-bit tick limit.
  return static_cast<uint16_t>(std::min<int64_t>(ticks, 0xFFFF));
}

// The get-parameters and announce answers are found by function code. The echo and the verdict are
// job handlers that the wait states call themselves.
void RegisterParameterHandlers(HandlerTable& table) {
  table.SetAnswerHandler(1, OnParameters);
  table.SetAnswerHandler(13, OnDownloadAnnounced);
  table.SetJobHandler(job::kParameterEcho, OnDownloadEcho);
  table.SetJobHandler(job::kEvaluationAck, OnEvaluationVerdict);
}

}  // namespace kestron
