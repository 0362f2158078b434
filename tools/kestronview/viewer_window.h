#pragma once
// The viewer's main window: the plot, a table of the channels (shown or
// hidden, the value at each cursor, RMS and peak between the cursors) and
// the cursor times with their difference.

#include <QMainWindow>
#include <memory>

#include "recorder/waveform_file.h"

class QLabel;
class QTableWidget;

namespace kestron::view {

class WaveformView;

class ViewerWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit ViewerWindow(QWidget* parent = nullptr);
  ~ViewerWindow() override;

  // Opens a .zav set or a COMTRADE record; false (with a message box
  // unless quiet) when it cannot be read.
  bool Open(const QString& path, bool quiet = false);
  WaveformView* View() const { return view_; }
  QTableWidget* Channels() const { return table_; }
  QLabel* CursorLabel() const { return cursor_label_; }

 private:
  void UpdateReadings();
  void ChooseFile();

  std::unique_ptr<WaveformSet> set_;
  WaveformView* view_;
  QTableWidget* table_;
  QLabel* cursor_label_;
};

}  // namespace kestron::view
