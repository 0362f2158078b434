/*
 * Draws the loaded traces on a shared time axis in milliseconds and lets the user move the view
 * and two cursors. SetWaveforms records each trace's scale and visibility. paintEvent stacks the
 * visible analog traces in equal rows, with digital traces in fixed-height rows. TimeAt and XAt
 * map between pixels and time over from_ to to_, with the first kNameWidth pixels reserved for
 * names. Wheel, keys and left-drag change the range through SetRange, and clicks set the cursors,
 * each move raising CursorsChanged.
 */
#include "kestronview/waveform_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace kestron::view {
namespace {

// Pixels at the left reserved for channel names; the time axis starts here.
constexpr int kNameWidth = 120;
// Height of the time-axis strip at the bottom.
constexpr int kAxisHeight = 26;
constexpr int kDigitalRow = 18;
// Analog rows share the remaining height but never get less than this, so many traces can run past
// the bottom edge.
constexpr int kMinAnalogRow = 40;

// A round step for about `count` ticks over `span`.
double TickStep(double span, int count) {
  // Example: a span of 230 ms and 5 ticks gives raw 46 and power 10; the first multiple not below
  // 46 is 5 × 10 = 50.
  const double raw = span / std::max(count, 1);
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    if (raw <= m * power) return m * power;
  }
  return 10 * power;
}

// Analog traces take these colours in turn, wrapping after six.
const QColor kTraceColours[] = {QColor(200, 30, 30),  QColor(30, 140, 30), QColor(30, 60, 200),
                                QColor(180, 120, 0),  QColor(140, 0, 160), QColor(0, 140, 160)};

}  // namespace

WaveformView::WaveformView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("waveformView"));
  setMinimumSize(500, 300);
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
}

void WaveformView::SetWaveforms(const WaveformSet* set) {
  set_ = set;
  // Every trace starts visible for a new set.
  visible_.assign(set ? set->traces.size() : 0, true);
  scale_.clear();
  for (size_t i = 0; set && i < set->traces.size(); ++i) {
    double largest = 0;
    // Each trace is scaled to its largest absolute value so it fills its row; an all-zero trace
    // uses 1 to avoid dividing by zero. Example: values from -3 to 2 give scale 3.
    for (double v : set->traces[i].value) largest = std::max(largest, std::fabs(v));
    scale_.push_back(largest > 0 ? largest : 1);
  }
  ZoomToFit();
}

void WaveformView::SetVisible(size_t trace, bool visible) {
  if (trace < visible_.size()) visible_[trace] = visible;
  update();
}

bool WaveformView::IsTraceVisible(size_t trace) const {
  return trace < visible_.size() && visible_[trace];
}

void WaveformView::ZoomToFit() {
  // Takes the earliest first time and the latest last time over all traces, using front and back,
  // so it relies on each trace's times being ascending.
  double lo = 0, hi = 0;
  bool any = false;
  for (size_t i = 0; set_ && i < set_->traces.size(); ++i) {
    const auto& t = set_->traces[i].time_ms;
    if (t.empty()) continue;
    lo = any ? std::min(lo, t.front()) : t.front();
    hi = any ? std::max(hi, t.back()) : t.back();
    any = true;
  }
  // With no samples, or everything at one instant, the range falls back to -100 to 100 ms.
  if (!any || hi <= lo) {
    lo = -100;
    hi = 100;
  }
  SetRange(lo, hi);
}

void WaveformView::SetRange(double from_ms, double to_ms) {
  // Keeps the span at least 0.01 ms, so XAt and TimeAt never divide by a zero or negative span.
  if (to_ms - from_ms < 0.01) to_ms = from_ms + 0.01;
  from_ = from_ms;
  to_ = to_ms;
  update();
}

void WaveformView::SetCursor(int which, double time_ms) {
  // Any value of which other than 0 moves the second cursor.
  cursor_[which == 0 ? 0 : 1] = time_ms;
  update();
  emit CursorsChanged();
}

double WaveformView::TimeAt(double x) const {
  // The inverse of XAt. Example: widget width 620 over 0 to 100 ms puts x = 370 at (370 - 120) /
  // 500 × 100 = 50 ms.
  const double width = std::max(1, this->width() - kNameWidth);
  return from_ + (x - kNameWidth) / width * (to_ - from_);
}

