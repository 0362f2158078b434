/*
 * Runs a fixed list of timed steps against the main window. Each step waits its delay, then opens
 * a window, menu or dialog through the window's actions or object names and saves a grab of it as
 * a PNG in the directory. RunStep chains the steps through single-shot timers owned by the tour,
 * so they run strictly in list order and the chain stops with the tour. Dialog pictures arm their
 * timer before opening the dialog, then grab and dismiss whatever modal widget is active when it
 * fires. The last step closes the main window.
 */
#include "app/ui/screenshot_tour.h"

#include <QAction>
#include <QCheckBox>
#include <QTabWidget>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include "app/ui/main_window.h"
#include "monitor/ui/protocol_monitor_window.h"

namespace kestron::ui {

ScreenshotTour::ScreenshotTour(Tmainform& window, QString directory)
    : QObject(&window), window_(window), directory_(std::move(directory)) {
  // Creates the directory with any missing parents, so the saves below have somewhere to go.
  QDir().mkpath(directory_);
  // Each delay counts from the end of the previous step's run, not from Start; the first picture
  // is taken 6000 ms after Start.
  steps_ = {
      {6000, [this] { SaveWindow(QString(), "main-window.png"); }},
      {0,
       [this] {
         auto* button = window_.findChild<QToolButton*>("tblang");
         // The menu pops up just below the button, so the next step can grab it while it is open
         // 500 ms later and then close it.
         if (button != nullptr)
           button->menu()->popup(button->mapToGlobal(QPoint(0, button->height())));
       }},
      {500,
       [this] {
         auto* button = window_.findChild<QToolButton*>("tblang");
         if (button == nullptr) return;
         button->menu()->grab().save(QDir(directory_).filePath("language-menu.png"));
         button->menu()->close();
       }},
      {0, [this] { SaveWindow("Tparw", "parameters.png"); }},
      {0, [this] { SaveWindow("Tonlinew", "online.png"); }},
      {0, [this] { SaveWindow("Tcontrw", "controls.png"); }},
      // The equation editor on the relay's second equation, sized to show it.
      {0, [this] { window_.Action("equationwm")->trigger(); }},
      {500,
       [this] {
         auto* editor = window_.findChild<QWidget*>("Tegyenlet");
         if (editor == nullptr) return;
         if (auto* next = editor->findChild<QPushButton*>("BitBtn2")) next->click();
         if (auto* sub = qobject_cast<QMdiSubWindow*>(editor->parentWidget())) {
           sub->setGeometry(0, 0, 640, 400);
         }
       }},
      {500, [this] { SaveWindow("Tegyenlet", "equations.png"); }},
      {0, [this] { window_.Action("osszesm")->trigger(); }},
      {3000, [this] { SaveWindow("Tesemw", "evaluated-events.png"); }},
      {0, [this] { window_.Action("dosszesesem")->trigger(); }},
      {3000, [this] { SaveWindow("Tdigesemw", "digital-events.png"); }},
      // The ends of the lines, with the state texts.
      {0,
       [this] {
         if (auto* list = window_.findChild<QListWidget*>("memo")) {
           list->horizontalScrollBar()->setValue(list->horizontalScrollBar()->maximum());
         }
       }},
      {300, [this] { SaveWindow("Tdigesemw", "digital-events-line-ends.png"); }},
      {0, [this] { window_.Action("digeslistm")->trigger(); }},
      {500, [this] { SaveWindow("Tdigesemw", "channel-names.png"); }},
      {0, [this] { PictureDialog("timesetm", "time-settings.png", 2500); }},
      {0,
       [this] {
         PictureDialog(
             [this] {
               auto* content = window_.findChild<QWidget*>("Tcontrw");
               if (content == nullptr) return;
               // Clicks the first push button found in the Tcontrw content; the picture is
               // whatever modal widget is active 1000 ms later.
               if (auto* button = content->findChild<QPushButton*>()) button->click();
             },
             "control-confirmation.png", 1000);
       }},
      {0, [this] { PictureDialog("parSavem", "parameter-file-save.png"); }},
      // A file to list in the open dialog: saved through the same dialog.
      {0,
       [this] {
         // Armed before the action, so it fires while the save dialog is up. It types a name and
         // extra info and presses save, which leaves a file for the open dialog of the next step.
         QTimer::singleShot(1000, this, [] {
           QWidget* dialog = QApplication::activeModalWidget();
           if (dialog == nullptr) return;
           auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
           auto* info = dialog->findChild<QLineEdit*>("extraInfoEdit");
           auto* save = dialog->findChild<QPushButton*>("saveButton");
           if (name == nullptr || info == nullptr || save == nullptr) return;
           name->setText("feeder-f1");
           info->setText("Feeder F1 as commissioned");
           save->click();
         });
         window_.Action("parSavem")->trigger();
       }},
      {0, [this] { PictureDialog("parOpenm", "parameter-file-open.png"); }},
      {0, [this] { PictureDialog("pardirm", "folder-selection.png"); }},
      {0, [this] { PictureDialog("kodm", "station-codes.png"); }},
      // The protocol monitor: the live log, then the debugger watching a
      // symbol of the simulated relay's link map ($KESTRON_TOUR_MAP).
      {0, [this] { window_.Action("Prdbm")->trigger(); }},
      {2500, [this] { SaveWindow("Tprotow", "protocol-monitor.png"); }},
      {0, [this] { MonitorDebugger(); }},
      {4000, [this] { SaveWindow("Tprotow", "debugger.png"); }},
      {0,
       [this] {
         if (auto* monitor = window_.findChild<Tprotow*>("Tprotow")) {
           // Nothing changes when no Tprotow is found.
           monitor->Pages()->setCurrentIndex(Tprotow::kControlPage);
         }
       }},
      {500, [this] { SaveWindow("Tprotow", "device-control.png"); }},
      {0, [this] { window_.Action("Prdbm")->trigger(); }},
      {0, [this] { PictureDialog("tipm", "device-selection.png", 4000); }},
      // The documentation stored in the relay, from the selection dialog.
      {0, [this] { PictureDocumentation(); }},
      {500, [this] { window_.close(); }},
  };
}

void ScreenshotTour::MonitorDebugger() {
  auto* monitor = window_.findChild<Tprotow*>("Tprotow");
  if (monitor == nullptr) return;
  monitor->Pages()->setCurrentIndex(Tprotow::kDebuggerPage);
  // Without $KESTRON_TOUR_MAP, no map is loaded here before the symbol is chosen and the query box
  // is ticked.
  const QString map = qEnvironmentVariable("KESTRON_TOUR_MAP");
  if (!map.isEmpty()) monitor->LoadMapFile(map);
  monitor->ChooseSymbol(4);  // relay_name: 16 bytes
  monitor->QueryCheck()->setChecked(true);
}

void ScreenshotTour::PictureDocumentation() {
  const QString path = QDir(directory_).filePath("documentation.png");
  // Armed before tipm is triggered below. 4000 ms later the active modal widget is taken as the
  // selection dialog, its first device is chosen and documentationButton is clicked; an empty list
  // or a missing control stops here.
  QTimer::singleShot(4000, this, [this, path] {
    QWidget* selection = QApplication::activeModalWidget();
    if (selection == nullptr) return;
    auto* list = selection->findChild<QListWidget*>("deviceList");
    auto* button = selection->findChild<QPushButton*>("documentationButton");
    if (list == nullptr || button == nullptr || list->count() == 0) return;
    list->setCurrentRow(0);
    // Armed before the click. The modal widget found 3000 ms later must differ from the selection
    // dialog, else nothing is pictured.
    QTimer::singleShot(3000, this, [path, selection] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (dialog == nullptr || dialog == selection) return;
      if (auto* files = dialog->findChild<QListWidget*>("CheckListBox1")) {
        // Ticks rows 0, 2, 4 and so on: every other file.
        for (int row = 0; row < files->count(); row += 2) files->item(row)->setCheckState(Qt::Checked);
      }
      // Lets the ticks paint before the grab.
      QApplication::processEvents();
      dialog->grab().save(path);
      if (auto* d = qobject_cast<QDialog*>(dialog)) d->reject();
      // The selection dialog is rejected half a second later, on a timer owned by that dialog, so
      // the timer is dropped if the dialog is already gone.
      QTimer::singleShot(500, selection, [selection] {
        if (auto* d = qobject_cast<QDialog*>(selection)) d->reject();
      });
    });
    button->click();
  });
  window_.Action("tipm")->trigger();
}

