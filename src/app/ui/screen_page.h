#pragma once
// One long scrolling page of a description's screens: fixed texts at pixel
// positions and value fields on the 8 x 12 character grid, in the screen
// font, on a coloured background. The parameter, on-line and event windows
// are built on it.

#include <QColor>
#include <QScrollArea>

class QLabel;

namespace kestron::ui {

class ScreenPage : public QScrollArea {
  Q_OBJECT

 public:
  explicit ScreenPage(QColor background, QWidget* parent = nullptr);

  QColor Background() const { return background_; }

  // A fixed text with its top-left corner at (x, y) pixels.
  QLabel* AddText(int x, int y, const QString& text, QColor colour);
  // A value field at a character position: left = column x 8 - 2, top = row x 12.
  QLabel* AddField(int column, int row, QColor colour, int height);
  // Adds room below the lowest label.
  void ExtendRange(int pixels);
  // Removes every label (the description was unloaded).
  void Clear();

  // Moves by 80 pixels; on the way down a position within 80 pixels of the
  // end goes to the end.
  void PageUp();
  void PageDown();
  void ScrollToLabel(QLabel* label);

  // Paints a label's background (the blinking cursor).
  static void SetLabelBackground(QLabel* label, QColor colour);

 signals:
  void LabelClicked(QLabel* label);
  void LabelDoubleClicked(QLabel* label);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void GrowFor(const QLabel* label);

  QColor background_;
  QWidget* canvas_;
  int extra_ = 0;
  int content_bottom_ = 0;
  int content_right_ = 0;
};

}  // namespace kestron::ui
