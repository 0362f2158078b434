/*
 * Runs the device selection dialog. Choose defers FillList until the event loop runs. FillList
 * either lists library descriptions off-line or starts a link scan through the hooks. Scan answers
 * arrive through the refresh registry: ScanRefresh calls SyncList to append new device-list lines
 * and move the progress bar. ShowEntry enables "Ok" only for a row whose required files exist, and
 * accept copies that entry into state.desktop.selected and state.link. While filling_ is set, row
 * changes come from the code itself and are not treated as the user's choice.
 */
#include "device/ui/device_selection_dialog.h"

#include <QCheckBox>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/ui/dialog_parts.h"
#include "app/ui/oem_text.h"
#include "app/ui/window_text_apply.h"
#include "device/device_library.h"
#include "device/ui/station_codes_dialog.h"

namespace kestron::ui {

namespace {

// Sets a flag for the lifetime of the scope.
class FlagScope {
 public:
  // The previous value is restored rather than false, so a scope opened while filling_ is already
  // set leaves it set on exit.
  explicit FlagScope(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = before_; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
  bool before_;
};

}  // namespace

Tdevselw::Tdevselw(DesktopContext& context, DeviceSelectionHooks hooks, QWidget* parent)
    : QDialog(parent),
      context_(context),
      hooks_(std::move(hooks)),
      list_(Named(new QListWidget(this), "deviceList")),
      files_(Named(new QLabel(this), "requiredFilesName")),
      progress_(Named(new QProgressBar(this), "scanProgress")),
      off_line_(Named(new QCheckBox(this), "offlineCheck")),
      encrypted_(Named(new QCheckBox(this), "encryptedCheck")),
      ok_(Named(new QPushButton(this), "okButton")),
      cancel_(Named(new QPushButton(this), "cancelButton")),
      refresh_(Named(new QPushButton(this), "refreshButton")),
      device_code_(Named(new QPushButton(this), "deviceCodeButton")),
      documentation_(Named(new QPushButton(this), "documentationButton")),
      help_(Named(new QPushButton(this), "helpButton")) {
  setObjectName(QStringLiteral("Tdevselw"));
  // The list keeps the device list's order (sorted off-line, answer order
  // with a link): row i is entry i.
  list_->setSortingEnabled(false);
  // A line holds the 40-character name and the address, speed and processor
  // columns after it: fixed pitch keeps them aligned, and the whole line fits.
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  list_->setFont(fixed);
  // The width of 66 'M' characters is used because M is among the widest glyphs, so a whole list
  // line stays visible.
  list_->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QString(66, QLatin1Char('M'))));
  progress_->setTextVisible(false);

  auto* left = new QVBoxLayout;
  left->addWidget(Named(new QLabel(this), "devicesFoundLabel"));
  left->addWidget(list_, 1);
  left->addWidget(progress_);
  left->addWidget(off_line_);
  left->addWidget(encrypted_);
  left->addWidget(Named(new QLabel(this), "requiredFilesLabel"));
  left->addWidget(files_);

  auto* right = new QVBoxLayout;
  for (QPushButton* button : {ok_, cancel_, refresh_, device_code_, documentation_, help_}) {
    right->addWidget(button);
  }
  right->addStretch();

  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(right);

  ApplyWindowTexts(this, TextWindow::DeviceSelection, context_.Language());
  ok_->setDefault(true);
  if (!hooks_.on_documentation) {
    documentation_->setToolTip(FromUtf8(context_.Text(Msg::FunctionNotAvailable)));
  }
  {
    // The signals are blocked so that setting the initial states does not call OffLineToggled or
    // EncryptedToggled. Those handlers would refill the list and clear last_selected before the
    // dialog is even shown.
    const QSignalBlocker quiet_off_line(off_line_);
    const QSignalBlocker quiet_encrypted(encrypted_);
    off_line_->setChecked(context_.state.desktop.off_line);
    encrypted_->setChecked(Coded());
  }
  // This is set before ShowEntry and ScanRefresh so that NameText decodes in the mode the current
  // list was filled in.
  list_off_line_ = context_.state.desktop.off_line;
  ShowEntry(-1, false);
  ScanRefresh();

