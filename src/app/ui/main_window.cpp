#include "app/ui/main_window.h"

#include <QMdiArea>

namespace kestron::ui {

Tmainform::Tmainform(QWidget* parent) : QMainWindow(parent), mdi_(new QMdiArea(this)) {
  setWindowTitle(QStringLiteral("Kestron for Windows"));
  setCentralWidget(mdi_);
  resize(1024, 700);
}

}  // namespace kestron::ui
