// kestronview: the waveform viewer that is the recorder's evaluation program.
// usage: kestronview [FILE.zav | FILE.cfg | FILE.cff] [--screenshot PNG]
//        [--range FROM,TO] [--cursors C1,C2]

#include <QApplication>
#include <QStringList>

#include "kestronview/viewer_window.h"
#include "kestronview/waveform_view.h"

namespace {

// Parses "A,B" into two doubles and is true only for exactly two parts that both convert. Example:
// "-10,50" gives -10 and 50, while "5" or "1,2,3" is false and leaves a and b untouched.
bool Pair(const QString& text, double& a, double& b) {
  const auto parts = text.split(QLatin1Char(','));
  bool ok1 = false, ok2 = false;
  if (parts.size() == 2) {
    a = parts[0].toDouble(&ok1);
    b = parts[1].toDouble(&ok2);
  }
  return ok1 && ok2;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("kestronview"));
  const QStringList args = QApplication::arguments().mid(1);
  QString file, screenshot;
  // range and cursors are read only when the matching flag is true, because Pair may leave them
  // unset.
  double range[2], cursors[2];
  bool has_range = false, has_cursors = false;
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--screenshot") && i + 1 < args.size()) {
      screenshot = args[++i];
    } else if (args[i] == QLatin1String("--range") && i + 1 < args.size()) {
      has_range = Pair(args[++i], range[0], range[1]);
    } else if (args[i] == QLatin1String("--cursors") && i + 1 < args.size()) {
      has_cursors = Pair(args[++i], cursors[0], cursors[1]);
    } else {
      // Any other argument becomes the file, including a flag given without its value; the last
      // one wins.
      file = args[i];
    }
  }
  kestron::view::ViewerWindow window;
  // A screenshot run opens quietly, so a bad file exits with 1 and shows no message box.
  if (!file.isEmpty() && !window.Open(file, !screenshot.isEmpty())) return 1;
  if (has_range) window.View()->SetRange(range[0], range[1]);
  if (has_cursors) {
    window.View()->SetCursor(0, cursors[0]);
    window.View()->SetCursor(1, cursors[1]);
  }
  if (!screenshot.isEmpty()) {
    window.resize(1100, 760);
    window.show();
    // Handles pending events so the window is laid out and painted before grab copies it.
    QApplication::processEvents();
    return window.grab().save(screenshot) ? 0 : 1;
  }
  window.showMaximized();
  return QApplication::exec();
}
