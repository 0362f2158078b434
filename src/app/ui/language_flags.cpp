#include "app/ui/language_flags.h"

#include <QPainter>
#include <QPixmap>
#include <array>

#include "app/languages.h"

namespace kestron::ui {
namespace {

// Three bands of equal size, top to bottom or left to right.
struct Tricolour {
  std::array<QColor, 3> colours;
  bool vertical;
};

void PaintTricolour(QPainter& painter, const QRectF& area, const Tricolour& flag) {
  for (int band = 0; band < 3; ++band) {
    const QRectF part = flag.vertical ? QRectF(area.left() + area.width() * band / 3, area.top(),
                                               area.width() / 3, area.height())
                                      : QRectF(area.left(), area.top() + area.height() * band / 3,
                                               area.width(), area.height() / 3);
    // A hair wider, so no seam of the background shows between the bands.
    painter.fillRect(part.adjusted(0, 0, flag.vertical ? 0.5 : 0, flag.vertical ? 0 : 0.5),
                     flag.colours[static_cast<size_t>(band)]);
  }
}

// The Union flag: blue field, the white and red diagonals, the white-edged
// red cross.
void PaintUnionFlag(QPainter& painter, const QRectF& area) {
  const QColor blue(1, 33, 105);
  const QColor red(200, 16, 46);
  painter.save();
  painter.setClipRect(area);
  painter.fillRect(area, blue);
  const qreal unit = area.height() / 30;  // the flag is 60 x 30 units
  const auto diagonals = [&painter, &area](qreal width, const QColor& colour) {
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(area.topLeft(), area.bottomRight());
    painter.drawLine(area.bottomLeft(), area.topRight());
  };
  diagonals(6 * unit, Qt::white);
  diagonals(2 * unit, red);
  const QPointF centre = area.center();
  const auto cross = [&painter, &area, &centre](qreal width, const QColor& colour) {
    painter.fillRect(QRectF(area.left(), centre.y() - width / 2, area.width(), width), colour);
    painter.fillRect(QRectF(centre.x() - width / 2, area.top(), width, area.height()), colour);
  };
  cross(10 * unit, Qt::white);
  cross(6 * unit, red);
  painter.restore();
}

// Paints the code's flag over the rectangle (a code with a flag).
void PaintLanguageFlag(QPainter& painter, const QRectF& area, unsigned code) {
  switch (code) {
    case 1:  // Hungary
      PaintTricolour(painter, area,
                     {{QColor(205, 42, 62), QColor(Qt::white), QColor(67, 111, 77)}, false});
      return;
    case 2:  // the United Kingdom
      PaintUnionFlag(painter, area);
      return;
    case 3:  // Germany
      PaintTricolour(painter, area,
                     {{QColor(Qt::black), QColor(221, 0, 0), QColor(255, 206, 0)}, false});
      return;
    case 4:  // Serbia
      PaintTricolour(painter, area,
                     {{QColor(198, 54, 60), QColor(12, 64, 118), QColor(Qt::white)}, false});
      return;
    case 5:  // Italy
      PaintTricolour(painter, area,
                     {{QColor(0, 146, 70), QColor(Qt::white), QColor(206, 43, 55)}, true});
      return;
    default:
      return;
  }
}

}  // namespace

QIcon LanguageFlag(unsigned code) {
  if (!IsKnownLanguage(code)) return {};
  QIcon icon;
  // 3:2 flags on a transparent square, with a thin grey edge so the white
  // bands stand out from a light menu.
  for (const int side : {16, 24, 32, 48}) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal height = side * 2.0 / 3.0;
    const QRectF area(0.5, (side - height) / 2, side - 1.0, height);
    PaintLanguageFlag(painter, area, code);
    painter.setPen(QPen(QColor(128, 128, 128), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace kestron::ui
