#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <cstdio>

#include "app/settings_file.h"
#include "app/ui/dialog_title_fit.h"
#include "app/ui/main_window.h"
#include "app/ui/program.h"
#include "app/ui/screenshot_tour.h"
#include "app/ui/splash.h"

namespace {

// Resident memory of this process in kB, from /proc (0 where there is none).
long ResidentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toLong();
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer since_start;
  since_start.start();
  QApplication app(argc, argv);
  kestron::ui::DialogTitleFit title_fit;
  app.installEventFilter(&title_fit);
  QApplication::setApplicationName(QStringLiteral("Kestron for Windows"));
  QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                          .arg(KESTRON_VERSION_MAJOR)
                                          .arg(KESTRON_VERSION_MINOR)
                                          .arg(KESTRON_BUILD_NUMBER));
  // The splash steps once per window the program creates before it starts.
  constexpr int kSteps = 3;
  kestron::ui::Tlogo splash(KESTRON_VERSION_MAJOR, KESTRON_VERSION_MINOR, KESTRON_BUILD_NUMBER,
                            kSteps);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    splash.move(screen->availableGeometry().center() - splash.rect().center());
  }
  splash.show();
  QApplication::processEvents();
  const auto pause = [&splash] {
    splash.Step();
    QApplication::processEvents();
    QThread::msleep(100);
  };

  kestron::ui::Program program(kestron::DefaultSettingsPath(), kestron::DefaultDeviceLibrary());
  pause();
  kestron::ui::Tmainform window(program);
  pause();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  if (!window.Start(args)) return 1;
  pause();
  splash.hide();
  window.show();
  // $KESTRON_STARTUP_REPORT=1 prints when the main window is usable and the
  // memory the program holds then (the start-up benchmark reads it).
  const bool report = qEnvironmentVariableIsSet("KESTRON_STARTUP_REPORT");
  if (report) {
    QTimer::singleShot(0, &window, [&since_start] {
      fprintf(stderr, "kestronw: usable after %lld ms, resident %ld kB\n",
              static_cast<long long>(since_start.elapsed()), ResidentKb());
    });
  }
  // $KESTRON_SCREENSHOT=file.png saves a picture of the main window after
  // $KESTRON_SCREENSHOT_AFTER_MS (default 8000) and closes the program: the
  // demo and the documentation take their pictures this way.
  const QString shot = qEnvironmentVariable("KESTRON_SCREENSHOT");
  if (!shot.isEmpty()) {
    bool ok = false;
    int after = qEnvironmentVariableIntValue("KESTRON_SCREENSHOT_AFTER_MS", &ok);
    if (!ok) after = 8000;
    QTimer::singleShot(after, &window, [&window, shot, report] {
      if (report) fprintf(stderr, "kestronw: resident %ld kB before closing\n", ResidentKb());
      window.grab().save(shot);
      window.close();
    });
  }
  // $KESTRON_TOUR_DIR: pictures of every window go there, then the program ends.
  const QString tour_dir = qEnvironmentVariable("KESTRON_TOUR_DIR");
  if (!tour_dir.isEmpty()) (new kestron::ui::ScreenshotTour(window, tour_dir))->Start();
  return app.exec();
}
