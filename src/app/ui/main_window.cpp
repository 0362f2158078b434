/*
 * Runs the main window. The constructor builds the menus, tool bar and status bar, creates the
 * child window table, connects menu items to their handlers and registers refresh callbacks on the
 * program's hub. Start reads the settings and the command line, then connects to a named device,
 * loads a named description off line, or leaves the window empty. LoadDescription and
 * UnloadDescription move the program state and the child windows between loaded and unloaded. A
 * 200 ms timer drives close requests, lost-port handling, child window refresh and the cyclic
 * query schedule. closeEvent and StopAbnormally both save the settings and close the access log.
 */
#include "app/ui/main_window.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QToolButton>
#include <cstdlib>
#include <ctime>

#include "app/settings.h"
#include "app/ui/help.h"
#include "app/ui/language_button.h"
#include "app/ui/main_children.h"
#include "app/ui/oem_text.h"
#include "app/ui/program.h"
#include "app/ui/screen_font.h"
#include "app/ui/window_text_apply.h"
#include "device/device_library.h"
#include "device/device_type.h"
#include "link/job_slots.h"
#include "operation/time_handling.h"
#include "monitor/ui/protocol_monitor_window.h"
#include "link/ui/router_dialog.h"
#include "link/ui/comm_params_dialog.h"
#include "link/ui/modem_dialer_dialogs.h"