  // Filling and clearing the list also emit this signal. Without the guard, each programmatic row
  // change would report the entry's missing files.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!filling_) ShowEntry(row, true);
  });
  // A double click acts as "Ok", which takes only an entry whose files exist.
  connect(list_, &QListWidget::itemDoubleClicked, this, &Tdevselw::accept);
  connect(off_line_, &QCheckBox::toggled, this, &Tdevselw::OffLineToggled);
  connect(encrypted_, &QCheckBox::toggled, this, &Tdevselw::EncryptedToggled);
  connect(ok_, &QPushButton::clicked, this, &Tdevselw::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(refresh_, &QPushButton::clicked, this, &Tdevselw::Refresh);
  connect(device_code_, &QPushButton::clicked, this, &Tdevselw::OpenDeviceCodes);
  connect(documentation_, &QPushButton::clicked, this, &Tdevselw::OpenDocumentation);
  connect(help_, &QPushButton::clicked, this, [this] {
    if (hooks_.on_help) hooks_.on_help(QStringLiteral("use_2"));
  });

  // The token is removed in the destructor, so no refresh reaches a dialog that no longer exists.
  refresh_token_ = context_.refresh.Add(WindowId::DeviceSelection, [this] { ScanRefresh(); });
}

Tdevselw::~Tdevselw() {
  context_.refresh.Remove(refresh_token_);
  StopScan();
}

bool Tdevselw::Choose() {
  // Filled once the dialog shows, so that a question comes over it; a link
  // that does not open closes it again as cancelled.
  QTimer::singleShot(0, this, [this] {
    // The timer fires inside exec()'s event loop. A false result means the link did not open, and
    // the dialog then ends as cancelled.
    if (!FillList()) reject();
  });
  return exec() == QDialog::Accepted;
}

bool Tdevselw::FillList() {
  // Any earlier scan is ended before its list is cleared.
  StopScan();
  {
    const FlagScope quiet(filling_);
    context_.state.device_list.Clear();
    list_->clear();
  }
  // Clearing the progress makes ScanRefresh show an empty bar, with position 0 of range 1.
  context_.state.scan_progress = {};
  ShowEntry(-1, false);
  ScanRefresh();
  list_off_line_ = context_.state.desktop.off_line;
  if (list_off_line_) {
    FillOffLine();
    return true;
  }
  return FillFromLink();
}

void Tdevselw::FillOffLine() {
  UserInterface& ui = context_.ui;
  ui.SetBusy(true);
  const DescriptionListing listing = ListDescriptions(Directory(), Coded());
  FillOffLineList(context_.state.device_list, listing);
  ui.SetBusy(false);
  if (listing.too_many) {
    ui.Message(context_.Text(Msg::TooManyDeviceFiles), MsgKind::Warning, MsgButtons::Ok);
  }
  SyncList();
  const int last = context_.settings.last_selected;
  // Only an index still within the new list is restored. ShowEntry is passed false, so reopening
  // the dialog shows no missing-files message.
  if (last >= 0 && last < list_->count()) {
    {
      const FlagScope quiet(filling_);
      list_->setCurrentRow(last);
    }
    ShowEntry(last, false);
  }
}

bool Tdevselw::FillFromLink() {
  LinkSettings& link = context_.state.link;
  // For example, devices 1 to 60 span 59, which is more than 50, so the user is asked first.
  // Answering "No" keeps the dialog open with an empty list rather than cancelling it.
  if (int{link.device_to} - int{link.device_from} > kQuietScanRange &&
      context_.ui.Message(context_.Text(Msg::ScanManyDevicesConfirm), MsgKind::Confirmation,
                          MsgButtons::YesNo) != MsgAnswer::Yes) {
    return true;
  }
  // A speed search starts at the highest speed.
  if (link.auto_baud) link.baud = 38400;
  // A missing hook counts as a link that cannot be opened.
  if (!hooks_.start_scan || !hooks_.start_scan()) return false;
  scan_started_ = true;
  ScanRefresh();
  return true;
}

void Tdevselw::StopScan() {
  // The flag is cleared before the hook runs, so later calls from accept, done and the destructor
  // do nothing.
  if (!scan_started_) return;
  scan_started_ = false;
  if (hooks_.stop_scan) hooks_.stop_scan();
}

void Tdevselw::ScanRefresh() {
  SyncList();
  const ScanProgress& scan = context_.state.scan_progress;
  // A bar without a range would show "busy" instead of a position.
  const int maximum = std::max(scan.maximum, 1);
  progress_->setRange(0, maximum);
  // A position outside 0 to maximum is pinned to the nearer end.
  progress_->setValue(std::clamp(scan.position, 0, maximum));
}

QString Tdevselw::NameText(const std::string& bytes) const {
  // Off-line names are file names; a device reports its names in the OEM code page.
  return list_off_line_ ? QFile::decodeName(QByteArray::fromStdString(bytes)) : FromOem(bytes);
}

void Tdevselw::SyncList() {
  const auto& lines = context_.state.device_list.DisplayLines();
  const FlagScope quiet(filling_);
  // The widget only grows by appending. If the device list got shorter, for example after Clear,
  // the widget is rebuilt from row 0. With 3 rows shown and 5 lines, rows 3 and 4 are added.
  if (static_cast<size_t>(list_->count()) > lines.size()) {
    list_->clear();
    ShowEntry(-1, false);
  }
  for (size_t i = static_cast<size_t>(list_->count()); i < lines.size(); ++i) {
    list_->addItem(NameText(lines[i]));
  }
}

