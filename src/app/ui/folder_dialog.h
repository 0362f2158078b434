#pragma once
// The folder selection dialog: a drive box and a tree of folders. The mode
// sets the caption, the label and the setting that "Ok" changes (device
// descriptions, event files, parameter files); in the documentation mode
// the folder goes to the caller. "Cancel" changes nothing.

#include <QDialog>

#include "app/folder_modes.h"

class QComboBox;
class QFileSystemModel;
class QLabel;
class QTreeView;

namespace kestron::ui {

struct DesktopContext;

class Ttreeselectw : public QDialog {
  Q_OBJECT

 public:
  Ttreeselectw(DesktopContext& context, FolderMode mode, QWidget* parent = nullptr);

  // Opens the tree on this folder instead of the mode's setting (the
  // nearest existing folder above it when it does not exist).
  void SetFolder(const QString& folder);

  // The folder the tree shows now.
  QString Folder() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ApplyTexts(unsigned language);
  void ShowDrive(const QString& drive);
  void ShowFolder();
  void Ok();

  DesktopContext& context_;
  FolderMode mode_;
  QComboBox* drives_;
  QTreeView* tree_;
  QFileSystemModel* model_;
  QLabel* label_;
  QLabel* folder_;
};

}  // namespace kestron::ui
