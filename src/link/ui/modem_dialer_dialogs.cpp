/*
 * Implements the modem dialer: a phone list window that dials the selected entry through the
 * program's port, a modem settings window, and a read-only status window that lists the dialing
 * steps. Tphonef loads the list each time it is shown and saves it each time it is hidden. Its
 * call button opens the port by creating the engine, passes the modem strings from the settings to
 * DialModem and reports each step in the status window. Tmodsetupf edits the same settings that
 * the dial reads, writing them back only on OK.
 */
#include "link/ui/modem_dialer_dialogs.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/modem_strings.h"
#include "app/ui/dialog_parts.h"
#include "app/ui/help.h"
#include "app/ui/program.h"
#include "app/ui/window_text_apply.h"
#include "link/phone_list.h"

namespace kestron::ui {

Tphstatef::Tphstatef(QWidget* parent)
    : QDialog(parent), lines_(Named(new QPlainTextEdit(this), "Memo1")) {
  setObjectName(QStringLiteral("Tphstatef"));
  // The status window only displays the lines that the dial reports.
  lines_->setReadOnly(true);
  lines_->setMinimumSize(420, 240);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lines_);
}

void Tphstatef::Clear() { lines_->clear(); }

void Tphstatef::Add(const QString& line) { lines_->appendPlainText(line); }

