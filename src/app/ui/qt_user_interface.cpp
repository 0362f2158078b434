/*
 * Implements the core's UserInterface with Qt: message boxes, text and password prompts, the busy
 * cursor, event pumping, timed pauses, and window refreshes passed to the refresh hub. Titles,
 * labels and message texts are read as UTF-8. Prompt presets and answers go through the OEM
 * conversion. Wait keeps pause_depth_ raised for its whole duration, nested calls included.
 */
#include "app/ui/qt_user_interface.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QMessageBox>
#include <QThread>

#include "app/ui/oem_text.h"
#include "app/ui/password_prompt.h"

namespace kestron::ui {
namespace {

// A value outside the switch gets no icon.
QMessageBox::Icon IconOf(MsgKind kind) {
  switch (kind) {
    case MsgKind::Error:
      return QMessageBox::Critical;
    case MsgKind::Warning:
      return QMessageBox::Warning;
    case MsgKind::Information:
      return QMessageBox::Information;
    case MsgKind::Confirmation:
      return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

// A value outside the switch falls back to Ok.
QMessageBox::StandardButton ButtonOf(MsgAnswer answer) {
  switch (answer) {
    case MsgAnswer::Ok:
      return QMessageBox::Ok;
    case MsgAnswer::Cancel:
      return QMessageBox::Cancel;
    case MsgAnswer::Yes:
      return QMessageBox::Yes;
    case MsgAnswer::No:
      return QMessageBox::No;
  }
  return QMessageBox::Ok;
}

}  // namespace

MsgAnswer QtUserInterface::Message(std::string_view text, MsgKind kind, MsgButtons buttons,
                                   std::optional<MsgAnswer> default_answer) {
  QMessageBox box(IconOf(kind), QApplication::applicationName(), FromUtf8(text),
                  QMessageBox::NoButton, parent_);
  switch (buttons) {
    case MsgButtons::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case MsgButtons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
    case MsgButtons::OkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      break;
    case MsgButtons::YesCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::Cancel);
      break;
  }
  if (default_answer) box.setDefaultButton(ButtonOf(*default_answer));
  // The hourglass must not hide the arrow over a question.
  const bool was_busy = busy_;
  // The busy cursor is dropped only for the box and restored afterwards, and only when it was on,
  // so a caller's busy state survives the question.
  if (was_busy) SetBusy(false);
  const int pressed = box.exec();
  if (was_busy) SetBusy(true);
  switch (pressed) {
    case QMessageBox::Yes:
      return MsgAnswer::Yes;
    case QMessageBox::No:
      return MsgAnswer::No;
    case QMessageBox::Cancel:
      return MsgAnswer::Cancel;
    default:
      break;
  }
  // Closing a Yes/No box with Escape counts as No, an OK/Cancel or
  // Yes/Cancel one as Cancel.
  if (buttons == MsgButtons::YesNo && pressed != QMessageBox::Yes) return MsgAnswer::No;
  if (buttons == MsgButtons::OkCancel && pressed != QMessageBox::Ok) return MsgAnswer::Cancel;
  // A Yes/Cancel box reaches this point only when Yes was not pressed, since Yes already returned
  // above.
  if (buttons == MsgButtons::YesCancel) return MsgAnswer::Cancel;
  // Reached for an OK-only box, or when OK was pressed in an OK/Cancel box.
  return MsgAnswer::Ok;
}

std::optional<std::string> QtUserInterface::PromptText(std::string_view title,
                                                       std::string_view label,
                                                       std::string_view preset) {
  bool ok = false;
  const QString answer = QInputDialog::getText(parent_, FromUtf8(title), FromUtf8(label),
                                               QLineEdit::Normal, FromOem(preset), &ok);
  // A cancelled dialog gives nullopt, while an accepted empty edit gives an empty string.
  if (!ok) return std::nullopt;
  return ToOem(answer);
}

std::optional<std::string> QtUserInterface::PromptPassword(std::string_view title,
                                                           std::string_view label,
                                                           std::string_view preset) {
  Tpasswf dialog(FromUtf8(title), FromUtf8(label), FromOem(preset), parent_);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return ToOem(dialog.Text());
}

void QtUserInterface::SetBusy(bool busy) {
  // Only a change of state touches the cursor, so each setOverrideCursor made here is matched by
  // one restoreOverrideCursor.
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void QtUserInterface::ProcessMessages() {
  QCoreApplication::processEvents();
}

void QtUserInterface::Wait(int milliseconds) {
  ++pause_depth_;
  QElapsedTimer timer;
  timer.start();
  // Each round processes events for at most 5 ms, then sleeps at most 5 ms or whatever is left. A
  // 12 ms wait sleeps 5, 5 and then about 2 ms. A zero or negative time returns at once.
  while (timer.elapsed() < milliseconds) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const qint64 left = milliseconds - timer.elapsed();
    if (left > 0) QThread::msleep(static_cast<unsigned long>(std::min<qint64>(left, 5)));
  }
  --pause_depth_;
}

void QtUserInterface::Refresh(WindowId window) {
  hub_.Refresh(window);
}

}  // namespace kestron::ui
