// What the main window's menu items and tool buttons do.

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QToolButton>

#include "app/language_choice.h"
#include "app/modem_strings.h"
#include "app/ui/main_children.h"
#include "app/ui/main_window.h"
#include "recorder/ui/recorder_dialog.h"
#include "app/ui/oem_text.h"
#include "app/ui/program.h"
#include "device/parameter_commands.h"
#include "events/event_actions.h"
#include "link/job_slots.h"
#include "link/password_gate.h"

namespace kestron::ui {

// Every menu job goes through here as a bare job number on the shared engine state.
void Tmainform::Request(uint8_t job_number) {
  RequestJob(program_.State().engine, job_number);
}

void Tmainform::GetParameters() {
  ProgramState& state = program_.State();
  // Asks only while local edits are unsaved; any answer but Yes keeps them and no read (job 2) is
  // requested.
  if (state.param_state == ParamState::Modified &&
      program_.Ui().Message(state.messages.Text(Msg::ModifiedGetConfirm), MsgKind::Confirmation,
                            MsgButtons::YesNo) != MsgAnswer::Yes) {
    return;
  }
  Request(2);
}

void Tmainform::DownloadParameters() {
  ProgramState& state = program_.State();
  // The confirmation comes before the password gate, so refusing never prompts for a password.
  if (program_.Ui().Message(state.messages.Text(Msg::DownloadParametersConfirm),
                            MsgKind::Confirmation, MsgButtons::YesNo) != MsgAnswer::Yes) {
    return;
  }
  if (!PassDevicePasswordGate(state, program_.Ui())) return;
  UpdateStatusBar();
  Request(8);
  program_.Ui().SetBusy(true);
}

void Tmainform::TimeSettings() {
  ProgramState& state = program_.State();
  if (!PassDevicePasswordGate(state, program_.Ui())) return;
  UpdateStatusBar();
  // A job already waiting or no running engine gives the busy warning, after the password gate has
  // already passed.
  if (state.engine.job_request != 0 || !program_.EngineRunning()) {
    program_.Ui().Message(state.messages.Text(Msg::CommBusy), MsgKind::Warning, MsgButtons::Ok);
    return;
  }
  const std::optional<bool> all_devices = children_->RunTimeDialog();
  // nullopt means the dialog was cancelled; true requests job 35 for all devices, false job 4.
  if (all_devices) Request(*all_devices ? 35 : 4);
}

void Tmainform::RenameDevice() {
  ProgramState& state = program_.State();
  const auto name =
      program_.Ui().PromptText(state.messages.Text(Msg::DeviceName),
                               state.messages.Text(Msg::EnterDeviceName), state.identified.name);
  if (!name) return;
  // Cut to kDeviceNameLength bytes of the std::string; shorter names stay as typed.
  state.maintenance.new_name = name->substr(0, kDeviceNameLength);
  Request(21);
}

void Tmainform::SetPassword() {
  ProgramState& state = program_.State();
  const auto typed = program_.Ui().PromptPassword(state.messages.Text(Msg::NewPassword),
                                                  state.messages.Text(Msg::EnterNewPassword), "");
  if (!typed) return;
  const auto bytes = NewPasswordBytes(*typed);
  // A typed password that NewPasswordBytes rejects shows the format rule, and nothing is stored or
  // requested.
  if (!bytes) {
    program_.Ui().Message(state.messages.Text(Msg::PasswordFormatRule), MsgKind::Warning,
                          MsgButtons::Ok);
    return;
  }
  state.maintenance.new_password = *bytes;
  Request(27);
}

// Clearing the password and the counters needs the service mode.
void Tmainform::RequestInServiceMode(uint8_t job_number) {
  ProgramState& state = program_.State();
  // service_mode is the flag ToggleService keeps.
  if (!state.maintenance.service_mode) {
    program_.Ui().Message(state.messages.Text(Msg::ServiceModeRequired), MsgKind::Error,
                          MsgButtons::Ok);
    return;
  }
  Request(job_number);
}

void Tmainform::ClearPassword() {
  RequestInServiceMode(28);
}

void Tmainform::ClearCounters() {
  RequestInServiceMode(29);
}

void Tmainform::ResetDevice() {
  Request(33);
}

void Tmainform::ToggleService() {
  ProgramState& state = program_.State();
  // The tick is set from the resulting state rather than left as the click made it, so a refused
  // toggle unticks again.
  ToggleServiceMode(state, program_.Ui(), program_.TheSettings().service_password);
  Action(QStringLiteral("servicemodem"))->setChecked(state.maintenance.service_mode);
  UpdateStatusBar();
}

void Tmainform::SoftwareInformation() {
  children_->ShowSoftwareInformation();
}

void Tmainform::IecProtocol() {
  program_.Ui().Message(program_.State().messages.Text(Msg::NotInThisVersion), MsgKind::Information,
                        MsgButtons::Ok);
}

void Tmainform::SwitchParameterSet(int set) {
  ProgramState& state = program_.State();
  QAction* item = Action(QStringLiteral("N%11").arg(set));
  // The ticked item stays ticked: only a switch changes the tick.
  item->setChecked(state.session.parameter_sets.active == set);
  // Choosing the active set again does nothing beyond restoring its tick.
  if (state.session.parameter_sets.active == set) return;
  if (program_.Ui().Message(state.messages.Text(Msg::SwitchParameterSetConfirm),
                            MsgKind::Confirmation, MsgButtons::YesNo) != MsgAnswer::Yes) {
    return;
  }
  state.session.parameter_sets.requested = set;
  // Queued as pending_job rather than through Request; the wanted set travels in
  // parameter_sets.requested.
  state.engine.pending_job = 38;
}

void Tmainform::ChoosePort(int number) {
  // Settings first, then the link, the port menu's tick and finally a fresh engine with the new
  // port.
  program_.TheSettings().com_port = number;
  program_.ApplyLinkSettings();
  CheckSelectedPort();
  RecreateEngine();
}

void Tmainform::ChooseSpeed(uint32_t baud, bool automatic) {
  program_.TheSettings().baud = baud;
  program_.TheSettings().auto_baud = automatic;
  program_.ApplyLinkSettings();
  CheckSelectedPort();
  RecreateEngine();
}

void Tmainform::RecreateEngine() {
  const ProgramState& state = program_.State();
  // Without a loaded type or off-line there is nothing to talk to yet; the
  // device selection opens the link when it needs it.
  if (state.desktop.off_line || !state.device.loaded ||
      Action(QStringLiteral("commstopm"))->isChecked()) {
    return;
  }
  // Pending events are handled before the old engine goes and again before the new one is made.
  program_.Ui().ProcessMessages();
  program_.DestroyEngine();
  program_.Ui().ProcessMessages();
  program_.CreateEngine();
  UpdateMenus();
}

void Tmainform::ToggleCommunicationPause() {
  ProgramState& state = program_.State();
  // The trigger has already toggled the tick, so it is the new state.
  const bool paused = Action(QStringLiteral("commstopm"))->isChecked();
  state.desktop.communication_paused = paused;
  if (paused) {
    program_.DestroyEngine();
  } else if (!state.desktop.off_line && state.device.loaded) {
    program_.CreateEngine();
  }
  UpdateMenus();
}

void Tmainform::HangUpModem() {
  if (!program_.EngineRunning()) return;
  kestron::HangUpModem(program_.Port(), program_.Ui(), ModemStringsOf(program_.TheSettings()));
  // Hang-up is disabled and dialling enabled until UpdateMenus sets hang-up from the link again.
  Action(QStringLiteral("modemHangupm"))->setEnabled(false);
  Action(QStringLiteral("modemDialm"))->setEnabled(true);
}

void Tmainform::ChooseLanguage(unsigned code) {
  SelectLanguage(program_.TheSettings(), program_.Ui(), code);
  // The main window closes right after the choice is handed to SelectLanguage.
  close();
}

void Tmainform::OneByOneDigitalEvents() {
  ProgramState& state = program_.State();
  // Unlike TimeSettings, a busy line returns silently; the digital event count is cleared before
  // job 23.
  if (state.engine.job_request != 0 || !program_.EngineRunning()) return;
  state.events.digital.count = 0;
  Request(23);
}

void Tmainform::ResetParameters() {
  ProgramState& state = program_.State();
  if (ResetParametersAsked(state, program_.Ui())) {
    // Modified only when the helper reports that the reset was done; a later GetParameters then
    // asks first.
    state.param_state = ParamState::Modified;
    program_.Ui().Refresh(WindowId::Parameters);
  }
}

void Tmainform::ClearEquations() {
  ProgramState& state = program_.State();
  if (ClearEquationsAsked(state, program_.Ui())) {
    state.param_state = ParamState::Modified;
    program_.Ui().Refresh(WindowId::Parameters);
  }
}

void Tmainform::ShowAbout() {
  QMessageBox::about(this, QApplication::applicationName(),
                     QStringLiteral("%1 v%2").arg(QApplication::applicationName(),
                                                  QApplication::applicationVersion()));
}

void Tmainform::MoveEvaluatedEvent(EventMove move) {
  // With no evaluated-events window there is nothing to move through.
  if (children_->EvaluatedEvents() == nullptr) return;
  MoveEvaluatedEventAndShow(program_.State(), program_.Ui(), move);
  UpdateNavigation();
}

void Tmainform::UpdateNavigation() {
  const ProgramState& state = program_.State();
  // Buttons are enabled only while the evaluated-events window exists and EvaluatedNavigation
  // allows them; on keeps the order first, previous, next, last for navigation_.
  const bool shown = children_ != nullptr && children_->EvaluatedEvents() != nullptr;
  const NavigationButtons enabled =
      EvaluatedNavigation(state.events.evaluated, state.desktop.off_line);
  const std::array<bool, 4> on = {enabled.first, enabled.previous, enabled.next, enabled.last};
  for (size_t i = 0; i < navigation_.size(); ++i) navigation_[i]->setEnabled(shown && on[i]);
}

void Tmainform::OpenRecorder() {
  TCommThread* engine = program_.Engine();
  // No engine or a closed port: the recorder is not opened.
  if (!engine || !engine->PortOpen()) return;
  // The dialog drives the line itself: no job may start meanwhile.
  const bool polling = main_timer_.isActive();
  main_timer_.stop();
  ProgramState& state = program_.State();
  state.engine.job_request = 0;
  state.engine.pending_job = 0;
  {
    Tzavlekf dialog(program_.Context(), *engine, program_.Environment(), this);
    dialog.exec();
  }
  if (polling) main_timer_.start();
}

void Tmainform::UpdateMenus() {
  ProgramState& state = program_.State();
  const bool loaded = state.device.loaded;
  // A link needs both on-line mode and a running engine; the device items also need a loaded type.
  const bool link = !state.desktop.off_line && program_.EngineRunning();
  for (const char* name :
       {"uplm", "timesetm", "devnamem", "swinfom", "pwbeallm", "pwtorolm", "szamltorolm", "nyugtam",
        "osszesm", "ujesm", "clearesm", "dosszesesem", "dujesem", "donebyonem", "dclearesem",
        "komparm"}) {
    Action(QString::fromLatin1(name))->setEnabled(link && loaded);
  }
  Action(QStringLiteral("downlm"))->setEnabled(link && loaded && state.menus.download_enabled);
  Action(QStringLiteral("modemHangupm"))->setEnabled(link);
  Action(QStringLiteral("zavlekm"))->setEnabled(link && state.engine.port_open);
  Action(QStringLiteral("commstopm"))->setEnabled(!state.desktop.off_line);
  Action(QStringLiteral("kodm"))->setEnabled(true);
  for (const char* name : {"parOpenm", "parSavem", "resetParm"}) {
    Action(QString::fromLatin1(name))->setEnabled(loaded);
  }
  Action(QStringLiteral("clearEqum"))->setEnabled(loaded && state.device.equations);
  const ParameterSetState& sets = state.session.parameter_sets;
  findChild<QMenu*>(QStringLiteral("parSetMenu"))->setEnabled(link && sets.menu_enabled);
  for (int set = 1; set <= 8; ++set) {
    QAction* item = Action(QStringLiteral("N%11").arg(set));
    // At least one item stays visible, even when the count is 0; a count of 3 shows sets 1 to 3.
    item->setVisible(set <= std::max(sets.count, 1));
    item->setChecked(sets.active == set);
  }
  QAction* set_query = Action(QStringLiteral("cikl_parcsm"));
  set_query->setEnabled(sets.query_item_enabled);
  set_query->setChecked(sets.query_item_enabled && sets.query_checked);
  children_->UpdateMenus();
  if (state.menus.pause_communication_requested) {
    // The device went into its upload mode: the port is let go, once the
    // engine's tick that asked for it has ended.
    state.menus.pause_communication_requested = false;
    // Queued so the engine is destroyed only after the current call stack has unwound.
    QMetaObject::invokeMethod(
        this,
        [this] {
          Action(QStringLiteral("commstopm"))->setChecked(true);
          ToggleCommunicationPause();
        },
        Qt::QueuedConnection);
  }
  // The close is handled by a MainTimerTick run after this call returns, not from inside it.
  if (state.close_requested)
    QMetaObject::invokeMethod(
        this, [this] { MainTimerTick(); }, Qt::QueuedConnection);
}

}  // namespace kestron::ui