namespace kestron::ui {

namespace {
// Five ticks a second.
constexpr int kMainTimerMs = 200;
// Status panel 4 until the device tells its time.
constexpr char kNoDeviceTimePanel[] = "----.--.--  --:--:--  ";
}  // namespace

// The menus must exist before the Connect calls and Action lookups below, because those find items
// by object name; the dialog parent makes program messages appear over this window.
Tmainform::Tmainform(Program& program, QWidget* parent)
    : QMainWindow(parent), program_(program), mdi_(new QMdiArea(this)) {
  setObjectName(QStringLiteral("Tmainform"));
  setWindowTitle(QStringLiteral("Kestron for Windows"));
  setCentralWidget(mdi_);
  BuildMenus();
  BuildToolBar();
  BuildStatusBar();
  // Owned through a raw pointer and deleted in the destructor.
  children_ = new MainWindows(program_.Context(), *this);
  program_.QtUi().SetDialogParent(this);

  Connect("uplm", &Tmainform::GetParameters);
  Connect("downlm", &Tmainform::DownloadParameters);
  Connect("timesetm", &Tmainform::TimeSettings);
  Connect("tipm", &Tmainform::SelectDevice);
  Connect("kodm", &Tmainform::StationCodes);
  Connect("konyvtarm", &Tmainform::DeviceDirectory);
  Connect("devnamem", &Tmainform::RenameDevice);
  Connect("pwbeallm", &Tmainform::SetPassword);
  Connect("pwtorolm", &Tmainform::ClearPassword);
  Connect("szamltorolm", &Tmainform::ClearCounters);
  Connect("nyugtam", &Tmainform::ResetDevice);
  Connect("servicemodem", &Tmainform::ToggleService);
  Connect("swinfom", &Tmainform::SoftwareInformation);
  Connect("iecprotm", &Tmainform::IecProtocol);
  Connect("commstopm", &Tmainform::ToggleCommunicationPause);
  Connect("modemHangupm", &Tmainform::HangUpModem);
  Connect("donebyonem", &Tmainform::OneByOneDigitalEvents);
  Connect("resetParm", &Tmainform::ResetParameters);
  Connect("clearEqum", &Tmainform::ClearEquations);
  Connect("aboutm", &Tmainform::ShowAbout);
  Connect("zavlekm", &Tmainform::OpenRecorder);
  connect(Action(QStringLiteral("cikl_parcsm")), &QAction::toggled, this,
          [this](bool on) { program_.State().session.parameter_sets.query_checked = on; });
  // Exit goes through close, so closeEvent's confirmation and shutdown steps still run.
  connect(Action(QStringLiteral("exitm")), &QAction::triggered, this, &QWidget::close);
  connect(Action(QStringLiteral("helpContentsm")), &QAction::triggered, this, [this] {
    ShowHelp(QStringLiteral("contents"), program_.State().messages.Language(), this);
  });
  connect(Action(QStringLiteral("cascadem")), &QAction::triggered, mdi_,
          &QMdiArea::cascadeSubWindows);
  connect(Action(QStringLiteral("tilem")), &QAction::triggered, mdi_, &QMdiArea::tileSubWindows);
  connect(Action(QStringLiteral("arrangem")), &QAction::triggered, mdi_,
          &QMdiArea::cascadeSubWindows);
  connect(Action(QStringLiteral("nextwm")), &QAction::triggered, mdi_,
          &QMdiArea::activateNextSubWindow);
  connect(Action(QStringLiteral("prevwm")), &QAction::triggered, mdi_,
          &QMdiArea::activatePreviousSubWindow);
  connect(Action(QStringLiteral("Infowm")), &QAction::triggered, this, [this] {
    Tinfof dialog(program_, this);
    dialog.exec();
  });
  connect(Action(QStringLiteral("komparm")), &QAction::triggered, this, [this] {
    // Ignored unless an engine runs; the dialog gets a hook that starts or stops the main timer.
    if (!program_.EngineRunning()) return;
    Tkompar dialog(
        program_, [this](bool on) { on ? main_timer_.start() : main_timer_.stop(); }, this);
    dialog.Start();
    dialog.exec();
  });
  connect(Action(QStringLiteral("modemDialm")), &QAction::triggered, this, [this] {
    Tphonef dialog(
        program_,
        [this] {
          // The dialog's callback swaps which of the two modem items is enabled.
          Action(QStringLiteral("modemDialm"))->setEnabled(false);
          Action(QStringLiteral("modemHangupm"))->setEnabled(true);
        },
        this);
    dialog.exec();
  });
  ConnectEventItems();
  ConnectFileItems();
  // Items of features this program does not have yet stay visible, disabled.
  for (const char* name :
       {"printm"}) {
    Action(QString::fromLatin1(name))->setEnabled(false);
  }

  main_timer_.setInterval(kMainTimerMs);
  connect(&main_timer_, &QTimer::timeout, this, &Tmainform::MainTimerTick);
  // The tokens are kept so the destructor can remove these callbacks, which capture this.
  hub_tokens_ = {program_.Hub().Add(WindowId::Main, [this] { UpdateMenus(); }),
                 program_.Hub().Add(WindowId::StatusBar, [this] { UpdateStatusBar(); }),
                 program_.Hub().Add(WindowId::EvaluatedEvents, [this] { UpdateNavigation(); })};
  UpdateStatusBar();
  UpdateMenus();
}

// The sub-windows are deleted before the children table, and the hub callbacks are removed last,
// so none of them can reach this window after it is gone.
Tmainform::~Tmainform() {
  // The child windows go first: they tell the children table when they close.
  children_->Clear();
  for (QMdiSubWindow* window : mdi_->subWindowList()) delete window;
  delete children_;
  for (const int token : hub_tokens_) program_.Hub().Remove(token);
}

// findChild searches all descendants; a name not created in BuildMenus gives nullptr.
QAction* Tmainform::Action(const QString& name) const {
  return findChild<QAction*>(name);
}

TCommThread* Tmainform::Engine() {
  return program_.Engine();
}

// index runs from 0 to 3, one per status panel.
QString Tmainform::StatusPanel(int index) const {
  return panels_.at(index)->text();
}

void Tmainform::ApplyTexts() {
  const unsigned language = program_.State().messages.Language();
  ApplyWindowTexts(this, TextWindow::Main, language);
  if (auto* button = findChild<QToolButton*>(QStringLiteral("tblang"))) {
    ShowCurrentLanguage(*button, language);
  }
  // Off line, the caption comes from the message catalogue.
  if (program_.State().desktop.off_line) {
    setWindowTitle(FromUtf8(program_.State().messages.Text(Msg::MainCaptionOffline)));
  }
}

ProtocolMonitorHooks Tmainform::MonitorHooks() {
  ProtocolMonitorHooks hooks;
  hooks.engine = [this] { return program_.Engine(); };
  // Starts only when inactive, because start() on a running QTimer restarts its interval.
  hooks.cyclic_timer = [this](bool run) {
    if (!run) {
      main_timer_.stop();
    } else if (!main_timer_.isActive()) {
      main_timer_.start();
    }
  };
  hooks.pause.paused = [this] { return Action(QStringLiteral("commstopm"))->isChecked(); };
  // Unchecks the pause item, then runs the item's own handler so both agree.
  hooks.pause.resume = [this] {
    Action(QStringLiteral("commstopm"))->setChecked(false);
    ToggleCommunicationPause();
  };
  return hooks;
}

bool Tmainform::Start(const std::vector<std::string>& args) {
  ProgramState& state = program_.State();
  Settings& settings = program_.TheSettings();
  program_.LoadTheSettings();
  // Applied once for the stored settings and again after the command line has overridden them.
  program_.ApplyLinkSettings();
  state.desktop.off_line = settings.off_line;
  ApplyTexts();
  CheckSelectedPort();
  state.log.SetEnabled(false);
  if (!LoadScreenFont(ScreenFontPath())) {
    program_.Ui().Message(state.messages.Text(Msg::FontLoadFailed), MsgKind::Error, MsgButtons::Ok);
  }
  state.access_log.Open("access.log");
  state.access_log.Write(state.messages.Text(Msg::ProgramStarted));

  const CommandLine line = ParseCommandLine(args, state.messages);
  for (const std::string& message : line.messages) {
    program_.Ui().Message(message, MsgKind::Error, MsgButtons::Ok);
    program_.Ui().ProcessMessages();
  }
  // A baud of 0 means automatic at 38400; 9600 gives a fixed 9600 with auto off.
  if (line.baud) {
    settings.auto_baud = *line.baud == 0;
    settings.baud = *line.baud == 0 ? 38400 : *line.baud;
  }
  if (line.port) settings.com_port = *line.port;
  state.command_line_station = line.station_code;
  state.command_line_device = line.device_code;
  program_.ApplyLinkSettings();
  CheckSelectedPort();
  // The window fills the work area. Maximised, so that a window manager
  // keeps its frame, title bar and close button on the screen; the work area
  // is also its size without one.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
  }

