/*
 * Builds the viewer's main window and keeps its channel table in step with the waveform view. Open
 * reads a recording into an owned WaveformSet, points the view at it and rebuilds one table row
 * per trace. The view's CursorsChanged signal drives UpdateReadings, which refills the cursor
 * label and each row's cursor values, RMS and peak. Checking a row's Show box shows or hides that
 * trace in the view. set_ must outlive the view's use of it, because the view keeps only the
 * pointer.
 */
#include "kestronview/viewer_window.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "kestronview/waveform_view.h"

namespace kestron::view {
namespace {

// Column indexes of the channel table; kColumns is their count and sizes the table.
enum Column { kShow, kName, kUnit, kAtCursor1, kAtCursor2, kRms, kPeak, kColumns };

// Five significant digits, with 'g' choosing plain or exponent form; 12.345678 shows as 12.346.
QString Number(double value) { return QString::number(value, 'g', 5); }

}  // namespace

ViewerWindow::ViewerWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("kestronview"));
  setWindowTitle(QStringLiteral("kestronview"));
  // The widgets are parented to the splitter or to lower, so Qt deletes them with the window; only
  // set_ is owned through a smart pointer.
  auto* splitter = new QSplitter(Qt::Vertical, this);
  view_ = new WaveformView(splitter);
  auto* lower = new QWidget(splitter);
  auto* layout = new QVBoxLayout(lower);
  layout->setContentsMargins(4, 4, 4, 4);
  cursor_label_ = new QLabel(lower);
  cursor_label_->setObjectName(QStringLiteral("cursorLabel"));
  layout->addWidget(cursor_label_);
  table_ = new QTableWidget(0, kColumns, lower);
  table_->setObjectName(QStringLiteral("channelTable"));
  table_->setHorizontalHeaderLabels({tr("Show"), tr("Channel"), tr("Unit"), tr("At C1"),
                                     tr("At C2"), tr("RMS C1-C2"), tr("Peak C1-C2")});
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(table_);
  // The plot gets three parts of the height and the table one.
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 1);
  setCentralWidget(splitter);

  QMenu* file = menuBar()->addMenu(tr("&File"));
  file->addAction(tr("&Open..."), QKeySequence::Open, this, &ViewerWindow::ChooseFile);
  file->addAction(tr("&Quit"), QKeySequence::Quit, this, &QWidget::close);
  QMenu* view = menuBar()->addMenu(tr("&View"));
  view->addAction(tr("Zoom to &fit"), QKeySequence(Qt::Key_Home), view_, &WaveformView::ZoomToFit);

  connect(view_, &WaveformView::CursorsChanged, this, &ViewerWindow::UpdateReadings);
  // Only Show-column changes reach the view; the other cells are read-only text.
  connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (item->column() == kShow) view_->SetVisible(static_cast<size_t>(item->row()),
                                                   item->checkState() == Qt::Checked);
  });
  resize(1100, 760);
}

ViewerWindow::~ViewerWindow() = default;

void ViewerWindow::ChooseFile() {
  const QString path = QFileDialog::getOpenFileName(
      this, tr("Open recording"), QString(),
      tr("Recordings (*.zav *.cfg *.cff *.CFG);;Sample files (*.zav);;COMTRADE (*.cfg *.cff)"));
  // A cancelled dialog returns an empty path, and nothing is opened.
  if (!path.isEmpty()) Open(path);
}

bool ViewerWindow::Open(const QString& path, bool quiet) {
  std::string error;
  // On a read failure the current set stays loaded and shown.
  auto set = ReadWaveforms(path.toStdString(), error);
  if (!set) {
    if (!quiet) QMessageBox::critical(this, tr("kestronview"), QString::fromStdString(error));
    return false;
  }
  set_ = std::make_unique<WaveformSet>(std::move(*set));
  setWindowTitle(QFileInfo(path).fileName() + QStringLiteral(" - ") +
                 QString::fromLatin1(set_->title.c_str()) + QStringLiteral(" - kestronview"));
  view_->SetWaveforms(set_.get());
  // Blocks itemChanged while the rows are rebuilt, so setting each Show box does not call
  // SetVisible.
  const QSignalBlocker block(table_);
  table_->setRowCount(static_cast<int>(set_->traces.size()));
  for (size_t i = 0; i < set_->traces.size(); ++i) {
    const auto& t = set_->traces[i];
    const int row = static_cast<int>(i);
    auto* show = new QTableWidgetItem;
    show->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    show->setCheckState(Qt::Checked);
    table_->setItem(row, kShow, show);
    table_->setItem(row, kName, new QTableWidgetItem(QString::fromLatin1(t.name.c_str())));
    table_->setItem(row, kUnit, new QTableWidgetItem(QString::fromLatin1(t.unit.c_str())));
    // Empty items in the reading columns, so UpdateReadings can set text on item() without finding
    // null.
    for (int c = kAtCursor1; c < kColumns; ++c) table_->setItem(row, c, new QTableWidgetItem);
  }
  // Puts the cursors at 0 and 20 ms; each SetCursor emits CursorsChanged, which fills in the
  // readings for the new file.
  view_->SetCursor(0, 0);
  view_->SetCursor(1, 20);
  return true;
}

void ViewerWindow::UpdateReadings() {
  // Cursor moves made before any file is opened change nothing.
  if (!set_) return;
  const double c1 = view_->Cursor(0);
  const double c2 = view_->Cursor(1);
  cursor_label_->setText(tr("C1 = %1 ms   C2 = %2 ms   C2 - C1 = %3 ms")
                             .arg(Number(c1), Number(c2), Number(c2 - c1)));
  // Blocked so the text updates do not raise itemChanged.
  const QSignalBlocker block(table_);
  for (size_t i = 0; i < set_->traces.size(); ++i) {
    const auto& t = set_->traces[i];
    const int row = static_cast<int>(i);
    // An empty result from ValueAt leaves that cell blank.
    const auto v1 = ValueAt(t, c1);
    const auto v2 = ValueAt(t, c2);
    table_->item(row, kAtCursor1)->setText(v1 ? Number(*v1) : QString());
    table_->item(row, kAtCursor2)->setText(v2 ? Number(*v2) : QString());
    const TraceStats stats = StatsBetween(t, c1, c2);
    // RMS and peak are shown only for analog traces with at least one point between the cursors.
    table_->item(row, kRms)->setText(t.analog && stats.points ? Number(stats.rms) : QString());
    table_->item(row, kPeak)->setText(t.analog && stats.points ? Number(stats.peak) : QString());
  }
}

}  // namespace kestron::view
