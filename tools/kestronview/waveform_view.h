#pragma once
// The viewer's plot: analog traces on a time axis in ms around the trigger,
// digital channels as step rows, with zoom (wheel), pan (drag) and two
// cursors (left and right click).

#include <QWidget>
#include <vector>

#include "recorder/waveform_file.h"

namespace kestron::view {

class WaveformView : public QWidget {
  Q_OBJECT

 public:
  explicit WaveformView(QWidget* parent = nullptr);

  void SetWaveforms(const WaveformSet* set);
  void SetVisible(size_t trace, bool visible);
  bool IsTraceVisible(size_t trace) const;
  // Shows the whole recording.
  void ZoomToFit();
  void SetRange(double from_ms, double to_ms);
  double From() const { return from_; }
  double To() const { return to_; }
  void SetCursor(int which, double time_ms);
  double Cursor(int which) const { return cursor_[which == 0 ? 0 : 1]; }

 signals:
  void CursorsChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  double TimeAt(double x) const;
  double XAt(double time_ms) const;
  void ZoomAround(double time_ms, double factor);

  const WaveformSet* set_ = nullptr;
  std::vector<bool> visible_;
  std::vector<double> scale_;  // per analog trace: largest magnitude
  double from_ = -100;
  double to_ = 100;
  double cursor_[2] = {0, 0};
  bool dragging_ = false;
  bool dragged_ = false;
  double drag_start_x_ = 0;
  double drag_from_ = 0;
  double drag_to_ = 0;
};

}  // namespace kestron::view
