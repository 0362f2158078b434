// The protocol monitor's "Debugger" page: the memory window to watch, the
// symbols of a map file, and the readings every 800 ms. While the page is
// shown the main window's cyclic queries stop and the engine stays idle.

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <fstream>

#include "app/ui/dialog_parts.h"
#include "app/ui/oem_text.h"
#include "link/comm_thread.h"
#include "link/device_memory.h"
#include "monitor/debugger_request.h"
#include "monitor/device_debugger.h"
#include "monitor/ui/protocol_monitor_window.h"

namespace kestron::ui {

// Builds the debugger page. The address edit, the count combo and the byte/word pair make up the
// request. The symbol list only fills those fields, and the result memo is rewritten on each timer
// round.
QWidget* Tprotow::BuildDebuggerPage() {
  auto* page = new QWidget(this);
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  auto* address_label = Named(new QLabel(QStringLiteral("Address:"), page), "addressLabel");
  address_ = Named(new QLineEdit(QStringLiteral("$8000"), page), "Edit1");
  auto* count_label = Named(new QLabel(QStringLiteral("Nr. of datas:"), page), "countLabel");
  count_ = Named(new QComboBox(page), "ComboBox1");
  // The combo offers exactly kDebugItemCounts. StartQuerying rejects any count outside that set,
  // and EnterDebugger resets the combo to its first entry.
  for (uint8_t count : kDebugItemCounts) count_->addItem(QString::number(count));
  byte_ = Named(new QRadioButton(QStringLiteral("Byte"), page), "RadioButton1");
  word_ = Named(new QRadioButton(QStringLiteral("Word"), page), "RadioButton2");
  byte_->setChecked(true);
  auto* symbols_label = Named(new QLabel(QStringLiteral("Symbols:"), page), "symbolsLabel");
  symbols_ = Named(new QListWidget(page), "ListBox1");
  symbols_->setFont(fixed);
  map_button_ = Named(new QPushButton(QStringLiteral("Load map file"), page), "BitBtn2");
  auto* result_label = Named(new QLabel(QStringLiteral("Result:"), page), "resultLabel");
  result_ = Named(new QPlainTextEdit(page), "Memo1");
  result_->setReadOnly(true);
  result_->setFont(fixed);
  query_ = Named(new QCheckBox(QStringLiteral("Start querying"), page), "CheckBox1");
  // These six widgets are hidden while a query runs, so the running request's address, count and
  // width cannot be edited. The map button and symbol list are disabled instead of hidden.
  query_hidden_ = {address_label, address_, count_label, count_, byte_, word_};

  auto* left = new QGridLayout;
  left->addWidget(address_label, 0, 0);
  left->addWidget(address_, 0, 1);
  left->addWidget(count_label, 1, 0);
  left->addWidget(count_, 1, 1);
  left->addWidget(byte_, 2, 0);
  left->addWidget(word_, 2, 1);
  left->addWidget(result_label, 3, 0, 1, 2);
  left->addWidget(result_, 4, 0, 1, 2);
  left->addWidget(query_, 5, 0, 1, 2);
  auto* right = new QVBoxLayout;
  right->addWidget(symbols_label);
  right->addWidget(symbols_, 1);
  right->addWidget(map_button_);
  auto* layout = new QHBoxLayout(page);
  layout->addLayout(left, 1);
  layout->addLayout(right, 1);

  connect(map_button_, &QPushButton::clicked, this, &Tprotow::AskMapFile);
  connect(symbols_, &QListWidget::currentRowChanged, this, &Tprotow::ChooseSymbol);
  // currentRowChanged does not fire when the current row is clicked again, so a click also calls
  // ChooseSymbol. That refills fields the user edited by hand.
  connect(symbols_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { ChooseSymbol(symbols_->row(item)); });
  connect(query_, &QCheckBox::toggled, this, &Tprotow::QueryToggled);
  return page;
}

// The level comes from the selected entry's comp_level, or from the identified one when the
// selected level is 0. The page opens only for a loaded, on-line device with a nonzero level and a
// running engine.
bool Tprotow::DebuggerAllowed() const {
  const ProgramState& state = ctx_.state;
  const uint8_t level = state.desktop.selected.comp_level != 0 ? state.desktop.selected.comp_level
                                                               : state.identified.comp_level;
  return state.device.loaded && !state.desktop.off_line && level != 0 && hooks_.engine &&
         hooks_.engine() != nullptr;
}

void Tprotow::PageChanged(int index) {
  if (changing_page_) return;
  // A refused switch puts the tab back under a signal blocker, so this handler does not run for
  // the restore and page_ keeps the old page.
  if (index == kDebuggerPage && !DebuggerAllowed()) {
    // The page cannot be entered: stay where we were.
    const QSignalBlocker block(pages_);
    pages_->setCurrentIndex(page_);
    return;
  }
  // Leaving runs before page_ changes because LeaveDebugger does nothing unless page_ is still the
  // debugger page.
  if (page_ == kDebuggerPage && index != kDebuggerPage) LeaveDebugger();
  page_ = index;
  if (index == kDebuggerPage) EnterDebugger();
}

// Stops the main window's cyclic timer and clears the requested and pending jobs, so the engine is
// given no new job. It then waits for the engine with the busy indicator on.
void Tprotow::EnterDebugger() {
  if (hooks_.cyclic_timer) hooks_.cyclic_timer(false);
  EngineVars& e = ctx_.state.engine;
  e.job_request = 0;
  e.pending_job = 0;
  ctx_.ui.SetBusy(true);
  // The engine hook is called unchecked here. This is only reached after DebuggerAllowed found it
  // set and returning an engine.
  if (TCommThread* engine = hooks_.engine()) WaitForEngineIdle(*engine);
  ctx_.ui.SetBusy(false);
  count_->setCurrentIndex(0);
}

void Tprotow::LeaveDebugger() {
  // The guard lets closeEvent call this on any page. The cyclic timer is restarted only when the
  // debugger page was really left, matching the stop in EnterDebugger.
  if (page_ != kDebuggerPage) return;
  page_ = kProtocolPage;
  EndQuerying();
  if (hooks_.cyclic_timer) hooks_.cyclic_timer(true);
}

void Tprotow::ShowQueryControls(bool shown) {
  for (QWidget* widget : query_hidden_) widget->setVisible(shown);
  map_button_->setEnabled(shown);
  symbols_->setEnabled(shown);
}

void Tprotow::QueryToggled(bool on) {
  if (on) {
    StartQuerying();
  } else {
    EndQuerying();
  }
}

// The box is unchecked under a blocker so QueryToggled does not run again. EndQuerying is also
// reached from failure paths where the box is still checked.
void Tprotow::EndQuerying() {
  StopQuerying();
  {
    const QSignalBlocker block(query_);
    query_->setChecked(false);
  }
  result_->clear();
  ShowQueryControls(true);
}

void Tprotow::StartQuerying() {
  TCommThread* engine = hooks_.engine ? hooks_.engine() : nullptr;
  const std::string address_text = ToOem(address_->text());
  const auto address = ParseDebuggerNumber(address_text);
  const auto count = ParseDebuggerNumber(ToOem(count_->currentText()));
  // The request is rejected when the address does not parse or exceeds the 16-bit range (e.g.
  // "$10000"), when the count does not parse or is not an offered count, or when no engine runs.
  // The message appears only when an engine exists.
  if (!address || *address > 0xFFFF || !count || !IsDebugItemCount(*count) || engine == nullptr) {
    EndQuerying();
    if (engine != nullptr) {
      ctx_.ui.Message("'" + address_text + "'" + std::string(ctx_.Text(Msg::NotValidInteger)),
                      MsgKind::Error, MsgButtons::Ok);
    }
    return;
  }
  ShowQueryControls(false);
  // The engine pointer is kept beside the debugger so DebuggerTick can tell when communication has
  // moved to another engine or stopped.
  debugger_ = std::make_unique<DeviceDebugger>(*engine);
  debugger_engine_ = engine;
  const DebugRequest request{static_cast<uint16_t>(*address), static_cast<uint8_t>(*count),
                             word_->isChecked()};
  if (!debugger_->Start(request)) {
    EndQuerying();  // the failure's message was shown
    return;
  }
  // From here DebuggerTick runs every 800 ms, the interval set in the constructor.
  debugger_timer_.start();
}

void Tprotow::StopQuerying() {
  // This can be called with nothing running: stopping an idle timer and resetting an empty pointer
  // do nothing.
  debugger_timer_.stop();
  if (debugger_) debugger_->Stop();
  debugger_.reset();
  debugger_engine_ = nullptr;
}

void Tprotow::DebuggerTick() {
  // The engine may have gone (communication paused): nothing to ask then.
  TCommThread* engine = hooks_.engine ? hooks_.engine() : nullptr;
  // Querying also ends when the engine now offered differs from the one the debugger was built on.
  if (!debugger_ || engine == nullptr || engine != debugger_engine_) {
    EndQuerying();
    return;
  }
  const auto lines = debugger_->Poll();
  if (!lines) {
    EndQuerying();  // the failure's message was shown
    // The counters are refreshed on failure too, so the failed exchange appears in the log.
    RefreshCounters();
    return;
  }
  QStringList text;
  // Each round replaces the whole result with the lines converted from OEM text.
  for (const std::string& line : *lines) text << FromOem(line);
  result_->setPlainText(text.join(QLatin1Char('\n')));
  RefreshCounters();
}

void Tprotow::AskMapFile() {
  const QString path = QFileDialog::getOpenFileName(
      this, Text("BitBtn2", QStringLiteral("Load map file")), QString(),
      Text("mapFilter", QStringLiteral("Map file (*.map)")));
  if (!path.isEmpty()) LoadMapFile(path);
}

void Tprotow::LoadMapFile(const QString& path) {
  // Clearing first means a failed load leaves an empty list and an empty map, so ChooseSymbol
  // finds no stale symbols.
  symbols_->clear();
  map_ = MapFile{};
  std::ifstream in(path.toStdString(), std::ios::binary);
  const std::string name = QFileInfo(path).fileName().toStdString();
  if (!in) {
    ctx_.ui.Message(std::string(ctx_.Text(Msg::MapFileUnreadable)) + name, MsgKind::Error,
                    MsgButtons::Ok);
    return;
  }
  map_ = ReadMapFile(in);
  if (!map_.table_found) {
    ctx_.ui.Message(std::string(ctx_.Text(Msg::SymbolTableNotFound)) + name, MsgKind::Error,
                    MsgButtons::Ok);
    return;
  }
  // Filling without signals keeps currentRowChanged from overwriting the address fields while
  // items are added.
  const QSignalBlocker block(symbols_);
  for (const MapSymbol& symbol : map_.symbols) symbols_->addItem(FromOem(symbol.line));
  // The symbols that fit are already listed when this notice appears.
  if (map_.cut) {
    ctx_.ui.Message(ctx_.Text(Msg::MapSymbolsCut), MsgKind::Information, MsgButtons::Ok);
  }
}

void Tprotow::ChooseSymbol(int row) {
  // Symbols are ignored while a query runs. A row of -1 from a cleared list is ignored too.
  if (debugger_ || row < 0 || static_cast<size_t>(row) >= map_.symbols.size()) return;
  const MapSymbol& symbol = map_.symbols[static_cast<size_t>(row)];
  // Four hex digits, zero-padded and upper case: address 0x1a2 becomes "$01A2".
  address_->setText(QStringLiteral("$%1").arg(symbol.address, 4, 16, QLatin1Char('0')).toUpper());
  count_->setCurrentText(QString::number(symbol.count));
  (symbol.bits == 16 ? word_ : byte_)->setChecked(true);
}

}  // namespace kestron::ui
