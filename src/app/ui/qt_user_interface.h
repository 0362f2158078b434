#pragma once
// The core's user interface on Qt: message boxes, prompts, the hourglass,
// "process messages", pauses, and redraw requests routed to the windows that
// registered for them.

#include "app/ui/refresh_hub.h"
#include "app/user_interface.h"

class QWidget;

namespace kestron::ui {

class QtUserInterface : public UserInterface {
 public:
  explicit QtUserInterface(RefreshHub& hub) : hub_(hub) {}

  MsgAnswer Message(std::string_view text, MsgKind kind, MsgButtons buttons,
                    std::optional<MsgAnswer> default_answer = std::nullopt) override;
  std::optional<std::string> PromptText(std::string_view title, std::string_view label,
                                        std::string_view preset) override;
  std::optional<std::string> PromptPassword(std::string_view title, std::string_view label,
                                            std::string_view preset) override;
  void SetBusy(bool busy) override;
  void ProcessMessages() override;
  void Wait(int milliseconds) override;
  void Refresh(WindowId window) override;

  // The window that owns the dialogs (the main window).
  void SetDialogParent(QWidget* parent) { parent_ = parent; }

  // True while Wait() pauses: the engine's timer must not tick then, the
  // core drives the engine itself where it waits.
  bool InPause() const { return pause_depth_ > 0; }

 private:
  RefreshHub& hub_;
  QWidget* parent_ = nullptr;
  int pause_depth_ = 0;
  bool busy_ = false;
};

}  // namespace kestron::ui
