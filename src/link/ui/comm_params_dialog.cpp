/*
 * Builds the communication parameters dialog and ties it to the engine through the shared program
 * state. Start waits for the engine to go idle, marks the dialog open and queues the get job. A
 * hub callback on the main window then calls Refresh, which shows new text when the update counter
 * has moved, or closes the dialog once the engine has cleared the open flag. The send button
 * writes the controls into a copy of the received text and queues the send job. The destructor
 * undoes the hub registration, the open flag and the timer stop.
 */
#include "link/ui/comm_params_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/ui/dialog_parts.h"
#include "app/ui/program.h"
#include "app/ui/window_text_apply.h"
#include "link/comm_params_text.h"

namespace kestron::ui {
namespace {

// Job numbers the engine takes from pending_job: 39 fetches the parameter text and 40 sends
// comm_text_to_send.
constexpr uint8_t kGetJob = 39;
constexpr uint8_t kSendJob = 40;

template <size_t N>
QComboBox* BaudList(QWidget* parent, const char* name, const std::array<uint32_t, N>& rates) {
  auto* box = Named(new QComboBox(parent), name);
  // Each item carries its rate as data, so selecting and collecting go by rate rather than by the
  // displayed text.
  for (uint32_t rate : rates) box->addItem(QString::number(rate), rate);
  return box;
}

QSpinBox* ByteField(QWidget* parent, const char* name) {
  auto* field = Named(new QSpinBox(parent), name);
  // Station, device and link address are single bytes, so this range keeps the uint8_t casts in
  // Collect exact.
  field->setRange(0, 255);
  return field;
}

void Select(QComboBox* box, uint32_t rate) {
  // A rate that is not in the list (findData gives -1) selects the first entry instead of leaving
  // the box empty.
  box->setCurrentIndex(std::max(0, box->findData(rate)));
}

}  // namespace

Tkompar::Tkompar(Program& program, std::function<void(bool)> set_main_timer, QWidget* parent)
    : QDialog(parent),
      program_(program),
      set_main_timer_(std::move(set_main_timer)),
      baud_(BaudList(this, "ComboBox1", kKestronaBauds)),
      station_(ByteField(this, "Edit1")),
      device_(ByteField(this, "Edit2")),
      rear_(Named(new QRadioButton(this), "RadioButton1")),
      front_(Named(new QRadioButton(this), "RadioButton2")),
      loop_(Named(new QCheckBox(this), "CheckBox1")),
      rtu_baud_(BaudList(this, "ComboBox2", kRtuBauds)),
      link_(ByteField(this, "Edit3")),
      rtu_loop_(Named(new QCheckBox(this), "CheckBox2")),
      iec101_(Named(new QRadioButton(QStringLiteral("IEC 870-5-101"), this), "RadioButton3")),
      iec103_(Named(new QRadioButton(QStringLiteral("IEC 870-5-103"), this), "RadioButton4")) {
  setObjectName(QStringLiteral("Tkompar"));
  auto* kestrona = Named(new QGroupBox(this), "GroupBox1");
  auto* k = new QFormLayout(kestrona);
  k->addRow(Named(new QLabel(this), "kestronaBaudLabel"), baud_);
  k->addRow(Named(new QLabel(this), "stationCodeLabel"), station_);
  k->addRow(Named(new QLabel(this), "deviceCodeLabel"), device_);
  auto* connector = new QWidget(kestrona);
  auto* c = new QVBoxLayout(connector);
  c->setContentsMargins(0, 0, 0, 0);
  c->addWidget(rear_);
  c->addWidget(front_);
  k->addRow(connector);
  k->addRow(loop_);

  auto* rtu = Named(new QGroupBox(this), "GroupBox2");
  auto* r = new QFormLayout(rtu);
  r->addRow(Named(new QLabel(this), "rtuBaudLabel"), rtu_baud_);
  r->addRow(Named(new QLabel(this), "linkAddressLabel"), link_);
  r->addRow(rtu_loop_);
  auto* protocol = new QWidget(rtu);
  auto* p = new QVBoxLayout(protocol);
  p->setContentsMargins(0, 0, 0, 0);
  p->addWidget(iec101_);
  p->addWidget(iec103_);
  r->addRow(Named(new QLabel(this), "protocolLabel"), protocol);

  auto* get = Named(new QPushButton(this), "BitBtn1");
  auto* send = Named(new QPushButton(this), "BitBtn2");
  auto* close = Named(new QPushButton(this), "BitBtn3");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(kestrona);
  layout->addWidget(rtu);
  layout->addLayout(ButtonRow({get, send, close}));
  // The labels and buttons are created without text; their captions come from the window texts of
  // the current language.
  ApplyWindowTexts(this, TextWindow::CommParameters, program_.State().messages.Language());

  // The get button only queues the job; its result arrives later through Refresh.
  connect(get, &QPushButton::clicked, this,
          [this] { program_.State().engine.pending_job = kGetJob; });
  connect(send, &QPushButton::clicked, this, [this] {
    // Nothing to send before the device has given its text.
    if (program_.State().maintenance.comm_text.empty()) return;
    Collect();
    program_.State().engine.pending_job = kSendJob;
  });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  // The token is kept so that the destructor can unregister the callback and it never runs on a
  // destroyed dialog.
  hub_token_ = program_.Hub().Add(WindowId::Main, [this] { Refresh(); });
  // Fills the controls from whatever text is already held, before any get has answered.
  Show();
}

Tkompar::~Tkompar() {
  program_.Hub().Remove(hub_token_);
  program_.State().menus.comm_params_dialog_open = false;
  // Restarts the main timer that Start stopped.
  if (set_main_timer_) set_main_timer_(true);
}

void Tkompar::Start() {
  auto& state = program_.State();
  // The dialog stays disabled while the engine finishes its current work, so no button can queue a
  // job in between.
  setEnabled(false);
  program_.Ui().SetBusy(true);
  if (set_main_timer_) set_main_timer_(false);
  program_.RunUntilIdle();
  state.menus.comm_params_dialog_open = true;
  started_ = true;
  // The counter is recorded before the get is queued, so Refresh redraws only once that answer has
  // updated the text.
  shown_updates_ = state.maintenance.comm_text_updates;
  setEnabled(true);
  program_.Ui().SetBusy(false);
  state.engine.pending_job = kGetJob;
}

void Tkompar::Refresh() {
  const auto& state = program_.State();
  // Hub calls before Start are ignored, because the open flag is not yet set then and would
  // otherwise close the dialog.
  if (!started_) return;
  if (!state.menus.comm_params_dialog_open) {
    reject();  // the get failed or its answer had a wrong length
    return;
  }
  // The text has not changed since the last Show, so there is nothing to redraw.
  if (state.maintenance.comm_text_updates == shown_updates_) return;
  shown_updates_ = state.maintenance.comm_text_updates;
  Show();
}

void Tkompar::Show() {
  const CommParamsView v = ShowCommParams(program_.State().maintenance.comm_text);
  Select(baud_, v.kestrona_baud);
  station_->setValue(v.station);
  device_->setValue(v.device);
  loop_->setChecked(v.optical_loop);
  (v.front_connector ? front_ : rear_)->setChecked(true);
  rtu_loop_->setChecked(v.rtu_optical_loop);
  (v.iec103 ? iec103_ : iec101_)->setChecked(true);
  link_->setValue(v.link_address);
  Select(rtu_baud_, v.rtu_baud);
}

void Tkompar::Collect() {
  CommParamsView v;
  v.kestrona_baud = baud_->currentData().toUInt();
  v.station = static_cast<uint8_t>(station_->value());
  v.device = static_cast<uint8_t>(device_->value());
  v.optical_loop = loop_->isChecked();
  v.front_connector = front_->isChecked();
  v.rtu_optical_loop = rtu_loop_->isChecked();
  v.iec103 = iec103_->isChecked();
  v.link_address = static_cast<uint8_t>(link_->value());
  v.rtu_baud = rtu_baud_->currentData().toUInt();
  auto& m = program_.State().maintenance;
  // Starts from the received text so that bytes the dialog does not show go back unchanged;
  // CollectCommParams then writes the shown fields into it.
  m.comm_text_to_send = m.comm_text;
  CollectCommParams(v, m.comm_text_to_send);
}

}  // namespace kestron::ui
