/*
 * Owns the main window's MDI child windows. The constructor connects the window menu items to
 * raising or opening them. It also registers refresh callbacks that open the event windows when
 * events arrive. Every window goes through Place, which adds a self-deleting sub-window, gives it
 * a first geometry from DefaultPlace and hands it to KeepPlacement with the store. UpdateMenus
 * enables each window's item only while its pointer is set, and Place queues that refresh for when
 * a window is destroyed. time_dialog_ is set only while the time dialog runs, so TimerTick can
 * refresh its clocks.
 */
#include "app/ui/main_children.h"

#include <QAction>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

#include "app/ui/help.h"
#include "app/ui/main_window.h"
#include "app/ui/mdi_placement.h"
#include "app/ui/oem_text.h"
#include "device/ui/parameter_window.h"
#include "events/event_actions.h"
#include "events/ui/digital_event_window.h"
#include "events/ui/event_window.h"
#include "link/comm_thread.h"
#include "link/device_memory.h"
#include "logic/ui/equation_editor.h"
#include "operation/ui/controls_window.h"
#include "operation/ui/online_window.h"
#include "operation/ui/time_dialog.h"
#include "monitor/ui/protocol_monitor_window.h"

namespace kestron::ui {

namespace {

// Where a window opens the first time (the store keeps its place after):
// parameters on the left, on-line data and events on the right, controls
// below them.
QRect DefaultPlace(QSize area, PlacedWindow which) {
  // The area is taken as at least 900 x 600, so windows may reach past a smaller one. E.g. 1200 x
  // 800 gives left_width 660, and the on-line window (660, 0, 540, 400).
  const int w = std::max(area.width(), 900);
  const int h = std::max(area.height(), 600);
  const int left_width = w * 55 / 100;
  switch (which) {
    case PlacedWindow::Parameters:
      return {0, 0, left_width, h};
    case PlacedWindow::OnLine:
      return {left_width, 0, w - left_width, h / 2};
    case PlacedWindow::EvaluatedEvents:
      return {left_width, h / 2, w - left_width, h / 2};
    case PlacedWindow::DigitalEvents:
      // 504 wide and 16 pixels short of the right edge, e.g. x 680 when w is 1200; it sits at 0
      // when w is under 520.
      return {std::max(0, w - 520), 0, 504, h * 2 / 3};
    case PlacedWindow::Controls:
      // Shares the evaluated events' rectangle; Place uses only its top-left corner.
      return {left_width, h / 2, w - left_width, h / 2};
    case PlacedWindow::Equations:
      return {0, 0, w / 2, h / 2};
  }
  // Reached only for a value outside the enum's cases.
  return {0, 0, w / 2, h / 2};
}

}  // namespace

MainWindows::MainWindows(DesktopContext& ctx, Tmainform& main) : ctx_(ctx), main_(main) {
  // main_ is the connection context, so these calls stop with the main window.
  QObject::connect(main_.Action(QStringLiteral("parwm")), &QAction::triggered, &main_,
                   [this] { Bring(parw_); });
  QObject::connect(main_.Action(QStringLiteral("controlwm")), &QAction::triggered, &main_,
                   [this] { Bring(contrw_); });
  QObject::connect(main_.Action(QStringLiteral("onlwm")), &QAction::triggered, &main_,
                   [this] { Bring(onlinew_); });
  QObject::connect(main_.Action(QStringLiteral("kiertesemwm")), &QAction::triggered, &main_,
                   [this] { Bring(esemw_); });
  // Digital events open on demand; the other items only raise an existing window, since Bring
  // ignores null.
  QObject::connect(main_.Action(QStringLiteral("digesemwm")), &QAction::triggered, &main_,
                   [this] { Bring(OpenDigitalEvents()); });
  QObject::connect(main_.Action(QStringLiteral("digeslistm")), &QAction::triggered, &main_,
                   [this] { OpenDigitalEvents()->ListChannelNames(); });
  QObject::connect(main_.Action(QStringLiteral("equationwm")), &QAction::triggered, &main_,
                   [this] { Bring(OpenEquations()); });
  QObject::connect(main_.Action(QStringLiteral("dclearwm")), &QAction::triggered, &main_, [this] {
    if (digesemw_) digesemw_->ClearWindow();
  });
  QObject::connect(main_.Action(QStringLiteral("protowm")), &QAction::triggered, &main_,
                   [this] { Bring(protow_); });
  QObject::connect(main_.Action(QStringLiteral("Prdbm")), &QAction::triggered, &main_,
                   [this](bool checked) { SetProtocolMonitor(checked); });
  // The event windows appear when events arrive from the device or a file.
  hub_tokens_[0] = ctx_.refresh.Add(WindowId::EvaluatedEvents, [this] {
    // Opens once: only without a window already, and only with a loaded device type.
    if (ctx_.state.events.evaluated.window_exists && !esemw_ && ctx_.state.device.loaded) {
      OpenEvaluatedEvents();
    }
  });
  hub_tokens_[1] = ctx_.refresh.Add(WindowId::DigitalEvents, [this] {
    if (ctx_.state.events.digital.window_exists && !digesemw_) OpenDigitalEvents();
  });
}

void MainWindows::OpenEvaluatedEvents() {
  esemw_ = new Tesemw(ctx_);
  // A fatal error in the window shows the message and stops the program through Fatal.
  esemw_->on_fatal = [this](const std::string& message) { Fatal(message); };
  Place(esemw_, PlacedWindow::EvaluatedEvents);
  esemw_->Build();
  UpdateMenus();
}

Tdigesemw* MainWindows::OpenDigitalEvents() {
  if (!digesemw_) {
    digesemw_ = new Tdigesemw(ctx_);
    Place(digesemw_, PlacedWindow::DigitalEvents);
    digesemw_->Redraw();
    UpdateMenus();
  }
  return digesemw_;
}

Tprotow* MainWindows::ProtocolMonitor() const {
  return protow_;
}

void MainWindows::SetProtocolMonitor(bool open) {
  ProgramState& state = ctx_.state;
  QAction* item = main_.Action(QStringLiteral("Prdbm"));
  // Logging is enabled before the monitor exists, and its counters are zeroed before its first
  // refresh.
  if (open && !protow_) {
    state.log.SetEnabled(true);
    protow_ = new Tprotow(ctx_, main_.MonitorHooks());
    QMdiSubWindow* window = main_.Mdi()->addSubWindow(protow_, Qt::Dialog | Qt::WindowTitleHint |
                                                                   Qt::WindowCloseButtonHint |
                                                                   Qt::MSWindowsFixedSizeDialogHint);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->adjustSize();
    const QSize area = main_.Mdi()->size();
    // Centred in the MDI area by its adjusted size, clamped so it never starts above or left of
    // it.
    window->move(std::max(0, (area.width() - window->width()) / 2),
                 std::max(0, (area.height() - window->height()) / 2));
    state.log.counters = {};
    protow_->RefreshCounters();
    window->show();
    // Closed by its own frame or by the item: the item and the flag follow.
    QObject::connect(protow_, &Tprotow::Closed, &main_, [this, item] {
      protow_ = nullptr;
      ctx_.state.log.SetEnabled(false);
      item->setChecked(false);
      UpdateMenus();
    });
  } else if (!open && protow_) {
    if (auto* window = qobject_cast<QMdiSubWindow*>(protow_->parentWidget())) {
      window->close();
      delete window;
    }
  }
  // Set from the pointer, so opening an open monitor or closing a closed one keeps item and window
  // matching.
  item->setChecked(protow_ != nullptr);
  UpdateMenus();
}

void MainWindows::CloseEvaluatedEvents() {
  if (!esemw_) return;
  if (auto* window = qobject_cast<QMdiSubWindow*>(esemw_->parentWidget())) {
    window->close();
    delete window;
  }
}

Tegyenlet* MainWindows::OpenEquations() {
  // Opens only for a loaded type with equations; otherwise returns the current pointer, which may
  // be null.
  if (!egyenlet_ && ctx_.state.device.loaded && ctx_.state.device.equations) {
    egyenlet_ = new Tegyenlet(ctx_);
    Place(egyenlet_, PlacedWindow::Equations);
    egyenlet_->Build();
    UpdateMenus();
  }
  return egyenlet_;
}

Tegyenlet* MainWindows::Equations() const {
  return egyenlet_;
}

MainWindows::~MainWindows() {
  // Both refresh callbacks capture this, so they are removed before the object goes.
  for (const int token : hub_tokens_) ctx_.refresh.Remove(token);
}

Tparw* MainWindows::Parameters() const {
  return parw_;
}
Tcontrw* MainWindows::Controls() const {
  return contrw_;
}
Tonlinew* MainWindows::Online() const {
  return onlinew_;
}
Tesemw* MainWindows::EvaluatedEvents() const {
  return esemw_;
}
Tdigesemw* MainWindows::DigitalEvents() const {
  return digesemw_;
}

QMdiSubWindow* MainWindows::Place(QWidget* content, PlacedWindow which) {
  QMdiSubWindow* window = main_.Mdi()->addSubWindow(content);
  window->setAttribute(Qt::WA_DeleteOnClose);
  // Records which window this is on the sub-window itself.
  window->setProperty("placed_window", static_cast<int>(which));
  // Before the main window is shown its area is not laid out yet: take the
  // screen's, less the menu, tool and status bars.
  QSize area = main_.Mdi()->size();
  if (!main_.isVisible()) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      // 100 pixels are kept back for the bars.
      area = screen->availableGeometry().size() - QSize(0, 100);
    }
  }
  const QRect place = DefaultPlace(area, which);
  // The controls window keeps the size its buttons give it.
  if (which == PlacedWindow::Controls) {
    window->move(place.topLeft());
  } else {
    window->setGeometry(place);
  }
  window->show();
  // KeepPlacement receives the same area the default place was worked out from.
  KeepPlacement(window, ctx_.store, which, area);
  // Queued: while it is being destroyed the window is no longer of its own
  // type, and the menus look at it only once it is gone.
  QObject::connect(
      content, &QObject::destroyed, &main_, [this] { UpdateMenus(); }, Qt::QueuedConnection);
  return window;
}