double WaveformView::XAt(double time_ms) const {
  const double width = std::max(1, this->width() - kNameWidth);
  return kNameWidth + (time_ms - from_) / (to_ - from_) * width;
}

void WaveformView::ZoomAround(double time_ms, double factor) {
  // Keeps time_ms at the same pixel while scaling the span: factor 0.5 around 50 over 0 to 100
  // gives 25 to 75.
  SetRange(time_ms - (time_ms - from_) * factor, time_ms + (to_ - time_ms) * factor);
}

void WaveformView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, false);
  const int plot_bottom = height() - kAxisHeight;
  if (!set_) return;
  // Counts the visible traces of each kind; hidden traces take no height.
  size_t analog = 0, digital = 0;
  for (size_t i = 0; i < set_->traces.size(); ++i) {
    if (!visible_[i]) continue;
    (set_->traces[i].analog ? analog : digital)++;
  }
  const int digital_height = static_cast<int>(digital) * kDigitalRow;
  // Example: a plot 400 px high with two digital rows (36 px) and three analog traces gives
  // max(40, 364 / 3) = 121 px per analog row.
  const int analog_row =
      analog ? std::max(kMinAnalogRow, (plot_bottom - digital_height) / static_cast<int>(analog))
             : 0;

  // Time grid and axis.
  const double step = TickStep(to_ - from_, std::max(2, (width() - kNameWidth) / 90));
  p.setPen(QColor(225, 225, 225));
  QFont small = font();
  small.setPointSizeF(std::max(7.0, small.pointSizeF() - 1));
  p.setFont(small);
  // Grid lines start at the first multiple of step at or after from_; each gets a light line, a
  // tick and its time label.
  for (double t = std::ceil(from_ / step) * step; t <= to_; t += step) {
    const int x = static_cast<int>(XAt(t));
    p.setPen(QColor(225, 225, 225));
    p.drawLine(x, 0, x, plot_bottom);
    p.setPen(Qt::black);
    p.drawLine(x, plot_bottom, x, plot_bottom + 4);
    p.drawText(QRect(x - 45, plot_bottom + 5, 90, kAxisHeight - 5), Qt::AlignHCenter,
               QString::number(t, 'g', 6));
  }
  p.drawText(QRect(0, plot_bottom + 5, kNameWidth - 4, kAxisHeight - 5), Qt::AlignRight,
             QStringLiteral("ms"));
  p.drawLine(kNameWidth, plot_bottom, width(), plot_bottom);

  int y = 0;
  size_t colour = 0;
  for (size_t i = 0; i < set_->traces.size(); ++i) {
    if (!visible_[i]) continue;
    const Trace& trace = set_->traces[i];
    // Digital traces always take kDigitalRow; analog ones share analog_row.
    const int row = trace.analog ? analog_row : kDigitalRow;
    const QColor c = trace.analog ? kTraceColours[colour++ % 6] : QColor(40, 40, 40);
    p.setPen(QColor(200, 200, 200));
    p.drawLine(0, y + row, width(), y + row);
    p.setPen(c);
    p.drawText(QRect(4, y, kNameWidth - 8, std::min(row, 18)), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromLatin1(trace.name.c_str()) +
                   (trace.unit.empty() ? QString() : QStringLiteral(" [%1]").arg(QString::fromLatin1(trace.unit.c_str()))));
    const double mid = y + row / 2.0;
    const double half = row / 2.0 - 3;
    const double full = scale_[i];
    // Clips drawing to this trace's row to the right of the names, so values beyond the scale or
    // the time range do not spill into other rows.
    p.setClipRect(kNameWidth, y, width() - kNameWidth, row);
    QPainterPath path;
    bool started = false;
    double last_y = 0;
    for (size_t k = 0; k < trace.time_ms.size(); ++k) {
      const double t = trace.time_ms[k];
      // Only the visible part, with one point either side.
      if (t < from_ && k + 1 < trace.time_ms.size() && trace.time_ms[k + 1] < from_) continue;
      const double x = XAt(t);
      // Analog values sit around the row's middle, full scale reaching 3 px from the row's edges;
      // a digital trace is high for any nonzero value and low for zero.
      const double py = trace.analog ? mid - trace.value[k] / full * half
                                     : (trace.value[k] != 0 ? y + 3 : y + row - 3);
      if (!started) {
        path.moveTo(x, py);
        started = true;
      } else {
        if (!trace.analog) path.lineTo(x, last_y);  // a step
        path.lineTo(x, py);
      }
      last_y = py;
      // Stops after the first point past to_, so the line reaches the right edge and the clip
      // trims it.
      if (t > to_) break;
    }
    // Extends a digital trace's last level to the right end of the range.
    if (!trace.analog && started) path.lineTo(XAt(to_), last_y);
    p.setPen(QPen(c, trace.analog ? 1.2 : 1.5));
    p.drawPath(path);
    // Clipping is switched off so the next row's name and separator line are not clipped away.
    p.setClipping(false);
    y += row;
  }

  // The trigger and the two cursors.
  p.setPen(QPen(QColor(220, 0, 0), 1, Qt::DashLine));
  // The dashed red line marks time 0.
  p.drawLine(static_cast<int>(XAt(0)), 0, static_cast<int>(XAt(0)), plot_bottom);
  const QColor cursor_colours[2] = {QColor(0, 90, 255), QColor(0, 160, 60)};
  for (int k = 0; k < 2; ++k) {
    p.setPen(QPen(cursor_colours[k], 1.5));
    const int x = static_cast<int>(XAt(cursor_[k]));
    // A cursor left of the plot area is not drawn over the names.
    if (x >= kNameWidth) p.drawLine(x, 0, x, plot_bottom);
  }
}

