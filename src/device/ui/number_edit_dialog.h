#pragma once
// The number dialog: changes an integer parameter with a slider between its
// limits or by typing, in multiples of its step. The arithmetic is
// NumberDialogModel's; this window shows it.

#include <QDialog>

#include "device/number_dialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTimer;

namespace kestron::ui {

class TSzamchgdlg : public QDialog {
  Q_OBJECT

 public:
  TSzamchgdlg(const NumberDialogValues& values, unsigned language, QWidget* parent = nullptr);

  // The value after OK (the working value forced and rounded).
  int32_t Value() const { return value_; }

  QSlider* Slider() const { return slider_; }
  QLineEdit* Edit() const { return edit_; }
  QCheckBox* TenfoldBox() const { return tenfold_; }
  QLabel* MinimumLabel() const { return minimum_label_; }
  QLabel* MaximumLabel() const { return maximum_label_; }
  QTimer* RoundingTimer() const { return rounding_; }
  QPushButton* OkButton() const { return ok_; }

 private:
  void OnSliderMoved(int position);
  void OnTextEdited(const QString& text);
  void OnRounding();
  void OnTenfold(bool on);
  void OnOk();
  void ShowWorking();

  NumberDialogModel model_;
  int32_t value_;
  bool syncing_ = false;  // the dialog itself moves the slider or sets the text
  QSlider* slider_;
  QLineEdit* edit_;
  QCheckBox* tenfold_;
  QLabel* minimum_label_;
  QLabel* maximum_label_;
  QTimer* rounding_;
  QPushButton* ok_;
};

// Shows the dialog for values; on OK stores the new value in values.value
// and returns true, on Cancel leaves values as they are and returns false.
bool RunNumberDialog(NumberDialogValues& values, unsigned language, QWidget* parent);

}  // namespace kestron::ui
