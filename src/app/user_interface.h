#pragma once
// The one way the core talks to the person at the screen. The desktop program
// implements it with message boxes, the command-line tool prints, and tests
// use a scripted fake that answers prompts and records every message.

#include <optional>
#include <string>
#include <string_view>

namespace kestron {

enum class MsgKind { Error, Warning, Information, Confirmation };
enum class MsgButtons { Ok, YesNo, OkCancel, YesCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

// Windows the core may ask to be redrawn after it changed their data.
enum class WindowId {
  Main,
  StatusBar,
  DeviceSelection,
  ProtocolMonitor,
  Parameters,
  Equations,
  DigitalEvents,
  Controls,
  Online,
  EvaluatedEvents
};

class UserInterface {
 public:
  virtual ~UserInterface() = default;

  // A modal message; returns the button pressed. default_answer is the
  // button that has the focus (Enter) where the caller cares.
  virtual MsgAnswer Message(std::string_view text, MsgKind kind, MsgButtons buttons,
                            std::optional<MsgAnswer> default_answer = std::nullopt) = 0;

  // One-line input; nullopt when cancelled.
  virtual std::optional<std::string> PromptText(std::string_view title, std::string_view label,
                                                std::string_view preset) = 0;
  // The same with the typed characters masked.
  virtual std::optional<std::string> PromptPassword(std::string_view title,
                                                    std::string_view label,
                                                    std::string_view preset) = 0;

  // Hourglass cursor on or off.
  virtual void SetBusy(bool busy) = 0;

  // Let the window system handle what is pending (paint, input, timers).
  virtual void ProcessMessages() = 0;

  // A fixed pause that keeps the program responsive (processes messages).
  virtual void Wait(int milliseconds) = 0;

  // Redraw a window whose data the core has changed.
  virtual void Refresh(WindowId window) = 0;
};

}  // namespace kestron
