#pragma once
// The start-up window: "Starting Kestron for Windows.....", a progress bar
// that steps as the program's windows are created, and the version label.

#include <QWidget>

class QProgressBar;

namespace kestron::ui {

class Tlogo : public QWidget {
  Q_OBJECT

 public:
  Tlogo(int major, int minor, int build, int steps);
  void Step();
  // "v2.1  build:5353".
  static QString VersionText(int major, int minor, int build);

 private:
  QProgressBar* progress_;
};

}  // namespace kestron::ui
