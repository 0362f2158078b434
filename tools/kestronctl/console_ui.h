#pragma once
// The user interface of the command-line tool: messages go to standard
// error, questions are answered by a command-line flag or refused, pauses
// sleep on the real clock.

#include "app/user_interface.h"

namespace kestron::ctl {

class ConsoleUi : public UserInterface {
 public:
  explicit ConsoleUi(bool answer_yes) : answer_yes_(answer_yes) {}

  MsgAnswer Message(std::string_view text, MsgKind kind, MsgButtons buttons,
                    std::optional<MsgAnswer> default_answer) override;
  std::optional<std::string> PromptText(std::string_view title, std::string_view label,
                                        std::string_view preset) override;
  std::optional<std::string> PromptPassword(std::string_view title, std::string_view label,
                                            std::string_view preset) override;
  void SetBusy(bool) override {}
  void ProcessMessages() override {}
  void Wait(int milliseconds) override;
  void Refresh(WindowId) override {}

  int MessageCount() const { return messages_; }
  int ErrorCount() const { return errors_; }
  // The answer the password prompt gets (--password); nullopt refuses it.
  std::optional<std::string> password_answer;

 private:
  bool answer_yes_;
  int messages_ = 0;
  int errors_ = 0;
};

}  // namespace kestron::ctl
