/*
 * Builds the controls page from the device description: for each control, a red caption and a
 * button placed by ControlRowAt, with the window sized by ControlWindowSizeFor. A click goes to
 * ClickControl with Confirm as its callback, which asks through a Tcommandw dialog. The buttons'
 * enabled state is read from the off-line flag only in Build.
 */
#include "operation/ui/controls_window.h"

#include <QLabel>
#include <QLayout>
#include <QMdiSubWindow>
#include <QPalette>
#include <QPushButton>

#include "app/ui/desktop_context.h"
#include "app/ui/oem_text.h"
#include "app/ui/screen_font.h"
#include "app/ui/window_text_apply.h"
#include "operation/control_issue.h"
#include "operation/control_layout.h"
#include "operation/ui/command_confirmation_dialog.h"

namespace kestron::ui {
namespace {

constexpr unsigned kDesignLanguage = 1;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

}  // namespace

Tcontrw::Tcontrw(DesktopContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
  setObjectName(QStringLiteral("Tcontrw"));
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setAutoFillBackground(true);
  ApplyWindowTexts(this, TextWindow::Controls, kDesignLanguage);
}

void Tcontrw::Clear() {
  // Deferred: a rebuild may come while a button's click is still running.
  for (QWidget* widget : buttons_) {
    // Detaching takes the widget off the window at once, while deleteLater lets a click handler
    // still running finish before its button is destroyed.
    widget->setParent(nullptr);
    widget->deleteLater();
  }
  for (QWidget* widget : labels_) {
    widget->setParent(nullptr);
    widget->deleteLater();
  }
  buttons_.clear();
  labels_.clear();
}

void Tcontrw::Build() {
  Clear();
  const auto& commands = ctx_.state.device.commands;
  const bool off_line = ctx_.state.desktop.off_line;
  const QFont font = ScreenFont();
  QPalette red;
  red.setColor(QPalette::WindowText, Qt::red);
  for (size_t i = 0; i < commands.Count(); ++i) {
    const ControlRow row = ControlRowAt(i);
    auto* label = new QLabel(FromOem(commands[i].caption), this);
    label->setObjectName(QStringLiteral("commandLabel"));
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setPalette(red);
    label->move(row.label_left, row.label_top);
    label->adjustSize();
    label->show();
    labels_.push_back(label);

    auto* button = new QPushButton(this);
    button->setObjectName(QStringLiteral("commandButton"));
    button->setGeometry(row.button_left, row.button_top, kButtonWidth, kButtonHeight);
    // Disabled while off-line; this state is set only here, at build time.
    button->setEnabled(!off_line);
    // The index is captured by value, so each button passes its own control's position in the
    // list.
    connect(button, &QPushButton::clicked, this, [this, i] { OnCommand(i); });
    button->show();
    buttons_.push_back(button);
  }
  // Design-language texts first, then the current language's over them, so every button gets a
  // text even where the current language has none.
  ApplyWindowTexts(this, TextWindow::Controls, kDesignLanguage);
  ApplyWindowTexts(this, TextWindow::Controls, ctx_.Language());

  // The width never changes; the height may shrink but not grow past the
  // last control.
  const ControlWindowSize size = ControlWindowSizeFor(commands);
  // Height may range from 0 up to the last row; the width is fixed.
  setMinimumHeight(0);
  setMaximumHeight(size.height);
  setFixedWidth(size.width);
  size_ = QSize(size.width, size.height);
  resize(size_);
  updateGeometry();
}

QSize Tcontrw::sizeHint() const {
  return size_;
}

void Tcontrw::showEvent(QShowEvent* event) {
  // A frame around the window takes its limits from it.
  if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()); frame && frame->layout()) {
    frame->layout()->setSizeConstraint(QLayout::SetMinAndMaxSize);
  }
  QWidget::showEvent(event);
}

void Tcontrw::OnCommand(size_t index) {
  ClickControl(ctx_.state, ctx_.ui, index,
               [this](const std::string& caption) { return Confirm(caption); });
}

bool Tcontrw::Confirm(const std::string& caption) {
  Tcommandw dialog(ctx_.Language(), this);
  dialog.SetCommandName(FromOem(caption));
  // True only when the dialog ends on Yes; closing it any other way counts as No.
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace kestron::ui
