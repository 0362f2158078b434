// The protocol monitor window and its "Protocol" page: the log, the four
// counters, Reset, and saving the exchange for a colleague.

#include "monitor/ui/protocol_monitor_window.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/ui/dialog_parts.h"
#include "app/ui/oem_text.h"
#include "app/ui/window_text_apply.h"
#include "monitor/counter_text.h"
#include "monitor/device_debugger.h"
#include "monitor/log_export.h"

namespace kestron::ui {

// Tabs are added in the order of the Page enum (0, 1, 2). setTabText and PageChanged rely on those
// indices.
Tprotow::Tprotow(DesktopContext& ctx, ProtocolMonitorHooks hooks, QWidget* parent)
    : QWidget(parent), ctx_(ctx), hooks_(std::move(hooks)), pages_(new QTabWidget(this)) {
  setObjectName(QStringLiteral("Tprotow"));
  pages_->setObjectName(QStringLiteral("PageControl1"));
  pages_->addTab(BuildProtocolPage(), QStringLiteral("Protocol"));
  pages_->addTab(BuildDebuggerPage(), QStringLiteral("Debugger"));
  pages_->addTab(BuildControlPage(), QStringLiteral("Device control"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  setWindowTitle(QStringLiteral("Protocol debug"));
  // Tab titles are not named widgets, so they are looked up separately, each falling back to its
  // current English text.
  ApplyWindowTexts(this, TextWindow::ProtocolMonitor, ctx_.Language());
  const unsigned language = ctx_.Language();
  pages_->setTabText(kProtocolPage, WindowTextOr(TextWindow::ProtocolMonitor, "protocolPage",
                                                 language, pages_->tabText(kProtocolPage)));
  pages_->setTabText(kDebuggerPage, WindowTextOr(TextWindow::ProtocolMonitor, "debuggerPage",
                                                 language, pages_->tabText(kDebuggerPage)));
  pages_->setTabText(kControlPage, WindowTextOr(TextWindow::ProtocolMonitor, "deviceControlPage",
                                                language, pages_->tabText(kControlPage)));
  // The connection is made after the tabs are added. Adding the first tab emits currentChanged,
  // which would otherwise reach PageChanged during construction.
  connect(pages_, &QTabWidget::currentChanged, this, &Tprotow::PageChanged);
  debugger_timer_.setInterval(800);
  connect(&debugger_timer_, &QTimer::timeout, this, &Tprotow::DebuggerTick);
  // Not resizable: the pages keep the size their controls give them.
  setFixedSize(sizeHint().expandedTo(QSize(560, 460)));
  // shown_added_ starts at 0, so this first sync shows every line the log already holds.
  SyncLog();
  RefreshCounters();
}

// The cyclic timer is not restarted here; closeEvent does that through LeaveDebugger.
Tprotow::~Tprotow() {
  // The main window may be going too: only the line is given back here.
  StopQuerying();
}

void Tprotow::closeEvent(QCloseEvent* event) {
  // The debugger is left and the cyclic timer restarted before Closed is emitted.
  LeaveDebugger();
  QWidget::closeEvent(event);
  emit Closed();
}

QString Tprotow::Text(const char* control, const QString& fallback) const {
  return WindowTextOr(TextWindow::ProtocolMonitor, control, ctx_.Language(), fallback);
}

QWidget* Tprotow::BuildProtocolPage() {
  auto* page = new QWidget(this);
  memo_ = Named(new QPlainTextEdit(page), "Memo");
  memo_->setReadOnly(true);
  memo_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: navy; color: white; }"));
  auto* grid = new QGridLayout;
  // The first string of each pair names the label and, with "Value" appended, its counter label.
  // The second is the English text.
  const std::array<std::pair<const char*, const char*>, 4> labels{{{"binl", "Bytes in:"},
                                                                    {"boutl", "Bytes out:"},
                                                                    {"crcl", "Checksum errors:"},
                                                                    {"framel", "Frame errors"}}};
  for (size_t i = 0; i < labels.size(); ++i) {
    auto* label = Named(new QLabel(QString::fromLatin1(labels[i].second), page), labels[i].first);
    counters_[i] = Named(new QLabel(page), (std::string(labels[i].first) + "Value").c_str());
    counters_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    counters_[i]->setMinimumWidth(110);
    // The pairs fill two columns. i=0 goes to row 0 col 0, i=1 to row 1 col 0, i=2 to row 0 col 2,
    // and i=3 to row 1 col 2.
    const int row = static_cast<int>(i % 2);
    const int column = static_cast<int>(i / 2) * 2;
    grid->addWidget(label, row, column);
    grid->addWidget(counters_[i], row, column + 1);
  }
  auto* reset = Named(new QPushButton(QStringLiteral("Reset"), page), "BitBtn1");
  auto* save = Named(new QPushButton(QStringLiteral("Save log"), page), "saveLogButton");
  auto* capture =
      Named(new QPushButton(QStringLiteral("Export capture"), page), "exportCaptureButton");
  connect(reset, &QPushButton::clicked, this, &Tprotow::ResetCounters);
  connect(save, &QPushButton::clicked, this, &Tprotow::AskSaveLog);
  connect(capture, &QPushButton::clicked, this, &Tprotow::AskExportCapture);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(save);
  buttons->addWidget(capture);
  buttons->addStretch();
  buttons->addWidget(reset);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(memo_, 1);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  return page;
}

void Tprotow::SyncLog() {
  const ProtocolLog& log = ctx_.state.log;
  const auto& lines = log.Lines();
  // Added() is a running total of lines ever added, so the difference is the number of lines this
  // memo has not yet shown.
  const uint64_t fresh = log.Added() - shown_added_;
  if (fresh == 0) return;
  QScrollBar* bar = memo_->verticalScrollBar();
  // The scroll position is read before the text changes. The view keeps following the tail only if
  // the user was already at the end.
  const bool at_end = bar->value() == bar->maximum();
  // A full reload happens when more lines arrived than the log holds, or when appending would make
  // the memo longer than the log. An empty memo counts one block, hence the +1. Example: log size
  // 1000, memo 990 blocks, fresh 20 gives 1010 > 1001, so reload.
  if (fresh > lines.size() || static_cast<size_t>(memo_->blockCount()) + fresh > lines.size() + 1) {
    // The log was cleared in between (more than 1000 lines): show what it holds.
    QStringList all;
    for (const std::string& line : lines) all << FromOem(line);
    memo_->setPlainText(all.join(QLatin1Char('\n')));
  } else {
    // Only the newest lines are appended: with size 50 and fresh 3, indices 47 to 49.
    for (size_t i = lines.size() - static_cast<size_t>(fresh); i < lines.size(); ++i) {
      memo_->appendPlainText(FromOem(lines[i]));
    }
  }
  shown_added_ = log.Added();
  if (at_end) bar->setValue(bar->maximum());
}

void Tprotow::RefreshCounters() {
  // Syncing first means each main timer round brings new log lines together with the counters.
  SyncLog();
  const LinkCounters& c = ctx_.state.log.counters;
  const unsigned language = ctx_.Language();
  // Byte counts go through CounterText for the language; the error counts are plain numbers.
  counters_[0]->setText(QString::fromStdString(CounterText(c.bytes_received, language)));
  counters_[1]->setText(QString::fromStdString(CounterText(c.bytes_sent, language)));
  counters_[2]->setText(QString::number(c.checksum_errors));
  counters_[3]->setText(QString::number(c.frame_errors));
}

void Tprotow::ResetCounters() {
  ProtocolLog& log = ctx_.state.log;
  log.counters = {};
  log.Clear();
  log.ClearCapture();
  memo_->clear();
  // shown_added_ is taken after Clear, so the next sync counts only lines added after the reset.
  shown_added_ = log.Added();
  RefreshCounters();
}

bool Tprotow::SaveLogTo(const QString& path) {
  // On failure the message names the path and false is returned after it was shown.
  if (SaveMonitorLog(path.toStdString(), ctx_.state.log.Lines())) return true;
  ctx_.ui.Message(std::string(ctx_.Text(Msg::LogSaveFailed)) + path.toStdString(), MsgKind::Error,
                  MsgButtons::Ok);
  return false;
}

bool Tprotow::ExportCaptureTo(const QString& path) {
  // The capture comes from the log's Captured() data, not its lines; a failure shows the same
  // message as the log.
  if (SaveCapture(path.toStdString(), ctx_.state.log.Captured())) return true;
  ctx_.ui.Message(std::string(ctx_.Text(Msg::LogSaveFailed)) + path.toStdString(), MsgKind::Error,
                  MsgButtons::Ok);
  return false;
}

void Tprotow::AskSaveLog() {
  const QString path = QFileDialog::getSaveFileName(
      this, Text("saveLogButton", QStringLiteral("Save log")), QStringLiteral("monitor.txt"),
      Text("logFilter", QStringLiteral("Text file (*.txt)")));
  // A cancelled dialog gives an empty path, and nothing is written.
  if (!path.isEmpty()) SaveLogTo(path);
}

void Tprotow::AskExportCapture() {
  const QString path = QFileDialog::getSaveFileName(
      this, Text("exportCaptureButton", QStringLiteral("Export capture")),
      QStringLiteral("capture.txt"), Text("logFilter", QStringLiteral("Text file (*.txt)")));
  if (!path.isEmpty()) ExportCaptureTo(path);
}

}  // namespace kestron::ui
