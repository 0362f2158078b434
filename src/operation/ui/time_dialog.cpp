/*
 * The time dialog shows the device's last time and the computer's, and lets the user choose PC
 * time or type a date and time. It can also open the desktop's clock settings. While shown, it
 * replaces the cyclic selection with TimeDialogSelection of it and restores the saved one on hide,
 * so Activate and Deactivate pair up. The chosen mode and typed time go into ctx_.state.time, the
 * settings TimeToSend takes.
 */
#include "operation/ui/time_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>

#include "app/ui/desktop_context.h"
#include "app/ui/oem_text.h"
#include "app/ui/window_text_apply.h"
#include "operation/time_handling.h"
#include "operation/ui/system_clock_settings.h"

namespace kestron::ui {
namespace {

constexpr unsigned kDesignLanguage = 1;
constexpr unsigned kHungarian = 1;
// The years the spin box offers, and those the computer's clock may preset.
constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2050;
// The boxes take 1980 to 2050, but only a computer year from 1901 to 2049 is preset; setValue
// clamps to the box range, so 1975 would show as 1980, while 2060 leaves the box as it was.
constexpr int kFirstPresetYear = 1901;
constexpr int kLastPresetYear = 2049;

QSpinBox* NewSpinBox(QWidget* parent, const char* name, int minimum, int maximum) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setRange(minimum, maximum);
  return box;
}

QPushButton* NewButton(QWidget* parent, const char* name) {
  auto* button = new QPushButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  // Enter must not set a clock by accident.
  button->setAutoDefault(false);
  return button;
}

QLabel* NewLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

}  // namespace

Ttimew::Ttimew(DesktopContext& ctx, CyclicSelectionAccess cyclic, QWidget* parent)
    : QDialog(parent),
      ctx_(ctx),
      cyclic_(std::move(cyclic)),
      launch_clock_settings_(OpenSystemClockSettings),
      devtime_(NewLabel(this, "devtimeL")),
      pc_time_(NewLabel(this, "pcTimeL")),
      year_(NewSpinBox(this, "spev", kFirstYear, kLastYear)),
      month_(NewSpinBox(this, "spho", 1, 12)),
      day_(NewSpinBox(this, "spnap", 1, 31)),
      hour_(NewSpinBox(this, "spora", 0, 23)),
      minute_(NewSpinBox(this, "spperc", 0, 59)),
      second_(NewSpinBox(this, "spsec", 0, 59)),
      all_devices_(new QCheckBox(this)),
      date_row_(new QHBoxLayout) {
  setObjectName(QStringLiteral("Ttimew"));
  setModal(true);
  // Placeholders until Activate fills both clocks.
  devtime_->setText(QString::fromLatin1(kNoDeviceTime));
  pc_time_->setText(QString::fromLatin1(kNoDeviceTime));
  all_devices_->setObjectName(QStringLiteral("CheckBox1"));

  auto* grid = new QGridLayout(this);
  grid->addWidget(NewLabel(this, "deviceTimeLabel"), 0, 0);
  grid->addWidget(devtime_, 0, 1);
  grid->addWidget(NewLabel(this, "pcTimeLabel"), 1, 0);
  grid->addWidget(pc_time_, 1, 1);
  grid->addWidget(NewLabel(this, "newDateLabel"), 2, 0);
  grid->addLayout(date_row_, 2, 1);
  grid->addWidget(NewLabel(this, "newTimeLabel"), 3, 0);
  auto* time_row = new QHBoxLayout;
  time_row->addWidget(hour_);
  time_row->addWidget(minute_);
  time_row->addWidget(second_);
  grid->addLayout(time_row, 3, 1);
  grid->addWidget(all_devices_, 4, 0, 1, 2);

  QPushButton* to_pc_time = NewButton(this, "BitBtn1");
  QPushButton* to_your_time = NewButton(this, "BitBtn4");
  QPushButton* set_pc_time = NewButton(this, "BitBtn5");
  QPushButton* close = NewButton(this, "BitBtn2");
  QPushButton* help = NewButton(this, "BitBtn3");
  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {to_pc_time, to_your_time, set_pc_time, close, help}) {
    buttons->addWidget(button);
  }
  grid->addLayout(buttons, 5, 0, 1, 2);
  // Fills the date row now; each show arranges it again for the current language.
  ArrangeDateBoxes();

  connect(to_pc_time, &QPushButton::clicked, this, &Ttimew::ToPcTime);
  connect(to_your_time, &QPushButton::clicked, this, &Ttimew::ToYourTime);
  connect(set_pc_time, &QPushButton::clicked, this, &Ttimew::SetPcTime);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  // Only the topic name is emitted; opening help is left to whatever is connected to the signal.
  connect(help, &QPushButton::clicked, this,
          [this] { emit HelpRequested(QStringLiteral("use_6")); });

  ApplyWindowTexts(this, TextWindow::TimeSettings, kDesignLanguage);
  // Registered under the status bar's id, so a device time refresh there also reaches this dialog;
  // the destructor removes it.
  refresh_token_ = ctx_.refresh.Add(WindowId::StatusBar, [this] { ShowDeviceTime(); });
}

