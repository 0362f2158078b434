#pragma once
// The communication parameters dialog: reads the device's communication
// parameter text when it opens (job 39), shows its fields, and sends the
// edited text back (job 40). Bytes it does not show go back unchanged.

#include <QDialog>
#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QRadioButton;
class QSpinBox;

namespace kestron::ui {

class Program;

class Tkompar : public QDialog {
  Q_OBJECT

 public:
  // set_main_timer stops the main window's timer while the dialog is open.
  Tkompar(Program& program, std::function<void(bool)> set_main_timer, QWidget* parent = nullptr);
  ~Tkompar() override;

  // Waits for the engine to be idle, then asks for the parameters.
  void Start();
  // Fills the controls from the text the device gave.
  void Show();
  // Puts the controls into the text to send.
  void Collect();

  QComboBox* KestronaBaud() const { return baud_; }
  QComboBox* RtuBaud() const { return rtu_baud_; }
  QSpinBox* StationField() const { return station_; }

 private:
  void Refresh();

  Program& program_;
  std::function<void(bool)> set_main_timer_;
  int hub_token_ = -1;
  uint32_t shown_updates_ = 0;
  bool started_ = false;
  QComboBox* baud_;
  QSpinBox* station_;
  QSpinBox* device_;
  QRadioButton* rear_;
  QRadioButton* front_;
  QCheckBox* loop_;
  QComboBox* rtu_baud_;
  QSpinBox* link_;
  QCheckBox* rtu_loop_;
  QRadioButton* iec101_;
  QRadioButton* iec103_;
};

}  // namespace kestron::ui
