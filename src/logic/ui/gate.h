#pragma once
// `TGate`: a graphic control that paints one logic gate of the equation
// diagrams (AND, OR, NAND, NOR and the exclusive ones) with up to 17 inputs,
// or a plain wire when it has none. Wires are red while high and green while
// low, unless the gate is monochrome. The same painting can go onto any
// other surface (a printout) at the gate's own position.

#include <QColor>
#include <QWidget>
#include <array>
#include <cstdint>

#include "logic/gate_logic.h"

class QPainter;

namespace kestron::ui {

class TGate : public QWidget {
  Q_OBJECT

 public:
  // Left and top snap down to multiples of the grid; the gate is 40 wide
  // and two grid rows high.
  explicit TGate(QWidget* parent = nullptr, QPoint position = {});

  // Pitch in pixels, 10 to 40; other values are ignored.
  uint8_t Grid() const { return grid_; }
  void SetGrid(int grid);
  // 0 to 17; a larger value is ignored. 0 draws a plain wire.
  uint8_t Inputs() const { return inputs_; }
  void SetInputs(int inputs);
  TKapu GateType() const { return type_; }
  void SetGateType(TKapu type);
  QColor Color() const { return color_; }
  void SetColor(const QColor& color);
  QColor BackColor() const { return back_color_; }
  void SetBackColor(const QColor& color);
  bool Monochrome() const { return monochrome_; }
  void SetMonochrome(bool on);
  // Input i (1 to 17) is drawn height(i) rows below input i - 1; 1 to 17,
  // other values and inputs are ignored.
  uint8_t InputHeight(int input) const;
  void SetInputHeight(int input, int height);
  // Index 0 is the wire's state when there are no inputs; 1 to 17 the inputs.
  bool InputState(int index) const;
  void SetInputState(int index, bool state);
  bool OutValue() const { return out_value_; }

  // The size the painting takes: the width rounded down to the grid, and
  // 2 x grid for each row of the inputs (one row for a wire).
  QSize PaintedSize() const;

  // Paints the gate onto painter with its top left corner at origin.
  void PaintAt(QPainter& painter, QPoint origin) const;
  // The same at the gate's own position in its parent (for printouts of the
  // window the gate sits in).
  void PaintOnto(QPainter& painter) const { PaintAt(painter, pos()); }

 signals:
  void Clicked();
  void MouseDown(Qt::MouseButton button, QPoint position);
  void MouseUp(Qt::MouseButton button, QPoint position);
  void MouseMoved(QPoint position);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void Recompute();
  void Resize();
  QColor WireColor(bool high) const;

  uint8_t grid_ = 20;
  uint8_t inputs_ = 1;
  TKapu type_ = TKapu::gtAnd;
  QColor color_ = Qt::black;
  QColor back_color_;
  bool monochrome_ = false;
  std::array<uint8_t, kMaxGateInputs> heights_;
  GateStates states_{};
  bool out_value_ = false;
  bool pressed_ = false;
};

}  // namespace kestron::ui
