#include <QApplication>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include "app/settings_file.h"
#include "app/ui/main_window.h"
#include "app/ui/program.h"
#include "app/ui/splash.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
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
  // $KESTRON_SCREENSHOT=file.png saves a picture of the main window after
  // $KESTRON_SCREENSHOT_AFTER_MS (default 8000) and closes the program: the
  // demo and the documentation take their pictures this way.
  const QString shot = qEnvironmentVariable("KESTRON_SCREENSHOT");
  if (!shot.isEmpty()) {
    bool ok = false;
    int after = qEnvironmentVariableIntValue("KESTRON_SCREENSHOT_AFTER_MS", &ok);
    if (!ok) after = 8000;
    QTimer::singleShot(after, &window, [&window, shot] {
      window.grab().save(shot);
      window.close();
    });
  }
  return app.exec();
}
