#pragma once
// A label of the screen pages whose characters stand on the 8 x 12 grid:
// character i is drawn at indent + i x 8 pixels, on one baseline in every
// label, whatever the font's own advance and the screen's scale factor. So
// a value field lines up with the fixed text it is laid over. The indent is
// QLabel's (a value field starts 2 pixels left of its column).

#include <QLabel>

namespace kestron::ui {

class GridLabel : public QLabel {
 public:
  // Where the characters stand on their line, from the label's top.
  static constexpr int kBaseline = 10;

  using QLabel::QLabel;

  // One cell per character, after the indent.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace kestron::ui