  program_.Ui().SetBusy(true);
  state.desktop.station_codes_fixed = false;
  // Auto connection happens only when both command-line codes fit in a byte.
  if (line.station_code < 256 && line.device_code < 256) {
    // Automatic connection to the device named on the command line.
    state.desktop.off_line = false;
    state.link.station_code = static_cast<uint8_t>(line.station_code);
    state.link.device_code = static_cast<uint8_t>(line.device_code);
    state.link.device_from = state.link.device_code;
    bool loaded = false;
    if (program_.CreateEngine()) {
      state.engine.pending_job = 31;
      // The identification job runs to completion before the type is read.
      program_.RunUntilIdle();
      const std::string type = program_.Engine() ? program_.Engine()->IdentifiedType() : "@";
      // A reported type of "@", which is also used when no engine is left, means no device type:
      // the engine goes and nothing is loaded.
      if (type == "@") {
        program_.DestroyEngine();
      } else {
        state.desktop.selected.type_name = type;
        state.desktop.selected.display_name = program_.Engine()->IdentifiedName();
        if (const auto base = LibraryPath(settings.device_directory, type)) {
          loaded = LoadDescription(*base, settings.coded_descriptions);
        } else {
          program_.Ui().Message(RefusedTypeNameMessage(state.messages, type), MsgKind::Error,
                                MsgButtons::Ok);
        }
      }
    }
    // Any failed step ends here: the access log records the error and is closed, and Start returns
    // false.
    if (loaded && program_.EngineRunning()) {
      RequestJob(state.engine, 2);
      state.engine.pending_job = 26;
      main_timer_.start();
      state.desktop.station_codes_fixed = true;
      std::string name = state.desktop.selected.display_name;
      while (!name.empty() && name.back() == ' ') name.pop_back();
      state.access_log.Write(std::string(state.messages.Text(Msg::AutoConnectWith)) + " " + name);
    } else {
      state.access_log.Write(std::string(state.messages.Text(Msg::ProgramStopped)) +
                             " (auto connect error)");
      state.access_log.Close();
      program_.Ui().SetBusy(false);
      return false;
    }
  } else if (!line.off_line_type.empty()) {
    state.desktop.off_line = true;
    const std::string& dir = settings.device_directory;
    // Without a library entry, the type name itself is used as the path.
    const std::string path = LibraryPath(dir, line.off_line_type).value_or(line.off_line_type);
    bool loaded = false;
    state.desktop.selected.type_name = line.off_line_type;
    state.desktop.selected.display_name = line.off_line_type;
    // The coded pair first, then the plain one.
    for (const bool coded : {true, false}) {
      // The loop stops at the first pair whose files all exist, even if that load fails.
      if (RequiredFilesExist(RequiredFilesOf(dir, line.off_line_type, coded))) {
        loaded = LoadDescription(path, coded);
        break;
      }
    }
    // Station codes count as fixed only after a successful off-line load.
    state.desktop.station_codes_fixed = loaded;
    if (loaded) {
      state.access_log.Write(std::string(state.messages.Text(Msg::AutoConnectWith)) + " " +
                             line.off_line_type);
      state.access_log.Write(std::string(state.messages.Text(Msg::OfflineConnect)) + " " + path);
    } else {
      program_.Ui().Message(
          std::string(state.messages.Text(Msg::FileCannotOpen)) + path + " .BLK, .GRF, .BLA, .GRA",
          MsgKind::Error, MsgButtons::Ok);
    }
  }
  program_.Ui().SetBusy(false);
  ApplyTexts();
  UpdateMenus();
  UpdateStatusBar();
  return true;
}

