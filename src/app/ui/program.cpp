/*
 * Holds the desktop program's lasting state and drives the command engine from a Qt timer. The
 * constructor builds the state, environment, interface and port, then registers the handler
 * catalogue. LoadTheSettings has to run before ApplyLinkSettings, because the latter copies
 * settings_ into the link. EngineTick steps the engine, follows its interval, and stops the timer
 * when the engine stops running. An engine destroyed while its own tick is on the stack is parked
 * in retired_ and freed later from the event loop.
 */
#include "app/ui/program.h"

#include <QCoreApplication>

#include <ctime>

#include "app/settings_file.h"
#include "link/catalogue.h"
#include "link/secret_file.h"

namespace kestron::ui {
namespace {

// The remote server's shared secret, from the file TARVEK32_SECRET_FILE
// names; a file that cannot be used is reported on standard error.
std::string ServerSecretForDesktop() {
  std::string error;
  std::string secret = ClientSecret({}, &error);
  if (!error.empty()) qWarning("kestronw: %s", error.c_str());
  return secret;
}

}  // namespace

// Initialisers run in declaration order: hub_ before qt_ui_, qt_ui_ before ui_, and ui_ before
// context_, which binds *ui_. Reordering those members would bind references to objects not yet
// built.
Program::Program(std::string settings_path, std::string device_library, UserInterface* ui)
    : settings_path_(std::move(settings_path)),
      state_(std::make_unique<ProgramState>()),
      env_(SettingsEnvironment::FromSystem(std::move(device_library))),
      qt_ui_(hub_),
      ui_(ui != nullptr ? ui : &qt_ui_),
      context_{*state_, settings_, store_, *ui_, hub_},
      opener_(settings_.ports),
      server_connector_(ServerSecretForDesktop()) {
  RegisterCatalogue(handlers_);
  port_ = std::make_unique<TMySerCom>(*ui_, state_->messages, opener_, server_connector_);
  port_->SetStopbits(TStopbits::sb20);
  engine_timer_.setTimerType(Qt::PreciseTimer);
  connect(&engine_timer_, &QTimer::timeout, this, &Program::EngineTick);
}

// The timer stops first so no tick reaches a half-destroyed engine. Engines, retired ones
// included, go before the port they were built on.
Program::~Program() {
  engine_timer_.stop();
  engine_.reset();
  retired_.clear();
  port_.reset();
}

void Program::LoadTheSettings() {
  StoreFileRead read = ReadStoreFile(settings_path_);
  store_ = std::move(read.store);
  const LoadResult result = LoadSettings(store_, env_, settings_);
  state_->messages = MessageCatalogue(settings_.language);
  state_->access_log.SetLanguage(settings_.language);
  if (read.unreadable) {
    const MessageCatalogue& messages = state_->messages;
    std::string text = std::string(messages.Text(Msg::SettingsFileUnreadable)) + settings_path_ +
                       " (" + read.reason + ")\n";
    // An empty result means the file could not be moved aside. settings_writable_ is set only
    // here, so that outcome keeps every later save away from the broken file for the whole
    // session.
    const std::string aside = MoveUnreadableStoreAside(settings_path_, std::time(nullptr));
    settings_writable_ = !aside.empty();
    text += settings_writable_ ? std::string(messages.Text(Msg::SettingsFileKeptAs)) + aside
                               : std::string(messages.Text(Msg::SettingsFileNotSaved));
    ui_->Message(text, MsgKind::Warning, MsgButtons::Ok);
  }
  // The store is written back only when loading filled in missing values and the file may be
  // written.
  if (result.store_changed && settings_writable_) SaveStoreFile(settings_path_, store_);
}

bool Program::SaveTheSettings(double now_day_number) {
  // The store is updated in memory even when the file is not writable, so false only means the
  // disk copy was not refreshed.
  SaveSettings(store_, settings_, state_->desktop.station_codes_fixed, now_day_number);
  if (!settings_writable_) return false;
  return SaveStoreFile(settings_path_, store_);
}

void Program::ApplyLinkSettings() {
  LinkSettings& link = state_->link;
  link.port_number = settings_.com_port;
  link.auto_baud = settings_.auto_baud;
  link.baud = settings_.baud;
  link.station_code = settings_.station_code;
  link.device_from = settings_.device_from;
  link.device_to = settings_.device_to;
  link.extra_delay = settings_.extra_delay;
  link.extra_break_time = settings_.extra_break_time;
  link.loop_mode = settings_.fiber_optic_loop;
  link.dcom_computer = settings_.dcom_computer;
}

bool Program::CreateEngine() {
  // Any previous engine is destroyed or retired first. If the port does not open, engine_ ends up
  // null and the timer stays stopped.
  DestroyEngine();
  engine_ = std::make_unique<TCommThread>(*state_, *port_, *ui_, handlers_);
  if (!engine_->PortOpen()) {
    engine_.reset();
    return false;
  }
  engine_timer_.start(engine_->IntervalMs());
  return true;
}

void Program::DestroyEngine() {
  engine_timer_.stop();
  if (engine_ && engine_->InTick()) {
    // A handler further up the stack still runs in this engine (it let the
    // window system work): the engine goes once that tick has returned.
    retired_.push_back(std::move(engine_));
    // A zero delay runs the cleanup once control is back in the event loop, after the running tick
    // has unwound.
    QTimer::singleShot(0, this, &Program::FreeRetiredEngines);
    return;
  }
  engine_.reset();
}

void Program::FreeRetiredEngines() {
  // Frees only the retired engines no longer inside a tick, and retries every 10 ms while any
  // remain.
  std::erase_if(retired_, [](const std::unique_ptr<TCommThread>& e) { return !e->InTick(); });
  if (!retired_.empty()) QTimer::singleShot(10, this, &Program::FreeRetiredEngines);
}

void Program::EngineTick() {
  if (!engine_) return;
  // The core's own pauses drive the engine where they need it.
  if (qt_ui_.InPause()) return;
  engine_->Tick();
  if (!engine_) return;  // a handler may have ended the connection
  if (!engine_->TimerRunning()) {
    engine_timer_.stop();
    return;
  }
  // The engine may change its interval during Tick; the timer follows it, and is touched only when
  // the value differs.
  if (engine_timer_.interval() != engine_->IntervalMs()) {
    engine_timer_.setInterval(engine_->IntervalMs());
  }
}

void Program::RunUntilIdle() {
  while (engine_ && engine_->TimerRunning() &&
         (state_->engine.comm_state != 0 || state_->engine.pending_job != 0)) {
    // Each round waits up to 20 ms for events, so the engine timer keeps firing. The loop ends
    // when comm_state and pending_job are both 0, when the engine stops its timer, or when the
    // engine is destroyed.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
}

}  // namespace kestron::ui