void WaveformView::wheelEvent(QWheelEvent* event) {
  // Wheel forward zooms in to 0.8 of the span and wheel back out by 1.25, around the time under
  // the pointer; since 0.8 × 1.25 = 1, one notch each way restores the span.
  const double factor = event->angleDelta().y() > 0 ? 0.8 : 1.25;
  ZoomAround(TimeAt(event->position().x()), factor);
  event->accept();
}

void WaveformView::mousePressEvent(QMouseEvent* event) {
  // A right click moves the second cursor at once; a left press only records the state for what
  // may become a drag or a click.
  if (event->button() == Qt::RightButton) {
    SetCursor(1, TimeAt(event->position().x()));
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  dragging_ = true;
  dragged_ = false;
  drag_start_x_ = event->position().x();
  drag_from_ = from_;
  drag_to_ = to_;
}

void WaveformView::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  const double dx = event->position().x() - drag_start_x_;
  // More than 3 px of movement makes it a drag, and it stays one until release.
  if (std::fabs(dx) > 3) dragged_ = true;
  if (!dragged_) return;
  const double width = std::max(1, this->width() - kNameWidth);
  // The shift is computed from the range at press time, so the plot follows the pointer without
  // accumulating error. Example: a 100 ms span over 500 px dragged 50 px right moves the range 10
  // ms earlier.
  const double shift = dx / width * (drag_to_ - drag_from_);
  SetRange(drag_from_ - shift, drag_to_ - shift);
}

void WaveformView::mouseReleaseEvent(QMouseEvent* event) {
  // A left press and release without dragging sets the first cursor at the release point.
  if (dragging_ && !dragged_ && event->button() == Qt::LeftButton) {
    SetCursor(0, TimeAt(event->position().x()));
  }
  dragging_ = false;
}

void WaveformView::keyPressEvent(QKeyEvent* event) {
  // Plus and Equal halve the span around the middle, Minus doubles it, the arrows pan by a tenth
  // of the span and Home fits everything; other keys go on to QWidget.
  const double middle = (from_ + to_) / 2;
  const double span = to_ - from_;
  switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      ZoomAround(middle, 0.5);
      break;
    case Qt::Key_Minus:
      ZoomAround(middle, 2.0);
      break;
    case Qt::Key_Left:
      SetRange(from_ - span / 10, to_ - span / 10);
      break;
    case Qt::Key_Right:
      SetRange(from_ + span / 10, to_ + span / 10);
      break;
    case Qt::Key_Home:
      ZoomToFit();
      break;
    default:
      QWidget::keyPressEvent(event);
  }
}

}  // namespace kestron::view
