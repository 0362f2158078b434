// Any bytes the line can deliver, through the checks that read them.

#include <cstddef>
#include <cstdint>
#include <span>

#include "link/answer_validation.h"
#include "link/frame.h"

// The first three bytes pick station, device and the loop bit; the rest is the answer. An answer
// reported ok whose data range runs past its end traps. ExpectedAnswerLength results for several
// function codes are ignored.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const uint8_t station = data[0];
  const uint8_t device = data[1];
  const bool loop = (data[2] & 1) != 0;
  const std::span<const uint8_t> answer(data + 3, size - 3);
  kestron::ProtocolLog log;
  log.SetEnabled(true);
  const auto framed = kestron::ValidateFramedAnswer(answer, station, device, loop, log);
  if (framed.ok && framed.data_offset + framed.data_count > answer.size()) __builtin_trap();
  bool loop_mode = loop;
  kestron::ValidateIdentification(answer, station, device, loop_mode, log);
  for (uint8_t function : {0, 1, 8, 21, 99}) {
    kestron::ExpectedAnswerLength(function, answer, loop, kestron::BlockLengths{});
  }
  return 0;
}
