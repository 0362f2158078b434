#pragma once
// The open dialog of parameter and event files: the files of the loaded
// device type in the kind's folder, listed by their descriptions, with the
// chosen file's name and time of writing. A double click opens.

#include <QDialog>
#include <string>
#include <vector>

#include "device/data_files.h"

class QLineEdit;
class QListWidget;

namespace kestron::ui {

struct DesktopContext;

class TfileLoadw : public QDialog {
  Q_OBJECT

 public:
  TfileLoadw(DesktopContext& context, DataFileKind kind, QWidget* parent = nullptr);

  // After OK: the chosen file's full name.
  std::string FilePath() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Fill();
  void Choose(int row);
  void Open();

  DesktopContext& context_;
  DataFileKind kind_;
  // Description, file name and time stamp of each listed file, in list order.
  std::vector<DataFileEntry> entries_;
  int chosen_ = -1;
  QListWidget* list_;
  QLineEdit* name_;
  QLineEdit* date_;
};

}  // namespace kestron::ui
