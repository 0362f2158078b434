/*
 * Checks the TGate widget through Qt Test: its defaults and grid snapping, which setter values it
 * ignores, the output it works out from gate type and input states, how its height follows the
 * input rows, the colours it paints and the signals a mouse click sends. The painting tests draw
 * the gate into a white image with Painted, or onto a page with PaintOnto, and read single pixels.
 * Their coordinates follow from a grid of 20: the output wire and the first input sit at y = 20,
 * and each input row is two grid steps high.
 */
#include "logic/ui/gate.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

namespace {

using kestron::TKapu;
using kestron::ui::TGate;

// The wire colours checked below are green for a low wire and red for a high one; kBack is the
// background the painting tests set on each gate.
const QColor kRed(Qt::red);
const QColor kGreen(Qt::green);
const QColor kBack(Qt::white);

// The gate painted onto a white image of its own size.
QImage Painted(const TGate& gate) {
  // The image is one pixel wider and taller than PaintedSize, so a line on the far edges of the
  // painted area still falls inside it. The white fill makes any pixel the gate leaves unpainted
  // read as white.
  QImage image(gate.PaintedSize() + QSize(1, 1), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  gate.PaintAt(painter, {0, 0});
  painter.end();
  return image;
}

}  // namespace

class GateTest : public QObject {
  Q_OBJECT

 private slots:
  void DefaultsAndSnapping() {
    TGate gate(nullptr, QPoint(33, 47));
    QCOMPARE(gate.pos(), QPoint(20, 40));  // snapped down to the grid of 20
    QCOMPARE(gate.Grid(), uint8_t{20});
    QCOMPARE(gate.Inputs(), uint8_t{1});
    QCOMPARE(gate.GateType(), TKapu::gtAnd);
    QCOMPARE(gate.Color(), QColor(Qt::black));
    QCOMPARE(gate.BackColor(), gate.palette().color(QPalette::Button));
    QVERIFY(!gate.Monochrome());
    // 40 × 40 is two grid steps each way.
    QCOMPARE(gate.size(), QSize(40, 40));
    // Every input index from 1 to 17 starts one row high, and every state from 0 to 17 starts low.
    for (int i = 1; i <= 17; ++i) QCOMPARE(gate.InputHeight(i), uint8_t{1});
    for (int i = 0; i <= 17; ++i) QVERIFY(!gate.InputState(i));
    QVERIFY(!gate.OutValue());  // an AND of one low input
  }

  void ValuesOutOfRangeAreIgnored() {
    // Inputs accept 0 to 17 and the grid 10 to 40. An input height takes an index from 1 to 17 and
    // a value from 1 to 17. Any value outside these ranges leaves the old value in place.
    TGate gate;
    gate.SetInputs(18);
    gate.SetInputs(-1);
    QCOMPARE(gate.Inputs(), uint8_t{1});
    gate.SetInputs(17);
    QCOMPARE(gate.Inputs(), uint8_t{17});
    for (const int grid : {9, 41, 0, 255}) gate.SetGrid(grid);
    QCOMPARE(gate.Grid(), uint8_t{20});
    gate.SetGrid(10);
    QCOMPARE(gate.Grid(), uint8_t{10});
    gate.SetGrid(40);
    QCOMPARE(gate.Grid(), uint8_t{40});
    gate.SetInputHeight(0, 2);
    gate.SetInputHeight(18, 2);
    gate.SetInputHeight(1, 0);
    gate.SetInputHeight(1, 18);
    QCOMPARE(gate.InputHeight(1), uint8_t{1});
    gate.SetInputHeight(17, 17);
    QCOMPARE(gate.InputHeight(17), uint8_t{17});
    gate.SetInputState(18, true);  // no such input: nothing happens
    gate.SetInputState(-1, true);
    QVERIFY(!gate.InputState(18));
  }

  void OutValueFollowsTypeInputsAndStates() {
    // With two inputs, AND goes high only once both inputs are high, NAND inverts that, and NOR is
    // high only while both are low.
    TGate gate;
    gate.SetInputs(2);
    gate.SetInputState(1, true);
    QVERIFY(!gate.OutValue());
    gate.SetInputState(2, true);
    QVERIFY(gate.OutValue());
    gate.SetGateType(TKapu::gtNand);
    QVERIFY(!gate.OutValue());
    gate.SetGateType(TKapu::gtNor);
    QVERIFY(!gate.OutValue());
    gate.SetInputState(1, false);
    gate.SetInputState(2, false);
    QVERIFY(gate.OutValue());
    // An OR of two low inputs is low.
    gate.SetGateType(TKapu::gtOr);
    QVERIFY(!gate.OutValue());
    // The exclusive gates keep the output they had.
    gate.SetInputState(1, true);
    QVERIFY(gate.OutValue());
    gate.SetGateType(TKapu::gtXor);
    gate.SetInputState(2, true);
    QVERIFY(gate.OutValue());
    gate.SetInputState(1, false);
    gate.SetInputState(2, false);
    QVERIFY(gate.OutValue());
    // No inputs: the wire passes the state of index 0.
    gate.SetGateType(TKapu::gtAnd);
    gate.SetInputs(0);
    QVERIFY(!gate.OutValue());
    gate.SetInputState(0, true);
    QVERIFY(gate.OutValue());
  }

