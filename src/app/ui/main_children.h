#pragma once
// The main window's child windows: created when a description is loaded,
// closed when it is unloaded, placed where the user left them, and reached
// from the Window menu.

#include <QPointer>
#include <array>
#include <optional>

#include "app/ui/desktop_context.h"
#include "app/window_placement.h"

class QMdiSubWindow;
class QWidget;

namespace kestron::ui {

class Tmainform;
class Tparw;
class Tonlinew;
class Tesemw;
class Tdigesemw;
class Tcontrw;
class Ttimew;
class Tegyenlet;
class Tprotow;

class MainWindows {
 public:
  MainWindows(DesktopContext& ctx, Tmainform& main);
  ~MainWindows();
  MainWindows(const MainWindows&) = delete;
  MainWindows& operator=(const MainWindows&) = delete;

  // Builds the parameter, on-line, event and controls windows of the
  // loaded description and shows every field.
  void BuildScreens();
  // Closes them all (the description is unloaded).
  void Clear();
  // The main timer's work for the windows: parameter caption, freshness.
  void TimerTick(bool off_line);
  // Window menu items follow the windows that exist.
  void UpdateMenus();

  // The time dialog; nullopt when closed without a choice, otherwise
  // whether the time goes to all devices.
  std::optional<bool> RunTimeDialog();
  void ShowSoftwareInformation();

  Tparw* Parameters() const;
  Tonlinew* Online() const;
  Tesemw* EvaluatedEvents() const;
  Tdigesemw* DigitalEvents() const;
  Tcontrw* Controls() const;
  // Opens the digital event window (it exists only while it is open).
  Tdigesemw* OpenDigitalEvents();
  void OpenEvaluatedEvents();
  void CloseEvaluatedEvents();
  // The equation editor: opened from the menu when the description has
  // equations, brought forward when it is open already.
  Tegyenlet* Equations() const;
  Tegyenlet* OpenEquations();

  // The protocol monitor: opened and closed by the "Protocol debug" item.
  void SetProtocolMonitor(bool open);
  Tprotow* ProtocolMonitor() const;

 private:
  // Puts a window into the multiple-document area where the store says it
  // was, and stores its place when it closes.
  QMdiSubWindow* Place(QWidget* content, PlacedWindow which);
  void Bring(QWidget* content);
  void Fatal(const std::string& message);

  DesktopContext& ctx_;
  Tmainform& main_;
  QPointer<Tparw> parw_;
  QPointer<Tonlinew> onlinew_;
  QPointer<Tesemw> esemw_;
  QPointer<Tdigesemw> digesemw_;
  QPointer<Tcontrw> contrw_;
  QPointer<Tegyenlet> egyenlet_;
  QPointer<Tprotow> protow_;
  Ttimew* time_dialog_ = nullptr;
  std::array<int, 2>
      hub_tokens_{};  // the event windows' creators on the hub  // while the time dialog is open
};

}  // namespace kestron::ui
