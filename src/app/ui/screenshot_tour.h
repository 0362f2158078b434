#pragma once
// A guided run through the program's windows that saves a picture of each:
// the main window with its children, the event windows after a reading,
// and the dialogs (closed again without a choice). The README's pictures
// are taken this way ($KESTRON_TOUR_DIR).

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

namespace kestron::ui {

class Tmainform;

class ScreenshotTour : public QObject {
  Q_OBJECT

 public:
  ScreenshotTour(Tmainform& window, QString directory);
  // Starts the tour; the program closes when it is done.
  void Start();

 private:
  struct Step {
    int delay_ms;
    std::function<void()> run;
  };
  void RunStep(size_t index);
  void SaveWindow(const QString& content_name, const QString& file);
  // Opens a modal dialog through an action; the dialog is pictured and
  // closed without a choice once it had time to fill.
  void PictureDialog(const QString& action, const QString& file, int after_ms = 1500);
  void PictureDialog(const std::function<void()>& open, const QString& file, int after_ms);
  // The protocol monitor's debugger watching a symbol of the link map.
  void MonitorDebugger();
  // The device selection dialog's documentation dialog, listing the files.
  void PictureDocumentation();

  Tmainform& window_;
  QString directory_;
  std::vector<Step> steps_;
};

}  // namespace kestron::ui
