#pragma once
// The program's main frame `Tmainform`: menus, tool bar, four-panel status
// bar, the multiple-document area with the child windows, the main timer
// that hands the user's requests to the engine and rotates the cyclic
// queries, and the actions of the menu items.

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <array>
#include <cstdlib>
#include <functional>
#include <string>

#include "app/command_line.h"
#include "app/cyclic_queries.h"
#include "events/evaluated_events.h"

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QActionGroup;
class QMenu;
class QToolButton;

namespace kestron {
class TCommThread;
}

namespace kestron::ui {

class Program;
class MainWindows;
struct ProtocolMonitorHooks;

class Tmainform : public QMainWindow {
  Q_OBJECT

 public:
  explicit Tmainform(Program& program, QWidget* parent = nullptr);
  ~Tmainform() override;

  // The start-up after the windows exist: settings, font, access log,
  // command line, automatic connection. False when the program must end
  // without showing the window (the automatic connection failed).
  bool Start(const std::vector<std::string>& args);

  QAction* Action(const QString& name) const;
  QMdiArea* Mdi() const { return mdi_; }
  MainWindows& Children() { return *children_; }
  TCommThread* Engine();
  QString StatusPanel(int index) const;

  // One step of the main timer (public so tests can step it).
  void MainTimerTick();
  CyclicSelection Cyclic() const;
  void SetCyclic(CyclicSelection items);

  // Loads a description and builds its windows; false when nothing loaded.
  bool LoadDescription(const std::string& base, bool coded);
  void UnloadDescription();
  bool DescriptionLoaded() const;

  // Ends the program at once after a broken description or a screen field
  // without a variable: the settings are saved, the access log gets its
  // line and is closed.
  void StopAbnormally();
  // How the program ends at once; tests replace it.
  std::function<void()> end_process = [] { std::_Exit(EXIT_FAILURE); };

  // The tool bar's event navigation follows the event window.
  void UpdateNavigation();

  // Applies the menu and status texts of the current language.
  void ApplyTexts();

  // What the protocol monitor needs of this window: the engine, the cyclic
  // timer, the communication pause.
  ProtocolMonitorHooks MonitorHooks();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void BuildToolBar();
  void BuildStatusBar();
  QAction* AddAction(QMenu* menu, const char* name, const QString& english);
  void Connect(const char* name, void (Tmainform::*slot)());
  void UpdateStatusBar();
  void UpdateMenus();
  void CheckSelectedPort();
  void RecreateEngine();

  // Menu actions.
  void GetParameters();
  void DownloadParameters();
  void TimeSettings();
  void SelectDevice();
  void StationCodes();
  void DeviceDirectory();
  void RenameDevice();
  void SetPassword();
  void ClearPassword();
  void ClearCounters();
  void ResetDevice();
  void ToggleService();
  void SoftwareInformation();
  void IecProtocol();
  void SwitchParameterSet(int set);
  void ChoosePort(int number);
  void ChooseSpeed(uint32_t baud, bool automatic);
  void ToggleCommunicationPause();
  void HangUpModem();
  void ChooseLanguage(unsigned code);
  void Request(uint8_t job_number);
  void RequestInServiceMode(uint8_t job_number);
  void ConnectEventItems();
  void ConnectFileItems();
  void OneByOneDigitalEvents();
  void ResetParameters();
  void ClearEquations();
  void ShowAbout();
  void OpenRecorder();
  void MoveEvaluatedEvent(EventMove move);

  Program& program_;
  QMdiArea* mdi_;
  MainWindows* children_;
  QTimer main_timer_;
  uint8_t cycle_index_ = 0;
  std::array<QLabel*, 4> panels_{};
  std::array<int, 3> hub_tokens_{};
  std::array<QToolButton*, 4> navigation_{};  // esbal2, esbal, esjobb, esjobb2
};

}  // namespace kestron::ui