Tmodsetupf::Tmodsetupf(Program& program, QWidget* parent)
    : QDialog(parent),
      program_(program),
      dial_(Named(new QLineEdit(this), "Edit1")),
      init_(Named(new QLineEdit(this), "Edit2")),
      reset_(Named(new QLineEdit(this), "Edit3")),
      hangup_(Named(new QLineEdit(this), "Edit4")),
      timeout_(Named(new QSpinBox(this), "SpinEdit1")) {
  setObjectName(QStringLiteral("Tmodsetupf"));
  // The connection timeout runs from 20 to 100 in steps of 5; a stored value outside that range is
  // clamped when it is set below.
  timeout_->setRange(20, 100);
  timeout_->setSingleStep(5);
  auto* form = new QFormLayout;
  form->addRow(Named(new QLabel(this), "dialLabel"), dial_);
  form->addRow(Named(new QLabel(this), "initLabel"), init_);
  form->addRow(Named(new QLabel(this), "resetLabel"), reset_);
  form->addRow(Named(new QLabel(this), "hangupLabel"), hangup_);
  form->addRow(Named(new QLabel(this), "timeoutLabel"), timeout_);
  auto* ok = Named(new QPushButton(this), "BitBtn1");
  auto* cancel = Named(new QPushButton(this), "cancelButton");
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(ButtonRow({ok, cancel}));
  ApplyWindowTexts(this, TextWindow::ModemSettings, program_.State().messages.Language());
  // The fields start from the current settings, so cancelling leaves the settings as they were.
  const Settings& s = program_.TheSettings();
  dial_->setText(QString::fromStdString(s.modem_dial));
  init_->setText(QString::fromStdString(s.modem_init));
  reset_->setText(QString::fromStdString(s.modem_reset));
  hangup_->setText(QString::fromStdString(s.modem_hangup));
  timeout_->setValue(s.connection_timeout);
  connect(ok, &QPushButton::clicked, this, &Tmodsetupf::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Copies all five fields back into the settings before closing; cancel goes through reject and
// changes nothing.
void Tmodsetupf::accept() {
  Settings& s = program_.TheSettings();
  s.modem_dial = dial_->text().toStdString();
  s.modem_init = init_->text().toStdString();
  s.modem_reset = reset_->text().toStdString();
  s.modem_hangup = hangup_->text().toStdString();
  s.connection_timeout = timeout_->value();
  QDialog::accept();
}

Tphonef::Tphonef(Program& program, std::function<void()> on_connected, QWidget* parent)
    : QDialog(parent),
      program_(program),
      on_connected_(std::move(on_connected)),
      list_(Named(new QTableWidget(static_cast<int>(kPhoneRows), static_cast<int>(kPhoneColumns),
                                   this),
                  "szlist")),
      status_(new Tphstatef(this)) {
  setObjectName(QStringLiteral("Tphonef"));
  list_->horizontalHeader()->hide();
  list_->verticalHeader()->hide();
  list_->horizontalHeader()->setStretchLastSection(true);
  list_->setColumnWidth(0, 160);
  list_->setColumnWidth(1, 200);
  list_->setMinimumSize(560, 360);
  auto* call = Named(new QPushButton(this), "BitBtn1");
  auto* close = Named(new QPushButton(this), "BitBtn2");
  auto* help = Named(new QPushButton(this), "BitBtn3");
  auto* settings = Named(new QPushButton(this), "BitBtn4");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addLayout(ButtonRow({call, settings, help, close}));
  ApplyWindowTexts(this, TextWindow::ModemDialer, program_.State().messages.Language());
  status_->setWindowTitle(
      QString::fromStdString(std::string(program_.State().messages.Text(Msg::ConnectThroughModem))));

  // The dialog closes only when the call has connected; after a failed call it stays open for
  // another try.
  connect(call, &QPushButton::clicked, this, [this] {
    if (Call()) accept();
  });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [this] {
    ShowHelp(QStringLiteral("use_11"), program_.State().messages.Language(), this);
  });
  connect(settings, &QPushButton::clicked, this, [this] {
    // Runs modally; whatever is changed there is used by the next call, since Call reads the
    // settings each time.
    Tmodsetupf dialog(program_, this);
    dialog.exec();
  });
}

// Loading on each show picks up the list as it is stored at that moment.
void Tphonef::showEvent(QShowEvent* event) {
  LoadList();
  QDialog::showEvent(event);
}

void Tphonef::hideEvent(QHideEvent* event) {
  // Saving on hide keeps the edits however the dialog closes, whether accepted or rejected.
  SaveList();
  QDialog::hideEvent(event);
}

void Tphonef::LoadList() {
  const PhoneList list = LoadPhoneList({});
  for (size_t row = 0; row < kPhoneRows; ++row) {
    for (size_t column = 0; column < kPhoneColumns; ++column) {
      // Every cell gets a fresh item, replacing whatever it held before.
      list_->setItem(static_cast<int>(row), static_cast<int>(column),
                     new QTableWidgetItem(QString::fromStdString(list[row][column])));
    }
  }
}

void Tphonef::SaveList() {
  PhoneList list;
  for (size_t row = 0; row < kPhoneRows; ++row) {
    for (size_t column = 0; column < kPhoneColumns; ++column) {
      const QTableWidgetItem* item = list_->item(static_cast<int>(row), static_cast<int>(column));
      // A cell that was never filled may have no item; it is saved as empty.
      list[row][column] = item ? item->text().toStdString() : std::string();
    }
  }
  SavePhoneList({}, list);
}

bool Tphonef::Call() {
  const int row = list_->currentRow();
  // Column 2 holds the number to dial. With no current row, currentRow gives -1 and nothing is
  // dialed.
  const QTableWidgetItem* number_item = row > 0 ? list_->item(row, 2) : nullptr;
  // A blank number returns false without any message, so the dialog stays open.
  if (number_item == nullptr || number_item->text().trimmed().isEmpty()) return false;
  const std::string number = number_item->text().trimmed().toStdString();
  UserInterface& ui = program_.Ui();
  const auto& messages = program_.State().messages;
  const auto port_message = [&] {
    ui.Message(messages.Text(Msg::PortOpenFailed), MsgKind::Error, MsgButtons::Ok);
  };
  // A running engine already holds the port, so the call is refused with the port message.
  if (program_.EngineRunning()) {
    port_message();
    return false;
  }
  ui.SetBusy(true);
  status_->Clear();
  status_->show();
  const auto status = [this](const std::string& line) {
    status_->Add(QString::fromStdString(line));
  };
  status(std::string(messages.Text(Msg::DialOpeningPort)));
  // Creating the engine is what opens the port; on failure the engine is destroyed again before
  // the message is shown.
  if (!program_.CreateEngine()) {
    status(std::string(messages.Text(Msg::DialUnsuccessful)));
    // Keeps the failure line on screen for half a second.
    ui.Wait(500);
    program_.DestroyEngine();
    ui.SetBusy(false);
    port_message();
    status_->hide();
    return false;
  }
  // The result is true only once the modem has connected; each step is added to the status window
  // through status.
  const bool connected = DialModem(program_.Port(), ui, messages,
                                   ModemStringsOf(program_.TheSettings()), number, status);
  ui.SetBusy(false);
  status_->hide();
  if (!connected) {
    // A failed dial releases the port again by destroying the engine.
    program_.DestroyEngine();
    ui.Message(messages.Text(Msg::DialConnectFailed), MsgKind::Error, MsgButtons::Ok);
    return false;
  }
  ui.Message(messages.Text(Msg::DialConnected), MsgKind::Information, MsgButtons::Ok);
  // The engine keeps running for the connected session, and the caller learns of the connection
  // through on_connected_.
  if (on_connected_) on_connected_();
  return true;
}

}  // namespace kestron::ui
