#pragma once
// The protocol monitor `Tprotow`: the log of every exchange with the link
// counters, the device debugger that watches a window of the device's
// memory, and the device control page (restart, software upload mode).

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "app/ui/desktop_context.h"
#include "monitor/device_control.h"
#include "monitor/map_file.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace kestron {
class DeviceDebugger;
class TCommThread;
}  // namespace kestron

namespace kestron::ui {

// What the monitor needs from the main window.
struct ProtocolMonitorHooks {
  // The engine while communication runs, else null.
  std::function<TCommThread*()> engine;
  // Stops (false) or restarts (true) the main window's cyclic timer.
  std::function<void(bool run)> cyclic_timer;
  // Whether communication is paused, and resuming it.
  CommunicationPause pause;
};

class Tprotow : public QWidget {
  Q_OBJECT

 public:
  enum Page { kProtocolPage = 0, kDebuggerPage = 1, kControlPage = 2 };

  Tprotow(DesktopContext& ctx, ProtocolMonitorHooks hooks, QWidget* parent = nullptr);
  ~Tprotow() override;

  // The main timer's round: new log lines and the counters.
  void RefreshCounters();

  // "Reset": counters to zero, log cleared.
  void ResetCounters();
  // "Save log" and "Export capture" to a chosen file; false when it could
  // not be written (the message was shown).
  bool SaveLogTo(const QString& path);
  bool ExportCaptureTo(const QString& path);

  // "Load map file" with a chosen file.
  void LoadMapFile(const QString& path);
  // A click on symbol `row` of the list.
  void ChooseSymbol(int row);

  // Leaves the debugger page as the window closes.
  void LeaveDebugger();
  // One round of the debugger's 800 ms timer.
  void DebuggerTick();

  QTabWidget* Pages() const { return pages_; }
  QPlainTextEdit* Memo() const { return memo_; }
  QLabel* CounterLabel(int index) const { return counters_[static_cast<size_t>(index)]; }
  QLineEdit* AddressEdit() const { return address_; }
  QComboBox* CountBox() const { return count_; }
  QRadioButton* ByteButton() const { return byte_; }
  QRadioButton* WordButton() const { return word_; }
  QListWidget* SymbolList() const { return symbols_; }
  QPlainTextEdit* ResultMemo() const { return result_; }
  QCheckBox* QueryCheck() const { return query_; }
  QPushButton* MapButton() const { return map_button_; }
  QTimer& DebuggerTimer() { return debugger_timer_; }
  QCheckBox* OpenPortCheck() const { return open_port_; }
  QCheckBox* ClosePortCheck() const { return close_port_; }
  QPushButton* RestartButton() const { return restart_; }
  QPushButton* UploadButton() const { return upload_; }

 signals:
  // The window is closing (by its frame or the menu item).
  void Closed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* BuildProtocolPage();
  QWidget* BuildDebuggerPage();
  QWidget* BuildControlPage();
  void SyncLog();
  void PageChanged(int index);
  bool DebuggerAllowed() const;
  void EnterDebugger();
  void QueryToggled(bool on);
  void StartQuerying();
  void StopQuerying();
  // Stops, unchecks "Start querying", clears the result, shows the boxes.
  void EndQuerying();
  void ShowQueryControls(bool shown);
  void AskMapFile();
  void AskSaveLog();
  void AskExportCapture();
  QString Text(const char* control, const QString& fallback) const;

  DesktopContext& ctx_;
  ProtocolMonitorHooks hooks_;
  QTabWidget* pages_;
  int page_ = kProtocolPage;
  bool changing_page_ = false;

  // Protocol page.
  QPlainTextEdit* memo_;
  std::array<QLabel*, 4> counters_{};
  uint64_t shown_added_ = 0;

  // Debugger page.
  QLineEdit* address_;
  QComboBox* count_;
  QRadioButton* byte_;
  QRadioButton* word_;
  QListWidget* symbols_;
  QPushButton* map_button_;
  QPlainTextEdit* result_;
  QCheckBox* query_;
  std::vector<QWidget*> query_hidden_;  // hidden while querying
  QTimer debugger_timer_;
  std::unique_ptr<DeviceDebugger> debugger_;
  TCommThread* debugger_engine_ = nullptr;
  MapFile map_;

  // Device control page.
  QPushButton* restart_;
  QPushButton* upload_;
  QCheckBox* open_port_;
  QCheckBox* close_port_;
};

}  // namespace kestron::ui
