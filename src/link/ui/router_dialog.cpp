/*
 * Builds the router dialog: a list filled from the router file, and a switch button that stays
 * disabled until a row is clicked. LoadList keeps values_ parallel to the list rows, so row i of
 * the list stands for values_[i], and SwitchSelected relies on this to pick the value. A switch
 * creates the engine for just the one frame and destroys it again, then records the channel in the
 * program state. A refused switch closes the dialog; a done one shows a notice and leaves the
 * dialog open.
 */
#include "link/ui/router_dialog.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/messages.h"
#include "app/ui/dialog_parts.h"
#include "app/ui/oem_text.h"
#include "app/ui/program.h"
#include "app/ui/window_text_apply.h"
#include "link/router_switch.h"
#include "link/router_table.h"

namespace kestron::ui {

Tinfof::Tinfof(Program& program, QWidget* parent)
    : QDialog(parent),
      program_(program),
      list_(Named(new QListWidget(this), "ListBox1")),
      switch_(Named(new QPushButton(this), "BitBtn1")) {
  setObjectName(QStringLiteral("Tinfof"));
  auto* close = Named(new QPushButton(this), "BitBtn2");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Named(new QLabel(this), "channelsLabel"));
  layout->addWidget(list_);
  layout->addLayout(ButtonRow({switch_, close}));
  list_->setMinimumWidth(360);
  ApplyWindowTexts(this, TextWindow::Router, program_.State().messages.Language());

  connect(list_, &QListWidget::itemClicked, this, [this] { switch_->setEnabled(true); });
  connect(list_, &QListWidget::itemDoubleClicked, switch_, &QPushButton::click);
  connect(switch_, &QPushButton::clicked, this, [this] {
    const auto value = SwitchSelected();
    // Any nullopt closes the dialog: no usable row, an engine already running, or a port that did
    // not open.
    if (!value) {
      reject();
      return;
    }
    program_.Ui().Message(RouterSwitchNotice(*value), MsgKind::Information, MsgButtons::Ok);
  });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  LoadList();
}

void Tinfof::LoadList() {
  // The list is rebuilt with no row selected, so switching waits for a new click; values_ is
  // cleared with it to stay parallel.
  switch_->setEnabled(false);
  list_->clear();
  values_.clear();
  const auto text = ReadRouterFile(std::string(kRouterFileName));
  // An unreadable file leaves both the list and values_ empty, and only the error is shown.
  if (!text) {
    program_.Ui().Message(kRouterFileNotFound, MsgKind::Error, MsgButtons::Ok);
    return;
  }
  const RouterTable table = ParseRouterTable(*text);
  for (const auto& entry : table.entries) {
    list_->addItem(FromOem(entry.name));
    values_.push_back(entry.value);
  }
  // The table's error is shown after the entries are listed, so the entries parsed before the
  // fault still appear.
  if (table.error) program_.Ui().Message(*table.error, MsgKind::Error, MsgButtons::Ok);
}

std::optional<uint16_t> Tinfof::SwitchSelected() {
  const int row = list_->currentRow();
  // Covers both no selection (row -1) and a row with no matching value.
  if (row < 0 || static_cast<size_t>(row) >= values_.size()) return std::nullopt;
  // A running engine is not disturbed; the switch is refused instead of creating a second one.
  if (program_.EngineRunning()) return std::nullopt;
  const bool open = program_.CreateEngine();
  program_.Ui().ProcessMessages();
  if (!open) {
    // The engine is destroyed even when opening failed, so no partly created engine is left behind
    // for the next call.
    program_.DestroyEngine();
    return std::nullopt;
  }
  const uint16_t value = values_[static_cast<size_t>(row)];
  SwitchRouter(program_.Port(), program_.Ui(), program_.State().log, value);
  program_.State().router_channel = value;
  program_.DestroyEngine();
  return value;
}

}  // namespace kestron::ui
