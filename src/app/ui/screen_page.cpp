/*
 * Lays out labels on a canvas widget inside the scroll area. AddText and AddField create labels as
 * direct children of the canvas, and each call passes through GrowFor, which widens and lengthens
 * the canvas to cover every label plus the room ExtendRange added. Fields get this page as their
 * event filter, so their clicks come out as the LabelClicked and LabelDoubleClicked signals. Clear
 * deletes the labels and resets the extents that the growth works from.
 */
#include "app/ui/screen_page.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>

#include "app/ui/grid_label.h"
#include "app/ui/screen_font.h"

namespace kestron::ui {

namespace {
constexpr int kPageStep = 80;
constexpr int kFieldIndent = 2;
}  // namespace

ScreenPage::ScreenPage(QColor background, QWidget* parent)
    : QScrollArea(parent), background_(background), canvas_(new QWidget) {
  canvas_->setAutoFillBackground(true);
  QPalette palette = canvas_->palette();
  palette.setColor(QPalette::Window, background_);
  canvas_->setPalette(palette);
  // The scroll area does not resize the canvas, so its size comes only from GrowFor, ExtendRange
  // and Clear; 1 x 1 is the empty size.
  canvas_->resize(1, 1);
  setWidget(canvas_);
  setWidgetResizable(false);
  setFocusPolicy(Qt::StrongFocus);
  // The viewport gets the same colour, so space outside a small canvas shows the page colour too.
  viewport()->setAutoFillBackground(true);
  viewport()->setPalette(palette);
}

QLabel* ScreenPage::AddText(int x, int y, const QString& text, QColor colour) {
  auto* label = new GridLabel(text, canvas_);
  label->setFont(ScreenFont());
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  // Sized before GrowFor reads its width and height.
  label->adjustSize();
  label->move(x, y);
  label->show();
  GrowFor(label);
  return label;
}

QLabel* ScreenPage::AddField(int column, int row, QColor colour, int height) {
  auto* label = new GridLabel(canvas_);
  // The label starts 2 pixels left of its column; the characters stand in it.
  label->setIndent(kFieldIndent);
  label->setFont(ScreenFont());
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  palette.setColor(QPalette::Window, background_);
  label->setPalette(palette);
  label->setAutoFillBackground(true);
  label->setFixedHeight(height);
  // Column 10, row 3 puts the label at (78, 36).
  label->move(column * kCellWidth - kFieldIndent, row * kCellHeight);
  label->installEventFilter(this);
  label->show();
  GrowFor(label);
  return label;
}

void ScreenPage::GrowFor(const QLabel* label) {
  content_bottom_ = std::max(content_bottom_, label->y() + label->height());
  // A label counts as at least 8 cells (64 pixels) wide. A field at x 78 of width 30 makes the
  // right edge 142 and the canvas 150 wide, one cell of margin.
  content_right_ = std::max(content_right_, label->x() + std::max(label->width(), 8 * kCellWidth));
  canvas_->resize(content_right_ + kCellWidth, content_bottom_ + extra_);
}

void ScreenPage::ExtendRange(int pixels) {
  extra_ += pixels;
  canvas_->resize(content_right_ + kCellWidth, content_bottom_ + extra_);
}

void ScreenPage::Clear() {
  // Every label either add method makes is a direct child of the canvas.
  for (QLabel* label : canvas_->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) delete label;
  extra_ = 0;
  content_bottom_ = 0;
  content_right_ = 0;
  canvas_->resize(1, 1);
}

void ScreenPage::PageUp() {
  QScrollBar* bar = verticalScrollBar();
  bar->setValue(std::max(0, bar->value() - kPageStep));
}

void ScreenPage::PageDown() {
  QScrollBar* bar = verticalScrollBar();
  const int target = bar->value() + kPageStep;
  // With a maximum of 500, position 350 aims at 430, which is past 420, so it jumps to 500;
  // position 300 goes to 380.
  bar->setValue(target > bar->maximum() - kPageStep ? bar->maximum() : target);
}

void ScreenPage::ScrollToLabel(QLabel* label) {
  // Margins of one cell on each axis.
  ensureWidgetVisible(label, 8, 12);
}

void ScreenPage::SetLabelBackground(QLabel* label, QColor colour) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, colour);
  label->setPalette(palette);
}

bool ScreenPage::eventFilter(QObject* watched, QEvent* event) {
  if (auto* label = qobject_cast<QLabel*>(watched)) {
    if (event->type() == QEvent::MouseButtonPress) {
      emit LabelClicked(label);
      // Returning true keeps the press from reaching the label itself; other events go on to the
      // base class.
      return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
      emit LabelDoubleClicked(label);
      return true;
    }
  }
  return QScrollArea::eventFilter(watched, event);
}

}  // namespace kestron::ui
