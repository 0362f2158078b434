/*
 * Lays each character of the label's text on a fixed grid. sizeHint reserves one kCellWidth cell
 * per character after the indent. paintEvent draws every non-space character alone at its cell's
 * left edge, so the font's advance never shifts later characters.
 */
#include "app/ui/grid_label.h"

#include <QPainter>
#include <algorithm>

#include "app/ui/screen_font.h"

namespace kestron::ui {

QSize GridLabel::sizeHint() const {
  const int cells = static_cast<int>(text().size());
  return {std::max(indent(), 0) + cells * kCellWidth, QLabel::sizeHint().height()};
}

QSize GridLabel::minimumSizeHint() const {
  return sizeHint();
}

void GridLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(palette().color(foregroundRole()));
  const QString shown = text();
  // Clamped to zero, as in sizeHint, because QLabel's indent defaults to -1.
  const int left = std::max(indent(), 0);
  for (qsizetype i = 0; i < shown.size(); ++i) {
    if (shown[i] == QLatin1Char(' ')) continue;
    painter.drawText(QPointF(left + static_cast<qreal>(i) * kCellWidth, kBaseline),
                     QString(shown[i]));
  }
}

}  // namespace kestron::ui
