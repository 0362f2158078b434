#pragma once
// The device selection dialog: off-line it lists the descriptions of the
// device library; with a link it scans the station for devices and lists
// those that answered. "Ok" makes the chosen entry the selected device type
// and, with a link, the addressed device.

#include <QDialog>
#include <QString>
#include <functional>

#include "app/ui/desktop_context.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace kestron::ui {

// What the dialog needs from the window that owns the link.
struct DeviceSelectionHooks {
  // Opens the link (at state.link.baud, 38400 when a speed search runs) and
  // starts a device scan (job 6); false when the link cannot be opened.
  std::function<bool()> start_scan;
  // Ends a device scan that runs or waits to run; nothing otherwise.
  std::function<void()> stop_scan;
  // Opens a help topic.
  std::function<void(QString topic)> on_help;
  // Opens the documentation stored in the device of the entry. Without it
  // "Documentation" stays disabled.
  std::function<void(const DeviceListEntry& entry)> on_documentation;
};

class Tdevselw : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kQuietScanRange = 50;

  Tdevselw(DesktopContext& context, DeviceSelectionHooks hooks, QWidget* parent = nullptr);
  ~Tdevselw() override;

  // Fills the list in the current mode and shows the dialog modally. True
  // when an entry was chosen with "Ok"; its selection is then in
  // state.desktop.selected (and, with a link, its address and speed in
  // state.link). False when cancelled or when the link could not be opened.
  bool Choose();

  // Refills the list in the current mode ("Refresh"): off-line from the
  // library, with a link by starting a scan whose answers arrive later.
  // False when the link cannot be opened.
  bool FillList();

  // "Ok": takes the chosen entry; without one the dialog counts as cancelled.
  void accept() override;
  // Leaving the dialog ends a scan it started.
  void done(int result) override;

  QListWidget* List() const { return list_; }
  QLabel* FilesLine() const { return files_; }
  QProgressBar* Progress() const { return progress_; }
  QCheckBox* OffLineCheck() const { return off_line_; }
  QCheckBox* EncryptedCheck() const { return encrypted_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* DocumentationButton() const { return documentation_; }
  QPushButton* DeviceCodeButton() const { return device_code_; }

 private:
  bool FillFromLink();
  void FillOffLine();
  void StopScan();
  void ScanRefresh();
  void SyncList();
  void ShowEntry(int row, bool report_missing);
  bool ValidRow(int row) const;
  std::string EntryTypeName(int row) const;
  QString NameText(const std::string& bytes) const;
  std::string Directory() const;
  bool Coded() const { return context_.settings.coded_descriptions; }

  void OffLineToggled(bool off_line);
  void EncryptedToggled(bool coded);
  void Refresh();
  void OpenDeviceCodes();
  void OpenDocumentation();

  DesktopContext& context_;
  DeviceSelectionHooks hooks_;
  int refresh_token_ = 0;
  bool list_off_line_ = true;  // the mode the list was filled in
  bool filling_ = false;       // programmatic changes of the list: not a choice
  bool scan_started_ = false;  // a scan this dialog started may still run
  QListWidget* list_;
  QLabel* files_;
  QProgressBar* progress_;
  QCheckBox* off_line_;
  QCheckBox* encrypted_;
  QPushButton* ok_;
  QPushButton* cancel_;
  QPushButton* refresh_;
  QPushButton* device_code_;
  QPushButton* documentation_;
  QPushButton* help_;
};

}  // namespace kestron::ui
