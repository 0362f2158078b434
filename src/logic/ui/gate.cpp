/*
 * Each setter checks its range, stores the value and repaints. Changes to type, inputs or states
 * also recompute the output, and changes to grid, inputs or heights also refit the height. PaintAt
 * does all the drawing, and paintEvent calls it at the widget's own corner, so the screen and a
 * printout show the same picture. Mouse presses, releases and moves are passed on as signals, and
 * Clicked follows a left-button release inside the widget after a press on it.
 */
#include "logic/ui/gate.h"

#include <QFont>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <numeric>

namespace kestron::ui {
namespace {

constexpr int kMinGrid = 10;
constexpr int kMaxGrid = 40;
constexpr int kInitialWidth = 40;
constexpr int kBodyMargin = 8;
constexpr int kInputStub = 6;
constexpr int kCircleRadius = 4;

// The plain and inverted forms share a symbol; the exclusive types fall through to "?".
const char* Symbol(TKapu type) {
  switch (type) {
    case TKapu::gtAnd:
    case TKapu::gtNand:
      return "&";
    case TKapu::gtOr:
    case TKapu::gtNor:
      return "1";
    case TKapu::gtXor:
    case TKapu::gtXnor:
      break;
  }
  return "?";
}

bool Inverting(TKapu type) {
  return type == TKapu::gtNand || type == TKapu::gtNor || type == TKapu::gtXnor;
}

}  // namespace

TGate::TGate(QWidget* parent, QPoint position) : QWidget(parent) {
  heights_.fill(1);
  back_color_ = palette().color(QPalette::Button);
  // Integer division snaps down to the grid: with the default grid 20, a position of (57, 33) puts
  // the gate at (40, 20).
  move(position.x() / grid_ * grid_, position.y() / grid_ * grid_);
  resize(kInitialWidth, 2 * grid_);
  setAttribute(Qt::WA_AlwaysShowToolTips);
  Recompute();
  Resize();
}

void TGate::SetGrid(int grid) {
  // A pitch out of range is dropped silently; only the height is refitted, and the position is not
  // snapped again to the new grid.
  if (grid < kMinGrid || grid > kMaxGrid) return;
  grid_ = static_cast<uint8_t>(grid);
  Resize();
  update();
}

void TGate::SetInputs(int inputs) {
  if (inputs < 0 || inputs > kMaxGateInputs) return;
  inputs_ = static_cast<uint8_t>(inputs);
  Recompute();
  Resize();
  update();
}

void TGate::SetGateType(TKapu type) {
  type_ = type;
  Recompute();
  update();
}

void TGate::SetColor(const QColor& color) {
  color_ = color;
  update();
}

void TGate::SetBackColor(const QColor& color) {
  back_color_ = color;
  update();
}

void TGate::SetMonochrome(bool on) {
  monochrome_ = on;
  update();
}

uint8_t TGate::InputHeight(int input) const {
  if (input < 1 || input > kMaxGateInputs) return 0;
  return heights_[static_cast<size_t>(input - 1)];
}

void TGate::SetInputHeight(int input, int height) {
  if (input < 1 || input > kMaxGateInputs || height < 1 || height > kMaxGateInputs) return;
  heights_[static_cast<size_t>(input - 1)] = static_cast<uint8_t>(height);
  Resize();
  update();
}

bool TGate::InputState(int index) const {
  if (index < 0 || index > kMaxGateInputs) return false;
  return states_[static_cast<size_t>(index)];
}

void TGate::SetInputState(int index, bool state) {
  if (index < 0 || index > kMaxGateInputs) return;
  states_[static_cast<size_t>(index)] = state;
  Recompute();
  update();
}

void TGate::Recompute() {
  // When GateOutput gives no value, the previous output stays and keeps being drawn.
  if (const auto out = GateOutput(type_, inputs_, states_)) out_value_ = *out;
}

QSize TGate::PaintedSize() const {
  // Only the heights of the inputs in use count: three inputs with heights 1, 2 and 1 give 4 rows,
  // so at grid 20 the painting is 160 high; a width of 47 paints as 40.
  const int rows =
      inputs_ == 0 ? 1 : std::accumulate(heights_.begin(), heights_.begin() + inputs_, 0);
  return {width() / grid_ * grid_, 2 * grid_ * rows};
}

void TGate::Resize() {
  const QSize size = PaintedSize();
  resize(width(), size.height());
}

QColor TGate::WireColor(bool high) const {
  if (monochrome_) return color_;
  return high ? QColor(Qt::red) : QColor(Qt::green);
}

void TGate::PaintAt(QPainter& painter, QPoint origin) const {
  const QSize size = PaintedSize();
  const int w = size.width();
  const int h = size.height();
  const int g = grid_;
  painter.save();
  painter.translate(origin);
  painter.fillRect(0, 0, w, h, back_color_);
  const auto pen = [&](const QColor& c) { painter.setPen(QPen(c, 2)); };
  painter.setBrush(Qt::NoBrush);
  // Without inputs only a single wire is drawn one grid row down, coloured by state 0, with no
  // body, symbol or output.
  if (inputs_ == 0) {
    pen(WireColor(states_[0]));
    painter.drawLine(0, g, w, g);
    painter.restore();
    return;
  }
  pen(color_);
  painter.drawRect(
      QRect(QPoint(kBodyMargin, kBodyMargin), QPoint(w - kBodyMargin, h - kBodyMargin)));
  QFont font(QStringLiteral("MS Sans Serif"), 11, QFont::Bold);
  font.setStyleHint(QFont::SansSerif);
  painter.setFont(font);
  // The symbol's top left at (W/2 - 6, H/2 - 10).
  painter.drawText(QRect(w / 2 - 6, h / 2 - 10, 20, 24), Qt::AlignLeft | Qt::AlignTop,
                   QString::fromLatin1(Symbol(type_)));
  int y = g;
  // The first input wire is one grid row down, and each next one is 2 x grid x the previous
  // input's height lower: at grid 20 with heights 1 and 2 the wires sit at 20, 60 and 140.
  for (int i = 1; i <= inputs_; ++i) {
    pen(WireColor(states_[static_cast<size_t>(i)]));
    painter.drawLine(0, y, kInputStub, y);
    y += 2 * g * heights_[static_cast<size_t>(i - 1)];
  }
  pen(WireColor(out_value_));
  // The output sits one grid row down, level with the first input; inverting types add a circle
  // there.
  painter.drawLine(w - kBodyMargin, g, w, g);
  if (Inverting(type_)) {
    painter.drawEllipse(
        QRect(QPoint(w - kBodyMargin, g - kCircleRadius), QPoint(w, g + kCircleRadius)));
  }
  painter.restore();
}

void TGate::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintAt(painter, {0, 0});
}

void TGate::mousePressEvent(QMouseEvent* event) {
  pressed_ = true;
  emit MouseDown(event->button(), event->position().toPoint());
}

void TGate::mouseReleaseEvent(QMouseEvent* event) {
  // A release counts as a click only when the press was on this widget and the pointer is still
  // inside it.
  const bool click = pressed_ && rect().contains(event->position().toPoint());
  pressed_ = false;
  emit MouseUp(event->button(), event->position().toPoint());
  if (click && event->button() == Qt::LeftButton) emit Clicked();
}

void TGate::mouseMoveEvent(QMouseEvent* event) {
  emit MouseMoved(event->position().toPoint());
}

}  // namespace kestron::ui
