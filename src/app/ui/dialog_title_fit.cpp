/*
 * Widens dialogs so their titles fit, acting as an event filter on shows and title changes.
 * TitleWidth measures the title in the bold title-bar font and adds kTitleBarRoom. eventFilter
 * raises the minimum and current width to that need, within the dialog's maximum width.
 */
#include "app/ui/dialog_title_fit.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QMessageBox>
#include <algorithm>

namespace kestron::ui {

namespace {
// The window icon, the minimise, maximise and close buttons and the margins.
constexpr int kTitleBarRoom = 130;
}  // namespace

int DialogTitleFit::TitleWidth(const QString& title) {
  QFont font = QApplication::font("QMdiSubWindowTitleBar");
  font.setBold(true);
  return QFontMetrics(font).horizontalAdvance(title) + kTitleBarRoom;
}

bool DialogTitleFit::eventFilter(QObject* watched, QEvent* event) {
  const bool shown = event->type() == QEvent::Show;
  if (shown || event->type() == QEvent::WindowTitleChange) {
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (dialog != nullptr && dialog->isWindow() && qobject_cast<QMessageBox*>(dialog) == nullptr &&
        (shown || dialog->isVisible())) {
      const int needed = TitleWidth(dialog->windowTitle());
      // A dialog whose maximum width is below the need keeps its minimum, and is resized only up
      // to its maximum.
      if (dialog->minimumWidth() < needed && dialog->maximumWidth() >= needed) {
        dialog->setMinimumWidth(needed);
      }
      if (dialog->width() < needed)
        dialog->resize(std::min(needed, dialog->maximumWidth()), dialog->height());
    }
  }
  // The event is always passed on; the filter never swallows it.
  return QObject::eventFilter(watched, event);
}

}  // namespace kestron::ui
