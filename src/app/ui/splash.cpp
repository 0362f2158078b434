/*
 * A frameless splash window with a bold title, a progress bar ranging from 0 to steps, and a
 * right-aligned version label; each Step call moves the bar one further.
 */
#include "app/ui/splash.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace kestron::ui {

Tlogo::Tlogo(int major, int minor, int build, int steps)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint),
      progress_(new QProgressBar(this)) {
  setObjectName(QStringLiteral("Tlogo"));
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(QStringLiteral("Starting Kestron for Windows....."), this);
  title->setObjectName(QStringLiteral("Label1"));
  QFont font = title->font();
  // Four points larger than the label's default font, and bold.
  font.setPointSize(font.pointSize() + 4);
  font.setBold(true);
  title->setFont(font);
  layout->addWidget(title);
  progress_->setObjectName(QStringLiteral("ProgressBar1"));
  progress_->setRange(0, steps);
  progress_->setValue(0);
  progress_->setTextVisible(false);
  layout->addWidget(progress_);
  auto* version = new QLabel(VersionText(major, minor, build), this);
  version->setObjectName(QStringLiteral("verzio"));
  version->setAlignment(Qt::AlignRight);
  layout->addWidget(version);
  resize(420, 140);
}

void Tlogo::Step() {
  // QProgressBar ignores a value past its maximum, so extra Steps leave the bar full.
  progress_->setValue(progress_->value() + 1);
}

QString Tlogo::VersionText(int major, int minor, int build) {
  // (3, 0, 12) gives "v3.0  build:12", with two spaces before "build".
  return QStringLiteral("v%1.%2  build:%3").arg(major).arg(minor).arg(build);
}

}  // namespace kestron::ui