bool Tmainform::DescriptionLoaded() const {
  return program_.State().device.loaded;
}

// Unloading first means a failed load leaves nothing loaded rather than the previous device.
bool Tmainform::LoadDescription(const std::string& base, bool coded) {
  ProgramState& state = program_.State();
  UnloadDescription();
  state.desktop.selected.base_path = base;
  state.desktop.selected.coded = coded;
  const LoadOutcome outcome = LoadDeviceType(state, program_.Ui(), base, coded);
  // Fatal and conversion outcomes stop the program; any other failure shows up as device.loaded
  // still false.
  if (outcome == LoadOutcome::Fatal || outcome == LoadOutcome::ConversionError) StopAbnormally();
  if (!state.device.loaded) {
    UpdateMenus();
    return false;
  }
  state.param_state = ParamState::Empty;
  // The first reading of the parameters is followed by the parameter set query.
  state.first_param_set_query_due = true;
  // The parameter set state restarts from its defaults for each new description.
  state.session.parameter_sets = ParameterSetState{};
  std::string name = state.desktop.selected.display_name;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  // The panel holds the prefix from the catalogue followed by the trimmed device name;
  // UpdateStatusBar splits it the same way.
  state.maintenance.device_panel = std::string(state.messages.Text(Msg::DevicePrefix)) + name;
  children_->BuildScreens();
  // Starts the timer only if it is not running, so an active cycle keeps its timing.
  if (!main_timer_.isActive()) main_timer_.start();
  UpdateMenus();
  UpdateStatusBar();
  return true;
}

void Tmainform::UnloadDescription() {
  ProgramState& state = program_.State();
  // Child windows close before the device type they show is freed.
  children_->Clear();
  UnloadDeviceType(state.device);
  state.param_state = ParamState::Empty;
  state.maintenance.password_given = false;
  // In service mode the password panel text stays.
  if (!state.maintenance.service_mode) state.maintenance.password_panel.clear();
  // No device any more: its name and time leave the status bar.
  state.maintenance.device_panel = state.messages.Text(Msg::DevicePrefix);
  state.time.device_time_text = kNoDeviceTime;
  UpdateMenus();
  UpdateStatusBar();
}

void Tmainform::StopAbnormally() {
  ProgramState& state = program_.State();
  // The engine is destroyed before the settings are saved with today's day number and the abnormal
  // end is written.
  program_.DestroyEngine();
  program_.SaveTheSettings(DayNumberFromUnixTime(static_cast<double>(std::time(nullptr))));
  WriteAbnormalTermination(state);
  state.access_log.Close();
  end_process();
}

// Read on each timer tick, so the cyclic schedule follows the checks at once.
CyclicSelection Tmainform::Cyclic() const {
  return {Action(QStringLiteral("idocikl"))->isChecked(),
          Action(QStringLiteral("olcikl"))->isChecked(),
          Action(QStringLiteral("cikl_parcsm"))->isChecked()};
}

void Tmainform::SetCyclic(CyclicSelection items) {
  Action(QStringLiteral("idocikl"))->setChecked(items.device_time);
  Action(QStringLiteral("olcikl"))->setChecked(items.online);
  Action(QStringLiteral("cikl_parcsm"))->setChecked(items.param_set);
}

