#pragma once
// A user interface for tests: answers questions from a script and records
// every message, so exact texts can be checked without a display.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/clock.h"
#include "app/user_interface.h"

namespace kestron::testing {

class ScriptedUi : public UserInterface {
 public:
  struct Shown {
    std::string text;
    MsgKind kind;
    MsgButtons buttons;
    std::optional<MsgAnswer> default_answer;  // the button Enter presses
  };

  explicit ScriptedUi(ManualClock* clock = nullptr) : clock_(clock) {}

  MsgAnswer Message(std::string_view text, MsgKind kind, MsgButtons buttons,
                    std::optional<MsgAnswer> default_answer) override {
    messages.push_back({std::string(text), kind, buttons, default_answer});
    if (!answers.empty()) {
      const MsgAnswer answer = answers.front();
      answers.pop_front();
      return answer;
    }
    return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesCancel ? MsgAnswer::Yes
                                                                            : MsgAnswer::Ok;
  }
  std::optional<std::string> PromptText(std::string_view, std::string_view,
                                        std::string_view) override {
    return NextPrompt();
  }
  std::optional<std::string> PromptPassword(std::string_view, std::string_view,
                                            std::string_view) override {
    return NextPrompt();
  }
  void SetBusy(bool on) override { busy = on; }
  void ProcessMessages() override {
    ++processed;
    if (on_process_messages) on_process_messages();
  }
  void Wait(int milliseconds) override {
    if (clock_) clock_->Advance(int64_t{milliseconds} * 1000);
    if (on_wait) on_wait();
  }
  void Refresh(WindowId window) override {
    ++refreshes;
    if (on_refresh) on_refresh(window);
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& m : messages) texts.push_back(m.text);
    return texts;
  }

  std::vector<Shown> messages;
  std::deque<MsgAnswer> answers;
  std::deque<std::optional<std::string>> prompts;
  bool busy = false;
  int processed = 0;
  int refreshes = 0;
  std::function<void()> on_process_messages;
  // Where redraw requests go on (the windows' refresh hub in window tests).
  std::function<void(WindowId)> on_refresh;
  // Runs during each pause, as the windows would (they may change the state).
  std::function<void()> on_wait;

 private:
  std::optional<std::string> NextPrompt() {
    if (prompts.empty()) return std::nullopt;
    auto answer = prompts.front();
    prompts.pop_front();
    return answer;
  }
  ManualClock* clock_;
};

}  // namespace kestron::testing
