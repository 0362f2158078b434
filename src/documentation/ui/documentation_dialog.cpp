/*
 * Dialog that opens its own link engine through hooks, takes over its port and lists the device's
 * stored documents as checkable rows. Connect runs before the dialog is shown; it fills listing_
 * and the list in the same order, and DownloadTo relies on row k matching listing_.entries[k]. The
 * download button is enabled only while a row is checked and the port is held. Disconnect releases
 * the port, closes the engine and clears the shared engine state; it runs from done and again from
 * the destructor, where engine_ is already null.
 */
#include "documentation/ui/documentation_dialog.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/ui/dialog_parts.h"
#include "app/ui/oem_text.h"
#include "app/ui/window_text_apply.h"
#include "link/comm_thread.h"
#include "link/device_memory.h"

namespace kestron::ui {

namespace {
// The new engine gets a second to open its port and settle.
constexpr int kSettleRounds = 20;
}  // namespace

Tdokuw::Tdokuw(DesktopContext& ctx, DocumentationHooks hooks, QWidget* parent)
    : QDialog(parent),
      ctx_(ctx),
      hooks_(std::move(hooks)),
      list_(Named(new QListWidget(this), "CheckListBox1")),
      progress_(Named(new QProgressBar(this), "ProgressBar1")),
      download_(Named(new QPushButton(QStringLiteral("Download files"), this), "downloadButton")),
      close_(Named(new QPushButton(QStringLiteral("Close"), this), "closeButton")) {
  setObjectName(QStringLiteral("Tdokuw"));
  setWindowTitle(QStringLiteral("Documentation"));
  list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // Wide enough for 66 'M' glyphs of the fixed font, room for a 64-byte entry text.
  list_->setMinimumWidth(QFontMetrics(list_->font()).horizontalAdvance(QString(66, QLatin1Char('M'))));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Named(new QLabel(QStringLiteral("List of the stored files:"), this), "filesLabel"));
  layout->addWidget(list_, 1);
  layout->addWidget(progress_);
  layout->addLayout(ButtonRow({download_, close_}));
  download_->setDefault(false);
  connect(list_, &QListWidget::itemChanged, this, &Tdokuw::UpdateDownloadButton);
  connect(download_, &QPushButton::clicked, this, &Tdokuw::AskAndDownload);
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
}

Tdokuw::~Tdokuw() {
  Disconnect();
}

bool Tdokuw::Connect() {
  ctx_.ui.SetBusy(true);
  ApplyWindowTexts(this, TextWindow::Documentation, ctx_.Language());
  download_->setEnabled(false);
  progress_->setValue(0);
  engine_ = hooks_.open_engine ? hooks_.open_engine() : nullptr;
  // The loop condition also skips the wait entirely when open_engine gave no engine.
  for (int round = 0; round < kSettleRounds && engine_ != nullptr; ++round) ctx_.ui.Wait(50);
  if (engine_ == nullptr || !engine_->PortOpen()) {
    // Disconnect also resets the shared engine state when no engine came up.
    Disconnect();
    ctx_.ui.SetBusy(false);
    return false;
  }
  // When the port is not handed over the listing stays empty, yet Connect still returns true and
  // the dialog shows an empty list with download disabled.
  port_handed_over_ = TakeOverPort(*engine_);
  if (port_handed_over_) {
    listing_ = ReadDocListing(
        [this](uint16_t page, uint16_t address, uint16_t length) {
          return ReadDeviceBlock(*engine_, page, address, length);
        },
        ctx_.ui, ctx_.state.messages);
  }
  // Blocks itemChanged while rows are added and checked, so UpdateDownloadButton does not run once
  // per row.
  const QSignalBlocker block(list_);
  for (const DocEntry& entry : listing_.entries) {
    auto* item = new QListWidgetItem(FromOem(entry.text), list_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  ctx_.ui.SetBusy(false);
  return true;
}

void Tdokuw::UpdateDownloadButton() {
  bool any = false;
  for (int row = 0; row < list_->count(); ++row) {
    any = any || list_->item(row)->checkState() == Qt::Checked;
  }
  download_->setEnabled(any && port_handed_over_);
}

void Tdokuw::AskAndDownload() {
  const QString folder = hooks_.choose_folder ? hooks_.choose_folder() : QString();
  if (!folder.isEmpty()) DownloadTo(folder);
}

bool Tdokuw::DownloadTo(const QString& folder) {
  if (engine_ == nullptr || !port_handed_over_) return false;
  std::vector<DocEntry> checked;
  // Bounded by both counts, so a row beyond listing_.entries is never indexed.
  for (int row = 0; row < list_->count() && static_cast<size_t>(row) < listing_.entries.size();
       ++row) {
    if (list_->item(row)->checkState() == Qt::Checked) {
      checked.push_back(listing_.entries[static_cast<size_t>(row)]);
    }
  }
  if (checked.empty()) return false;
  // The range is the archive length in bytes, matching the byte counts the progress callback
  // reports.
  progress_->setRange(0, static_cast<int>(listing_.archive_length));
  progress_->setValue(0);
  ctx_.ui.SetBusy(true);
  const bool done = DownloadDocuments(
      [this](uint16_t page, uint16_t address, uint16_t length) {
        return ReadDeviceBlock(*engine_, page, address, length);
      },
      ctx_.ui, ctx_.state.messages, listing_, checked, folder.toStdString(),
      [this](uint32_t bytes, uint32_t) { progress_->setValue(static_cast<int>(bytes)); });
  ctx_.ui.SetBusy(false);
  return done;
}

void Tdokuw::Disconnect() {
  // The port is released before close_engine destroys the engine it belongs to.
  if (engine_ != nullptr && port_handed_over_) ReleasePort(*engine_);
  port_handed_over_ = false;
  if (engine_ != nullptr && hooks_.close_engine) hooks_.close_engine();
  engine_ = nullptr;
  // These shared engine fields are zeroed on every call, even when no engine was open.
  ctx_.state.engine.pending_job = 0;
  ctx_.state.engine.comm_state = 0;
}

void Tdokuw::done(int result) {
  // Disconnecting before QDialog::done releases the port however the dialog closes, including the
  // Close button's reject.
  Disconnect();
  QDialog::done(result);
}

}  // namespace kestron::ui
