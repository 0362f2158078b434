#pragma once
// The disturbance recorder dialog `Tzavlekf`: checks the device for a
// recorder when it opens, lists the recordings, downloads the selected one
// into sample files, a text file or COMTRADE with the progress panel and its
// Cancel, deletes all recordings and starts the evaluation program on the
// file last saved. It drives the line itself through RecorderSession; the
// main window stops its polling while the dialog is open.

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

#include "app/settings.h"
#include "app/ui/desktop_context.h"
#include "recorder/recorder_session.h"

class QButtonGroup;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QGroupBox;

namespace kestron {
class TCommThread;
}

namespace kestron::ui {

class Tzavlekf : public QDialog, private RecorderPanel {
  Q_OBJECT

 public:
  Tzavlekf(DesktopContext& ctx, TCommThread& engine, const SettingsEnvironment& env,
           QWidget* parent = nullptr);
  ~Tzavlekf() override;

  // The save dialog: the chosen path or empty when cancelled. Tests replace it.
  std::function<QString(OutputKind kind, const QString& folder)> choose_file;
  // Starts the evaluation program; tests replace it. Returns whether it started.
  std::function<bool(const QString& program, const QStringList& args, const QString& folder)>
      start_program;

  RecorderSession& Session() { return *session_; }
  // The evaluation program the Evaluation button starts.
  QString EvaluationProgram() const;
  // Runs the check and the list now (normally on the first showing).
  void Activate();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  // RecorderPanel
  void ShowStatus(std::string_view text) override;
  void BeginDownload(const std::string& file_name) override;
  void EndDownload() override;
  void ShowPanelText(std::string_view text) override;
  void SetProgressMaximum(int value) override;
  void SetProgressPosition(int value) override;
  void ListChanged() override;

  void Download();
  void DeleteAll();
  void SearchProgram();
  void StartEvaluation();
  void UpdateButtons();
  QString Text(Msg id) const;
  QString WindowTextOf(const char* control) const;

  DesktopContext& ctx_;
  const SettingsEnvironment& env_;
  std::unique_ptr<RecorderSession> session_;
  bool activated_ = false;
  QString last_file_;

  QLabel* status_;
  QListWidget* list_;
  QGroupBox* output_group_;
  QButtonGroup* output_kind_;
  QComboBox* comtrade_format_;
  QPushButton* download_;
  QPushButton* delete_;
  QPushButton* search_;
  QPushButton* evaluate_;
  QPushButton* close_;
  QPushButton* help_;
  QFrame* panel_;
  QLabel* panel_title_;
  QLabel* panel_file_;
  QLabel* panel_text_;
  QProgressBar* progress_;
  QPushButton* cancel_;
};

}  // namespace kestron::ui
