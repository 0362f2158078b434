/*
 * Implements `UserInterface` for the terminal. Each message is written to standard error and
 * counted, with errors counted separately so callers can compare `ErrorCount` before and after a
 * job. Questions are answered from the --yes flag. Text prompts are always refused, and the
 * password prompt gets `password_answer`.
 */
#include "kestronctl/console_ui.h"

#include <chrono>
#include <iostream>
#include <thread>

namespace kestron::ctl {
namespace {

const char* KindText(MsgKind kind) {
  switch (kind) {
    case MsgKind::Error:
      return "error";
    case MsgKind::Warning:
      return "warning";
    case MsgKind::Information:
      return "information";
    case MsgKind::Confirmation:
      return "question";
  }
  // Reached only when `kind` holds a value outside the four listed enumerators.
  return "message";
}

}  // namespace

// The default answer is ignored. The reply depends only on the buttons and on `answer_yes_`.
MsgAnswer ConsoleUi::Message(std::string_view text, MsgKind kind, MsgButtons buttons,
                             std::optional<MsgAnswer>) {
  ++messages_;
  if (kind == MsgKind::Error) ++errors_;
  std::cerr << "kestronctl: " << KindText(kind) << ": " << text;
  MsgAnswer answer = MsgAnswer::Ok;
  // Without --yes every question gets its negative button (No or Cancel), and an Ok-only message
  // always returns Ok. The bracketed note tells the user which answer was taken.
  switch (buttons) {
    case MsgButtons::Ok:
      break;
    case MsgButtons::YesNo:
      answer = answer_yes_ ? MsgAnswer::Yes : MsgAnswer::No;
      std::cerr << (answer_yes_ ? " [yes: --yes]" : " [no: give --yes to agree]");
      break;
    case MsgButtons::OkCancel:
      answer = answer_yes_ ? MsgAnswer::Ok : MsgAnswer::Cancel;
      std::cerr << (answer_yes_ ? " [ok: --yes]" : " [cancel: give --yes to agree]");
      break;
    case MsgButtons::YesCancel:
      answer = answer_yes_ ? MsgAnswer::Yes : MsgAnswer::Cancel;
      std::cerr << (answer_yes_ ? " [yes: --yes]" : " [cancel: give --yes to agree]");
      break;
  }
  std::cerr << '\n';
  return answer;
}

std::optional<std::string> ConsoleUi::PromptText(std::string_view title, std::string_view,
                                                 std::string_view) {
  // Never reads standard input, so any caller asking for text sees a cancel.
  std::cerr << "kestronctl: " << title << ": no input on the command line, cancelled\n";
  return std::nullopt;
}

std::optional<std::string> ConsoleUi::PromptPassword(std::string_view title,
                                                     std::string_view label,
                                                     std::string_view preset) {
  // A password given on the command line is returned as is, without printing anything.
  if (password_answer) return password_answer;
  std::cerr << "kestronctl: " << title << ": the device asks for its password: give --password\n";
  (void)label;
  (void)preset;
  return std::nullopt;
}

void ConsoleUi::Wait(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace kestron::ctl