  void HeightFollowsTheInputRows() {
    TGate gate;
    // Three inputs, with input 2 two rows high, give 1 + 2 + 1 = 4 rows of two grid steps of 20
    // each, so the gate is 160 pixels high.
    gate.SetInputs(3);
    gate.SetInputHeight(2, 2);
    QCOMPARE(gate.height(), 2 * 20 * 4);
    gate.SetInputHeight(4, 5);  // input 4 is not used
    QCOMPARE(gate.height(), 2 * 20 * 4);
    gate.SetInputs(0);
    // With no inputs the height falls back to a single row of 40.
    QCOMPARE(gate.height(), 40);
    gate.resize(59, 40);  // the width is drawn rounded down to the grid
    QCOMPARE(gate.PaintedSize(), QSize(40, 40));
  }

  void PaintsWiresByState() {
    TGate gate;
    gate.SetBackColor(kBack);
    gate.SetInputs(0);
    // A wire across the whole width at y = grid, red while high.
    QCOMPARE(Painted(gate).pixelColor(20, 20), kGreen);
    gate.SetInputState(0, true);
    // While high, the wire runs from x = 2 to x = 38. Half a grid below it, at y = 30, only the
    // background shows.
    QCOMPARE(Painted(gate).pixelColor(2, 20), kRed);
    QCOMPARE(Painted(gate).pixelColor(38, 20), kRed);
    QCOMPARE(Painted(gate).pixelColor(20, 30), kBack);
    // In monochrome the wire takes the gate's own colour instead of the state colours.
    gate.SetMonochrome(true);
    gate.SetColor(Qt::blue);
    QCOMPARE(Painted(gate).pixelColor(20, 20), QColor(Qt::blue));

    // Inputs at y = 20 and 20 + 2 x 20 x height(1); the output at y = 20.
    TGate nor;
    nor.SetBackColor(kBack);
    nor.SetGateType(TKapu::gtNor);
    nor.SetInputs(2);
    nor.SetInputHeight(1, 2);
    nor.SetInputState(2, true);
    const QImage image = Painted(nor);
    // Input 1 is low and drawn green; input 2 is high and drawn red.
    QCOMPARE(image.pixelColor(3, 20), kGreen);
    QCOMPARE(image.pixelColor(3, 100), kRed);
    QCOMPARE(image.pixelColor(3, 60), kBack);              // no input at the first one's second row
    QCOMPARE(image.pixelColor(39, 20), kGreen);            // NOR of a high input is low
    QCOMPARE(image.pixelColor(36, 16), kGreen);            // the inversion circle
    QCOMPARE(image.pixelColor(8, 60), QColor(Qt::black));  // the body
    TGate and_gate;
    and_gate.SetBackColor(kBack);
    and_gate.SetInputs(1);
    and_gate.SetInputState(1, true);
    // A one-input AND with its input high drives the output wire red at the right edge.
    QCOMPARE(Painted(and_gate).pixelColor(39, 20), kRed);
    QCOMPARE(Painted(and_gate).pixelColor(36, 16), kBack);  // no circle on AND
  }

  void PaintsOntoAnotherSurfaceAtItsPosition() {
    QWidget parent;
    // PaintOnto draws at the gate's position in the parent. Moved to (60, 80), the gate's wire at
    // y = 20 lands on page row 100, and its own top row at 80 shows its background.
    TGate gate(&parent);
    gate.SetBackColor(kBack);
    gate.SetInputs(0);
    gate.SetInputState(0, true);
    gate.move(60, 80);
    QImage page(200, 200, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    gate.PaintOnto(painter);
    painter.end();
    QCOMPARE(page.pixelColor(80, 100), kRed);
    QCOMPARE(page.pixelColor(80, 80), kBack);
    // The page outside the gate keeps its white fill.
    QCOMPARE(page.pixelColor(20, 20), QColor(Qt::white));
  }

  void ReportsTheMouseButton() {
    TGate gate;
    QSignalSpy down(&gate, &TGate::MouseDown);
    QSignalSpy clicked(&gate, &TGate::Clicked);
    // A right click reports the button through MouseDown but emits no Clicked; only the left click
    // emits Clicked.
    QTest::mouseClick(&gate, Qt::RightButton, {}, QPoint(10, 10));
    QCOMPARE(down.count(), 1);
    QCOMPARE(down.at(0).at(0).value<Qt::MouseButton>(), Qt::RightButton);
    QCOMPARE(clicked.count(), 0);
    QTest::mouseClick(&gate, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(clicked.count(), 1);
  }
};

// Creates the application object Qt Test needs and runs each private slot as a test.
QTEST_MAIN(GateTest)
#include "gate_test.moc"