void Tmainform::MainTimerTick() {
  ProgramState& state = program_.State();
  // Closing from the timer lets other code ask for a close through the state; the early return
  // skips the rest of the tick.
  if (state.close_requested) {
    state.close_requested = false;
    main_timer_.stop();
    close();
    return;
  }
  // The monitor counters refresh even with no description loaded.
  if (Tprotow* monitor = children_->ProtocolMonitor()) monitor->RefreshCounters();
  if (state.engine.port_lost && program_.EngineRunning()) {
    // The port went away; the engine closed it and said so. It goes, and
    // with the port closed no cyclic query is queued: choosing the port or
    // the device again reconnects.
    program_.DestroyEngine();
    UpdateMenus();
  }
  if (!state.device.loaded) return;
  children_->TimerTick(state.desktop.off_line);
  // Off line the child windows refresh, but no query is scheduled and the status bar is left as it
  // is.
  if (state.desktop.off_line) return;
  // cycle_index_ is a member, so the position in the cyclic schedule carries over from tick to
  // tick.
  ScheduleStep(state.engine, cycle_index_, Cyclic());
  UpdateStatusBar();
}

void Tmainform::UpdateStatusBar() {
  const ProgramState& state = program_.State();
  // "Device: " comes from the catalogue, the name from the device (OEM bytes).
  const std::string& device = state.maintenance.device_panel;
  const std::string_view prefix = state.messages.Text(Msg::DevicePrefix);
  // For a panel of prefix plus name, the prefix is decoded as UTF-8 and the rest as OEM bytes; a
  // panel without the prefix is decoded wholly as OEM.
  if (device.starts_with(prefix)) {
    panels_[0]->setText(FromUtf8(prefix) + FromOem(std::string_view(device).substr(prefix.size())));
  } else {
    panels_[0]->setText(FromOem(device));
  }
  panels_[1]->setText(FromUtf8(state.maintenance.password_panel));
  // The kNoDeviceTime marker shows as the dashed placeholder instead of OEM text.
  panels_[3]->setText(state.time.device_time_text == kNoDeviceTime
                          ? QString::fromLatin1(kNoDeviceTimePanel)
                          : FromOem(state.time.device_time_text));
}

void Tmainform::CheckSelectedPort() {
  const Settings& settings = program_.TheSettings();
  // Items of ports the settings do not have are disabled; with com_port 3, only COM3m is checked.
  for (int number = 1; number <= 10; ++number) {
    QAction* item = Action(QStringLiteral("COM%1m").arg(number));
    item->setEnabled(settings.ports.Has(number));
    item->setChecked(settings.com_port == number);
  }
  Action(QStringLiteral("Tarvek32m"))->setChecked(settings.com_port == 0);
  Action(QStringLiteral("Auto1"))->setChecked(settings.auto_baud);
  // The fixed speed items are matched by their text, so baud 9600 checks the item showing "9600";
  // in auto mode none of them is checked.
  for (QAction* item : Action(QStringLiteral("Auto1"))->actionGroup()->actions()) {
    if (item->objectName() != QLatin1String("Auto1")) {
      item->setChecked(!settings.auto_baud && item->text() == QString::number(settings.baud));
    }
  }
  // The speed menu is disabled while the server link (port 0) is chosen.
  findChild<QMenu*>(QStringLiteral("speedMenu"))->setEnabled(settings.com_port != 0);
}

void Tmainform::closeEvent(QCloseEvent* event) {
  ProgramState& state = program_.State();
  if (state.device.loaded && state.param_state == ParamState::Modified &&
      program_.Ui().Message(state.messages.Text(Msg::ModifiedExitConfirm), MsgKind::Confirmation,
                            MsgButtons::YesNo) != MsgAnswer::Yes) {
    // Ignoring the event keeps the window open with its state unchanged.
    event->ignore();
    return;
  }
  // The timer stops first, so no tick runs against windows or an engine being torn down.
  main_timer_.stop();
  children_->Clear();
  program_.DestroyEngine();
  // Pending events are processed after the engine is gone and before the settings are saved.
  program_.Ui().ProcessMessages();
  program_.SaveTheSettings(DayNumberFromUnixTime(static_cast<double>(std::time(nullptr))));
  state.access_log.Write(std::string(state.messages.Text(Msg::ProgramStopped)) + " (normal close)");
  state.access_log.Close();
  event->accept();
}

}  // namespace kestron::ui
