#include <QApplication>

#include "app/ui/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kestron for Windows"));
  QApplication::setApplicationVersion(
      QStringLiteral("%1.%2.%3")
          .arg(KESTRON_VERSION_MAJOR)
          .arg(KESTRON_VERSION_MINOR)
          .arg(KESTRON_BUILD_NUMBER));
  kestron::ui::Tmainform window;
  window.show();
  return app.exec();
}
