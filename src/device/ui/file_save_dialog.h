#pragma once
// The save dialog of parameter and event files: the file's name, a
// description kept in the file's header, and the kind's extension. Saving
// over an existing file asks first; "No" keeps the dialog open.

#include <QDialog>
#include <string>

#include "device/data_files.h"

class QLineEdit;

namespace kestron::ui {

struct DesktopContext;

class TfileSaveW : public QDialog {
  Q_OBJECT

 public:
  TfileSaveW(DesktopContext& context, DataFileKind kind, QWidget* parent = nullptr);

  // Pre-fills the name field (the parameter file read last).
  void SetName(const QString& name);

  // After OK: the full file name, and the description as OEM bytes.
  std::string FilePath() const;
  std::string Description() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ApplyTexts(unsigned language);
  void Save();

  DesktopContext& context_;
  DataFileKind kind_;
  QLineEdit* name_;
  QLineEdit* info_;
  QLineEdit* extension_;
};

}  // namespace kestron::ui
