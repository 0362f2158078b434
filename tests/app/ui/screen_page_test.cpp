#include "app/ui/screen_page.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QtTest>
#include <optional>

#include "app/ui/screen_font.h"

using kestron::ui::kCellHeight;
using kestron::ui::kCellWidth;
using kestron::ui::ScreenPage;

namespace {

const QColor kBackground(80, 80, 80);
const QColor kFixed(255, 255, 0);    // yellow
const QColor kValue(255, 255, 255);  // white

// Where the ink of one colour lies in a part of the picture (device pixels).
std::optional<QRect> Ink(const QImage& image, const QRect& part, bool white) {
  std::optional<QRect> box;
  for (int y = part.top(); y <= part.bottom(); ++y) {
    for (int x = part.left(); x <= part.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() < 170) continue;  // background or a faint edge
      if (white != (c.blue() > 170)) continue;
      const QRect dot(x, y, 1, 1);
      box = box ? box->united(dot) : dot;
    }
  }
  return box;
}

}  // namespace

// The value fields stand exactly over the fixed texts' character cells, at
// whatever scale the screen has: $QT_SCALE_FACTOR is set by main below.
class ScreenPageTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(kestron::ui::LoadScreenFont(QStringLiteral(KESTRON_TEST_FONT))); }

  void FieldsLineUpWithTheFixedTexts() {
    ScreenPage page(kBackground);
    // Row 0: a fixed "8" far along the line; row 1: a fixed "8" in column 0
    // and a value field showing "8" under the first one.
    constexpr int kColumn = 59;
    page.AddText(0, 0, QString(kColumn, QLatin1Char(' ')) + QLatin1Char('8'), kFixed);
    page.AddText(0, kCellHeight, QStringLiteral("8"), kFixed);
    QLabel* field = page.AddField(kColumn, 1, kValue, 11);
    field->setText(QStringLiteral("8"));
    field->resize(field->sizeHint().width(), 11);
    page.resize(kCellWidth * (kColumn + 4), 6 * kCellHeight);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    const QImage image = page.widget()->grab().toImage();
    const qreal scale = image.devicePixelRatio();
    QCOMPARE(scale, qgetenv("QT_SCALE_FACTOR").toDouble());
    const auto rows = [&](int row) {
      return QRect(0, qRound(row * kCellHeight * scale), image.width(),
                   qRound(kCellHeight * scale));
    };
    const auto fixed_far = Ink(image, rows(0), false);
    const auto fixed_near = Ink(image, rows(1), false);
    const auto value = Ink(image, rows(1), true);
    QVERIFY(fixed_far && fixed_near && value);
    // The same character in the same column: the same pixels across ...
    QVERIFY2(qAbs(value->left() - fixed_far->left()) <= 1,
             qPrintable(QStringLiteral("field ink from x=%1, fixed text's from x=%2")
                            .arg(value->left())
                            .arg(fixed_far->left())));
    QVERIFY(qAbs(value->right() - fixed_far->right()) <= 1);
    // ... and on the same rows as the fixed text beside it.
    QVERIFY2(qAbs(value->top() - fixed_near->top()) <= 1,
             qPrintable(QStringLiteral("field ink from y=%1, fixed text's from y=%2")
                            .arg(value->top())
                            .arg(fixed_near->top())));
    QVERIFY(qAbs(value->bottom() - fixed_near->bottom()) <= 1);
  }
};

int main(int argc, char** argv) {
  // The scale a user may run the program at; the test runs at 1.5 unless
  // the environment names another.
  if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR")) qputenv("QT_SCALE_FACTOR", "1.5");
  QApplication app(argc, argv);
  ScreenPageTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "screen_page_test.moc"