Ttimew::~Ttimew() {
  ctx_.refresh.Remove(refresh_token_);
}

void Ttimew::RefreshClocks() {
  const QString text = FromUtf8(PcTimeText(ctx_.state.time, ctx_.Language()));
  // The label is rewritten only when the text differs.
  if (pc_time_->text() != text) pc_time_->setText(text);
}

bool Ttimew::AllDevices() const {
  return all_devices_->isChecked();
}

void Ttimew::SetClockSettingsLauncher(std::function<bool()> launch) {
  launch_clock_settings_ = std::move(launch);
}

void Ttimew::showEvent(QShowEvent* event) {
  // Shows from the window system, such as restoring a minimised window, are skipped, so Activate
  // runs only when the program shows the dialog.
  if (!event->spontaneous()) Activate();
  QDialog::showEvent(event);
}

void Ttimew::hideEvent(QHideEvent* event) {
  if (!event->spontaneous()) Deactivate();
  QDialog::hideEvent(event);
}

void Ttimew::Activate() {
  ApplyWindowTexts(this, TextWindow::TimeSettings, ctx_.Language());
  ArrangeDateBoxes();
  // Each opening starts with the all-devices box unchecked.
  all_devices_->setChecked(false);
  // The saved_cyclic_ check keeps a second show without a hide from overwriting the original
  // selection with the dialog's own.
  if (!saved_cyclic_ && cyclic_.get) {
    saved_cyclic_ = cyclic_.get();
    if (cyclic_.set) cyclic_.set(TimeDialogSelection(*saved_cyclic_));
  }
  PresetFromPcClock();
  ShowDeviceTime();
  RefreshClocks();
}

void Ttimew::Deactivate() {
  // Nothing to restore when Activate saved nothing, e.g. with no getter.
  if (!saved_cyclic_) return;
  if (cyclic_.set) cyclic_.set(*saved_cyclic_);
  saved_cyclic_.reset();
}

void Ttimew::ArrangeDateBoxes() {
  // Hungarian writes year, month, day; the other languages day, month, year.
  const bool hungarian = ctx_.Language() == kHungarian;
  QSpinBox* const order[3] = {hungarian ? year_ : day_, month_, hungarian ? day_ : year_};
  // Removing all three before adding them in the chosen order works whatever order the row had.
  for (QSpinBox* box : order) date_row_->removeWidget(box);
  for (QSpinBox* box : order) date_row_->addWidget(box);
  // Tab follows the shown order and then moves on to the hour box.
  QWidget::setTabOrder(order[0], order[1]);
  QWidget::setTabOrder(order[1], order[2]);
  QWidget::setTabOrder(order[2], hour_);
  // Lays out again at once so the new order shows right away.
  if (layout()) layout()->activate();
}

// Presets year through minute; the seconds box keeps whatever value it had.
void Ttimew::PresetFromPcClock() {
  const std::tm now = LocalTimeAt(ctx_.state.time.wall_clock());
  const int year = now.tm_year + 1900;
  if (year >= kFirstPresetYear && year <= kLastPresetYear) year_->setValue(year);
  month_->setValue(now.tm_mon + 1);
  day_->setValue(now.tm_mday);
  hour_->setValue(now.tm_hour);
  minute_->setValue(now.tm_min);
}

void Ttimew::ShowDeviceTime() {
  const QString text = FromOem(ctx_.state.time.device_time_text);
  if (devtime_->text() != text) devtime_->setText(text);
}

void Ttimew::ToPcTime() {
  // Only the mode changes here; the frame is built from it later.
  ctx_.state.time.mode = TimeMode::PcTime;
  accept();
}

void Ttimew::ToYourTime() {
  // Spin boxes hold what was typed only after they interpret it.
  for (QSpinBox* box : {year_, month_, day_, hour_, minute_, second_}) box->interpretText();
  // A date such as 2023-02-29 is refused here; the message is shown and the dialog stays open with
  // its result set to Rejected.
  const auto typed = CivilDateTime(year_->value(), month_->value(), day_->value(), hour_->value(),
                                   minute_->value(), second_->value());
  if (!typed) {
    ctx_.ui.Message(ctx_.Text(Msg::InvalidDate), MsgKind::Error, MsgButtons::Ok);
    setResult(QDialog::Rejected);
    return;
  }
  // Stored as typed; TimeToSend adds the lead when the frame is built.
  ctx_.state.time.custom = *typed;
  ctx_.state.time.mode = TimeMode::CustomTime;
  accept();
}

void Ttimew::SetPcTime() {
  // Nothing more happens when a launcher exists and reports success.
  if (launch_clock_settings_ && launch_clock_settings_()) return;
  const unsigned language = ctx_.Language();
  // The current language's text, else the design language's, else an empty message.
  const auto text =
      WindowText(TextWindow::TimeSettings, "noClockSettings", language)
          .value_or(WindowText(TextWindow::TimeSettings, "noClockSettings", kDesignLanguage)
                        .value_or(std::string_view{}));
  ctx_.ui.Message(text, MsgKind::Information, MsgButtons::Ok);
}

}  // namespace kestron::ui