void MainWindows::Bring(QWidget* content) {
  if (content == nullptr) return;
  auto* window = qobject_cast<QMdiSubWindow*>(content->parentWidget());
  if (window == nullptr) return;
  if (window->isMinimized()) window->showNormal();
  main_.Mdi()->setActiveSubWindow(window);
  window->raise();
}

void MainWindows::Fatal(const std::string& message) {
  ctx_.ui.Message(message, MsgKind::Error, MsgButtons::Ok);
  main_.StopAbnormally();
}

void MainWindows::BuildScreens() {
  const DeviceTypeModel& model = ctx_.state.device;
  // Only types with a parameter screen get a parameter window.
  if (Tparw::HasParameterScreen(model)) {
    parw_ = new Tparw(ctx_);
    parw_->on_fatal = [this](const std::string& message) { Fatal(message); };
    Place(parw_, PlacedWindow::Parameters);
    parw_->Build();
  }
  if (Tonlinew::HasOnlineScreen(model)) {
    onlinew_ = new Tonlinew(ctx_);
    onlinew_->on_fatal = [this](const std::string& message) { Fatal(message); };
    Place(onlinew_, PlacedWindow::OnLine);
    onlinew_->Build();
    if (parw_) parw_->ShowAllFields();
  }
  // Off-line, the event screen shows as a demo picture right away.
  if (ctx_.state.desktop.off_line) {
    for (size_t i = 0; i < model.static_texts.Count(); ++i) {
      // The first static text of kind 3 opens the window; the break keeps it to one.
      if (model.static_texts[i].kind == 3) {
        OpenEvaluatedEvents();
        break;
      }
    }
  }
  if (model.commands.Count() > 0) {
    contrw_ = new Tcontrw(ctx_);
    // Built before Place, so the size its buttons give survives Place's move-only placement.
    contrw_->Build();
    Place(contrw_, PlacedWindow::Controls);
  }
  UpdateMenus();
}

