/*
 * Edits the link's station code and device code range. ShowCodes loads the link's current codes,
 * ticking the global box when all three equal kGlobalCode. When the user toggles the box, the
 * fields are reset either to the global code or to 0 for the station and 0 to 10 for the devices.
 * On OK the values go into both the link state and the program settings, with a warning when
 * global codes are ticked and a notice when the station codes are fixed.
 */
#include "device/ui/station_codes_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "app/ui/dialog_parts.h"
#include "app/ui/window_text_apply.h"

namespace kestron::ui {

namespace {

constexpr int kDefaultFrom = 0;
constexpr int kDefaultTo = 10;

}  // namespace

Tkodform::Tkodform(DesktopContext& context, std::function<void(QString topic)> on_help,
                   QWidget* parent)
    : QDialog(parent),
      context_(context),
      on_help_(std::move(on_help)),
      station_(Named(new QSpinBox(this), "stationCodeSpin")),
      from_(Named(new QSpinBox(this), "deviceFromSpin")),
      to_(Named(new QSpinBox(this), "deviceToSpin")),
      global_(Named(new QCheckBox(this), "globalCodesCheck")) {
  setObjectName(QStringLiteral("Tkodform"));

  auto* fields = new QGridLayout;
  fields->addWidget(Named(new QLabel(this), "stationCodeLabel"), 0, 0);
  fields->addWidget(station_, 0, 2);
  fields->addWidget(Named(new QLabel(this), "deviceCodeLabel"), 1, 0);
  fields->addWidget(Named(new QLabel(this), "fromLabel"), 1, 1);
  fields->addWidget(from_, 1, 2);
  fields->addWidget(Named(new QLabel(this), "toLabel"), 2, 1);
  fields->addWidget(to_, 2, 2);

  auto* ok = Named(new QPushButton(this), "okButton");
  auto* cancel = Named(new QPushButton(this), "cancelButton");
  auto* help = Named(new QPushButton(this), "helpButton");
  auto* buttons = ButtonRow({ok, cancel, help});

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(global_);
  layout->addLayout(buttons);

  ApplyWindowTexts(this, TextWindow::StationCodes, context_.Language());
  // The codes are shown before the toggled signal is connected, and ShowCodes also blocks it, so
  // loading the codes never runs UseGlobalCodes and never overwrites the link's values with
  // defaults.
  ShowCodes();

  connect(global_, &QCheckBox::toggled, this, &Tkodform::UseGlobalCodes);
  connect(ok, &QPushButton::clicked, this, &Tkodform::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [this] {
    if (on_help_) on_help_(QStringLiteral("use_1"));
  });
}

bool Tkodform::Choose() {
  return exec() == QDialog::Accepted;
}

void Tkodform::SetGlobal(bool global) {
  // 255 is the global code only: a single field cannot take it.
  const int top = global ? kGlobalCode : kGlobalCode - 1;
  for (QSpinBox* field : {station_, from_, to_}) field->setRange(0, top);
  // The station code can be edited only when the codes are not global and no device description is
  // loaded.
  station_->setEnabled(!global && !context_.state.device.loaded);
  from_->setEnabled(!global);
  to_->setEnabled(!global);
}

void Tkodform::ShowCodes() {
  const LinkSettings& link = context_.state.link;
  const bool global = link.station_code == kGlobalCode && link.device_from == kGlobalCode &&
                      link.device_to == kGlobalCode;
  const QSignalBlocker quiet(global_);
  global_->setChecked(global);
  // The range is set before the values so that the global code is already allowed; with the range
  // ending one below it, the spin boxes would clamp the global code down.
  SetGlobal(global);
  station_->setValue(link.station_code);
  from_->setValue(link.device_from);
  to_->setValue(link.device_to);
}

void Tkodform::UseGlobalCodes(bool global) {
  SetGlobal(global);
  // SetGlobal runs first here as well, so the global code fits the range before it is set.
  station_->setValue(global ? kGlobalCode : 0);
  from_->setValue(global ? kGlobalCode : kDefaultFrom);
  to_->setValue(global ? kGlobalCode : kDefaultTo);
}

void Tkodform::accept() {
  UserInterface& ui = context_.ui;
  if (global_->isChecked()) {
    ui.Message(context_.Text(Msg::OpticalFibreOneDevice), MsgKind::Warning, MsgButtons::Ok);
  }
  const auto station = static_cast<uint8_t>(station_->value());
  const auto to = static_cast<uint8_t>(to_->value());
  // The lower device code is kept no higher than the upper one: from 12 and to 10 store 10 and 10.
  const auto from = std::min(static_cast<uint8_t>(from_->value()), to);
  LinkSettings& link = context_.state.link;
  link.station_code = station;
  link.device_from = from;
  link.device_to = to;
  Settings& settings = context_.settings;
  settings.station_code = station;
  settings.device_from = from;
  settings.device_to = to;
  // The settings have already been updated at this point; the notice only informs the user and
  // changes nothing.
  if (context_.state.desktop.station_codes_fixed) {
    ui.Message(context_.Text(Msg::SettingsNotSavedParamStart), MsgKind::Information,
               MsgButtons::Ok);
  }
  QDialog::accept();
}

}  // namespace kestron::ui
