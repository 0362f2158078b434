#pragma once
// The time dialog: the device's clock and the computer's, a date and time to
// type, and the choice of what to send: the computer's time or the typed
// one, to the connected device or to all devices at once. While it is open
// the device clock is queried cyclically and the on-line query rests.
//
// The main window opens it modally after the password gate and the busy
// check; on OK it requests the set-time job (all devices: the broadcast).
// The chosen time is already in state.time then.

#include <QDialog>
#include <functional>
#include <optional>

#include "app/cyclic_selection.h"

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QSpinBox;

namespace kestron::ui {

struct DesktopContext;

class Ttimew : public QDialog {
  Q_OBJECT

 public:
  Ttimew(DesktopContext& ctx, CyclicSelectionAccess cyclic, QWidget* parent = nullptr);
  ~Ttimew() override;

  // The computer's clock line; the main window's timer calls it.
  void RefreshClocks();
  // "Set time for all devices" is checked.
  bool AllDevices() const;
  // Replaces how "Set PC time" opens the system's clock settings.
  void SetClockSettingsLauncher(std::function<bool()> launch);

 signals:
  // The help button: the topic of this dialog's help page.
  void HelpRequested(const QString& topic);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Activate();
  void Deactivate();
  void ArrangeDateBoxes();
  void PresetFromPcClock();
  void ShowDeviceTime();
  void ToPcTime();
  void ToYourTime();
  void SetPcTime();

  DesktopContext& ctx_;
  CyclicSelectionAccess cyclic_;
  std::function<bool()> launch_clock_settings_;
  std::optional<CyclicSelection> saved_cyclic_;  // while the dialog is shown
  int refresh_token_ = 0;

  QLabel* devtime_;
  QLabel* pc_time_;
  QSpinBox* year_;
  QSpinBox* month_;
  QSpinBox* day_;
  QSpinBox* hour_;
  QSpinBox* minute_;
  QSpinBox* second_;
  QCheckBox* all_devices_;
  QHBoxLayout* date_row_;
};

}  // namespace kestron::ui