void MainWindows::Clear() {
  // The protocol monitor is not in this list and stays open.
  for (QWidget* content : std::initializer_list<QWidget*>{
           parw_.data(), onlinew_.data(), esemw_.data(), digesemw_.data(), contrw_.data(),
           egyenlet_.data()}) {
    if (content == nullptr) continue;
    if (auto* window = qobject_cast<QMdiSubWindow*>(content->parentWidget())) {
      // Closing stores the place and frees the window at once.
      window->close();
      delete window;
    }
  }
  UpdateMenus();
}

void MainWindows::TimerTick(bool off_line) {
  if (parw_) parw_->UpdateCaption();
  // Off-line, only the parameter caption is refreshed.
  if (!off_line && onlinew_) onlinew_->FreshnessTick();
  if (!off_line && time_dialog_ != nullptr) time_dialog_->RefreshClocks();
}

void MainWindows::UpdateMenus() {
  main_.Action(QStringLiteral("parwm"))->setEnabled(parw_ != nullptr);
  main_.Action(QStringLiteral("controlwm"))->setEnabled(contrw_ != nullptr);
  main_.Action(QStringLiteral("onlwm"))->setEnabled(onlinew_ != nullptr);
  main_.Action(QStringLiteral("kiertesemwm"))->setEnabled(esemw_ != nullptr);
  main_.Action(QStringLiteral("digesemwm"))->setEnabled(digesemw_ != nullptr);
  main_.Action(QStringLiteral("dclearwm"))->setEnabled(digesemw_ != nullptr);
  main_.Action(QStringLiteral("digeslistm"))->setEnabled(ctx_.state.device.loaded);
  main_.Action(QStringLiteral("equationwm"))
      ->setEnabled(ctx_.state.device.loaded && ctx_.state.device.equations);
  main_.Action(QStringLiteral("protowm"))->setEnabled(protow_ != nullptr);
  main_.UpdateNavigation();
}

