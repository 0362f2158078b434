#pragma once
// The station and device code dialog: the station code the link addresses
// and the range of device codes a device scan asks. "Use global codes" puts
// all three at 255, the address every device answers.

#include <QDialog>
#include <QString>
#include <functional>

#include "app/ui/desktop_context.h"

class QCheckBox;
class QPushButton;
class QSpinBox;

namespace kestron::ui {

class Tkodform : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kGlobalCode = 255;

  // on_help opens a help topic; the dialog's is "use_1".
  Tkodform(DesktopContext& context, std::function<void(QString topic)> on_help,
           QWidget* parent = nullptr);

  // Shows the dialog modally; true when the codes were stored with "Ok".
  bool Choose();

  QSpinBox* StationField() const { return station_; }
  QSpinBox* FromField() const { return from_; }
  QSpinBox* ToField() const { return to_; }
  QCheckBox* GlobalCheck() const { return global_; }

  // "Ok": checks and stores the codes, then closes.
  void accept() override;

 private:
  void ShowCodes();
  void UseGlobalCodes(bool global);
  void SetGlobal(bool global);

  DesktopContext& context_;
  std::function<void(QString)> on_help_;
  QSpinBox* station_;
  QSpinBox* from_;
  QSpinBox* to_;
  QCheckBox* global_;
};

}  // namespace kestron::ui