void ScreenshotTour::Start() {
  RunStep(0);
}

void ScreenshotTour::RunStep(size_t index) {
  // Past the last step the chain ends. The next step is scheduled only after run() returns, so if
  // run() stays in a modal dialog's loop, the next delay starts only once that dialog is closed.
  if (index >= steps_.size()) return;
  QTimer::singleShot(steps_[index].delay_ms, this, [this, index] {
    steps_[index].run();
    RunStep(index + 1);
  });
}

void ScreenshotTour::SaveWindow(const QString& content_name, const QString& file) {
  QWidget* target = &window_;
  if (!content_name.isEmpty()) {
    auto* content = window_.findChild<QWidget*>(content_name);
    // Missing content saves no file, and the tour goes on.
    if (content == nullptr) return;
    // The content's parent is grabbed when it has one, so an MDI child shows with its frame; that
    // sub-window is made active first.
    target = content->parentWidget() != nullptr ? content->parentWidget() : content;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(target)) window_.Mdi()->setActiveSubWindow(sub);
  }
  // Pending paints land before the grab.
  QApplication::processEvents();
  target->grab().save(QDir(directory_).filePath(file));
}

void ScreenshotTour::PictureDialog(const QString& action, const QString& file, int after_ms) {
  // The action named here becomes the opener.
  PictureDialog([this, action] { window_.Action(action)->trigger(); }, file, after_ms);
}

void ScreenshotTour::PictureDialog(const std::function<void()>& open, const QString& file,
                                   int after_ms) {
  const QString path = QDir(directory_).filePath(file);
  // Armed before open(), so it still fires if open() runs the dialog modally and returns only when
  // the dialog closes. If no modal widget is active then, nothing is saved.
  QTimer::singleShot(after_ms, this, [path] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr) return;
    // A file list shows its first file chosen.
    if (auto* files = dialog->findChild<QListWidget*>("fileList")) {
      if (files->count() > 0) files->setCurrentRow(0);
      QApplication::processEvents();
    }
    dialog->grab().save(path);
    // Rejecting closes a QDialog without a choice; any other modal widget is simply closed.
    if (auto* d = qobject_cast<QDialog*>(dialog)) {
      d->reject();
    } else {
      dialog->close();
    }
  });
  open();
}

}  // namespace kestron::ui