std::optional<bool> MainWindows::RunTimeDialog() {
  // The dialog reads and writes the cyclic selection through the main window, not a copy of its
  // own.
  Ttimew dialog(ctx_,
                CyclicSelectionAccess{[this] { return main_.Cyclic(); },
                                      [this](CyclicSelection c) { main_.SetCyclic(c); }},
                &main_);
  QObject::connect(&dialog, &Ttimew::HelpRequested, &dialog, [this, &dialog](const QString& topic) {
    ShowHelp(topic, ctx_.Language(), &dialog);
  });
  // Points at the stack dialog only during exec; it is cleared before the dialog is destroyed.
  time_dialog_ = &dialog;
  const int result = dialog.exec();
  time_dialog_ = nullptr;
  // A cancelled dialog gives nullopt; an accepted one says whether all devices were chosen.
  if (result != QDialog::Accepted) return std::nullopt;
  return dialog.AllDevices();
}

void MainWindows::ShowSoftwareInformation() {
  TCommThread* engine = main_.Engine();
  // Nothing happens without an engine or when the port cannot be taken over.
  if (engine == nullptr || !TakeOverPort(*engine)) return;
  const auto block = ReadDeviceBlock(*engine, 11, 0xFF80, 128);
  // The port is released whether or not the read succeeded.
  ReleasePort(*engine);
  // A failed read shows no message.
  if (block) {
    ctx_.ui.Message(SoftwareInformationText(*block, ctx_.state.messages), MsgKind::Information,
                    MsgButtons::Ok);
  }
}

}  // namespace kestron::ui