std::string Tdevselw::Directory() const {
  return context_.settings.device_directory;
}

std::string Tdevselw::EntryTypeName(int row) const {
  const DeviceList& devices = context_.state.device_list;
  const auto index = static_cast<size_t>(row);
  // Off-line the list text is the file's base name in full.
  return list_off_line_ ? devices.DisplayLines()[index] : devices.Entries()[index].type_name;
}

bool Tdevselw::ValidRow(int row) const {
  return row >= 0 && static_cast<size_t>(row) < context_.state.device_list.Count();
}

void Tdevselw::ShowEntry(int row, bool report_missing) {
  // Both buttons start disabled, so an invalid row, or an entry whose files are missing, leaves
  // them off.
  ok_->setEnabled(false);
  documentation_->setEnabled(false);
  if (!ValidRow(row)) {
    files_->setText(FromUtf8(kNoRequiredFiles));
    return;
  }
  const DeviceListEntry& entry = context_.state.device_list.Entries()[static_cast<size_t>(row)];
  const RequiredFiles files = RequiredFilesOf(Directory(), EntryTypeName(row), Coded());
  files_->setText(NameText(files.Line()));
  // Documentation is available only for an entry a device answered with, only when its comp_level
  // is positive, and only when the owner supplied the hook.
  documentation_->setEnabled(!list_off_line_ && entry.comp_level > 0 &&
                             static_cast<bool>(hooks_.on_documentation));
  if (RequiredFilesExist(files)) {
    ok_->setEnabled(true);
  } else if (report_missing) {
    context_.ui.Message(MissingFilesMessage(context_.state.messages, files), MsgKind::Information,
                        MsgButtons::Ok);
  }
}

void Tdevselw::accept() {
  const int row = list_->currentRow();
  if (!ValidRow(row)) {
    reject();
    return;
  }
  // An entry whose files are missing cannot be taken.
  if (!ok_->isEnabled()) return;
  StopScan();
  const DeviceList& devices = context_.state.device_list;
  // The entry is copied before the selection is written into the shared state.
  const DeviceListEntry entry = devices.Entries()[static_cast<size_t>(row)];
  SelectedDevice& selected = context_.state.desktop.selected;
  selected.coded = Coded();
  if (list_off_line_) {
    const std::string name = devices.DisplayLines()[static_cast<size_t>(row)];
    // An unresolvable path is stored as an empty base_path rather than failing the choice.
    selected.base_path = LibraryPath(Directory(), name).value_or(std::string());
    selected.type_name = name;
    selected.display_name = name;
    selected.comp_level = 0;
  } else {
    selected.base_path = LibraryPath(Directory(), entry.type_name).value_or(std::string());
    selected.type_name = entry.type_name;
    selected.display_name = entry.name;
    selected.comp_level = entry.comp_level;
    LinkSettings& link = context_.state.link;
    link.device_code = entry.device_code;
    // A speed of 0 leaves the current link speed unchanged.
    if (entry.baud != 0) link.baud = entry.baud;
  }
  context_.settings.last_selected = row;
  QDialog::accept();
}

void Tdevselw::done(int result) {
  // Every way of closing the dialog passes through here, including reject and the window's close
  // button.
  StopScan();
  QDialog::done(result);
}

void Tdevselw::OffLineToggled(bool off_line) {
  context_.state.desktop.off_line = off_line;
  context_.settings.off_line = off_line;
  // The stored row index belongs to the other mode's list, so it is dropped.
  context_.settings.last_selected = -1;
  if (!FillList()) reject();
}

void Tdevselw::EncryptedToggled(bool coded) {
  context_.settings.coded_descriptions = coded;
  if (list_off_line_) {
    // Off-line, the listing depends on the coded setting, so the whole list is rebuilt.
    FillList();
  } else {
    // The devices stay; the chosen one's files are now the other pair.
    ShowEntry(list_->currentRow(), false);
  }
}

void Tdevselw::Refresh() {
  if (!FillList()) reject();
}

void Tdevselw::OpenDeviceCodes() {
  Tkodform codes(context_, hooks_.on_help, this);
  codes.Choose();
}

void Tdevselw::OpenDocumentation() {
  const int row = list_->currentRow();
  // The row and hook are checked again before the entry is used.
  if (!ValidRow(row) || !hooks_.on_documentation) return;
  const DeviceListEntry entry = context_.state.device_list.Entries()[static_cast<size_t>(row)];
  hooks_.on_documentation(entry);
}

}  // namespace kestron::ui
