#pragma once
// The documentation dialog `Tdokuw`: connects to the device chosen in the
// device selection dialog with an engine of its own, lists the files the
// device stores and downloads the checked ones into a folder.

#include <QDialog>
#include <functional>

#include "app/ui/desktop_context.h"
#include "documentation/doc_download.h"

class QListWidget;
class QProgressBar;
class QPushButton;

namespace kestron {
class TCommThread;
}

namespace kestron::ui {

struct DocumentationHooks {
  // Creates the dialog's engine for the chosen device (its code and speed
  // are in state.link); null when the port did not open.
  std::function<TCommThread*()> open_engine;
  // Destroys it again.
  std::function<void()> close_engine;
  // Asks for the target folder; empty when cancelled.
  std::function<QString()> choose_folder;
};

class Tdokuw : public QDialog {
  Q_OBJECT

 public:
  Tdokuw(DesktopContext& ctx, DocumentationHooks hooks, QWidget* parent = nullptr);
  ~Tdokuw() override;

  // Connects and lists the files; false when the port did not open (the
  // dialog is not to be shown then).
  bool Connect();
  // "Download files" into the folder; true when every file was written.
  bool DownloadTo(const QString& folder);

  void done(int result) override;

  QListWidget* List() const { return list_; }
  QPushButton* DownloadButton() const { return download_; }
  QProgressBar* Progress() const { return progress_; }
  const DocListing& Listing() const { return listing_; }

 private:
  void UpdateDownloadButton();
  void AskAndDownload();
  void Disconnect();

  DesktopContext& ctx_;
  DocumentationHooks hooks_;
  TCommThread* engine_ = nullptr;
  bool port_handed_over_ = false;
  DocListing listing_;
  QListWidget* list_;
  QProgressBar* progress_;
  QPushButton* download_;
  QPushButton* close_;
};

}  // namespace kestron::ui
