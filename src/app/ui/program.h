#pragma once
// Everything the desktop program holds from start to exit: the process-wide
// state, the settings and their store, the user interface, the port and the
// command engine with its timer. Created once in main and passed by
// reference; windows see it through its DesktopContext.

#include <QObject>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "app/program_state.h"
#include "app/reg_store.h"
#include "app/settings.h"
#include "app/ui/desktop_context.h"
#include "app/ui/qt_user_interface.h"
#include "app/ui/refresh_hub.h"
#include "link/comm_thread.h"
#include "link/handler_table.h"
#include "link/my_ser_com.h"
#include "link/posix_serial.h"
#include "link/remote_client.h"

namespace kestron::ui {

class Program : public QObject {
  Q_OBJECT

 public:
  // settings_path: the store file; device_library: the default library;
  // ui: another user interface than the window system's (tests script one).
  Program(std::string settings_path, std::string device_library, UserInterface* ui = nullptr);
  ~Program() override;

  DesktopContext& Context() { return context_; }
  ProgramState& State() { return *state_; }
  Settings& TheSettings() { return settings_; }
  RegStore& Store() { return store_; }
  UserInterface& Ui() { return *ui_; }
  QtUserInterface& QtUi() { return qt_ui_; }
  RefreshHub& Hub() { return hub_; }
  const SettingsEnvironment& Environment() const { return env_; }

  // Reads the settings (and writes back the defaults the store lacked). A
  // file that cannot be read at all is set aside first and the user told;
  // when it cannot be set aside, nothing is written to it this session.
  void LoadTheSettings();
  // Writes the settings file; false when it could not be written.
  bool SaveTheSettings(double now_day_number);

  // Copies the port, speed and codes of the settings into the link.
  void ApplyLinkSettings();

  // Creates the command engine on the selected port; destroys it again and
  // returns false when the port does not open.
  bool CreateEngine();
  void DestroyEngine();
  bool EngineRunning() const { return engine_ != nullptr; }
  TCommThread* Engine() { return engine_.get(); }
  TMySerCom& Port() { return *port_; }

  // Lets the window system run until the engine is idle with nothing
  // pending (or the engine is gone).
  void RunUntilIdle();

 private:
  void EngineTick();
  void FreeRetiredEngines();

  std::string settings_path_;
  bool settings_writable_ = true;
  std::unique_ptr<ProgramState> state_;
  Settings settings_;
  RegStore store_;
  SettingsEnvironment env_;
  RefreshHub hub_;
  QtUserInterface qt_ui_;
  UserInterface* ui_;
  DesktopContext context_;
  HandlerTable handlers_;
  PosixSerialOpener opener_;
  SocketServerConnector server_connector_;
  std::unique_ptr<TMySerCom> port_;
  std::unique_ptr<TCommThread> engine_;
  std::vector<std::unique_ptr<TCommThread>> retired_;  // destroyed while in a tick
  QTimer engine_timer_;
};

}  // namespace kestron::ui
