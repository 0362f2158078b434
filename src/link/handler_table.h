#pragma once
// Where the engine finds what to do with an answer: one handler per function
// code for framed answers, one per job for the acknowledgements of data
// frames and for the jobs that write data frames themselves. The catalogue
// fills the table; the engine only looks things up.

#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace kestron {

class TCommThread;

struct AnswerContext {
  TCommThread& engine;
  uint8_t function;               // function code of the answer's header (0 for job actions)
  std::span<const uint8_t> data;  // data block without header and checksum; raw bytes for acks
};

using AnswerHandler = std::function<void(AnswerContext&)>;

class HandlerTable {
 public:
  void SetAnswerHandler(uint8_t function, AnswerHandler handler) {
    answer_[function] = std::move(handler);
  }
  // For jobs 5, 9, 10, 12, 22, 30, 34, 41 (acknowledgements) and 36 (broadcast time frame).
  void SetJobHandler(uint8_t job, AnswerHandler handler) { job_[job] = std::move(handler); }

  const AnswerHandler* AnswerHandlerFor(uint8_t function) const {
    return answer_[function] ? &answer_[function] : nullptr;
  }
  const AnswerHandler* JobHandlerFor(uint8_t job) const {
    return job_[job] ? &job_[job] : nullptr;
  }

 private:
  std::array<AnswerHandler, 256> answer_{};
  std::array<AnswerHandler, 256> job_{};
};

}  // namespace kestron
