/*
 * Edits one integer through NumberDialogModel and keeps a slider and a text field in step with the
 * model's working value. Moving the slider passes the new position to the model and rewrites the
 * text. Typing a number that the model takes moves the slider and restarts a single-shot timer;
 * when it fires, the model rounds the working value and the text is rewritten. The syncing_ flag
 * keeps the dialog's own widget updates from re-entering these handlers. OK stops the timer and
 * stores the model's accepted value in value_, and RunNumberDialog copies that value back to the
 * caller.
 */
#include "device/ui/number_edit_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "app/ui/oem_text.h"
#include "app/ui/window_text_apply.h"

namespace kestron::ui {
namespace {

constexpr int kRoundingDelayMs = 2000;

// The design texts are the Hungarian ones; language texts replace them.
QString DesignText(const char* control) {
  const auto text = WindowText(TextWindow::ParameterChange, control, 1);
  return text ? FromUtf8(*text) : QString();
}

// The model's step sizes are 64-bit, while the slider takes int. A value of 0 or below becomes 1,
// and 5,000,000,000 becomes INT_MAX.
int ToInt(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, 1, INT_MAX));
}

}  // namespace

TSzamchgdlg::TSzamchgdlg(const NumberDialogValues& values, unsigned language, QWidget* parent)
    : QDialog(parent),
      model_(values),
      value_(values.value),
      slider_(new QSlider(Qt::Horizontal, this)),
      edit_(new QLineEdit(this)),
      tenfold_(new QCheckBox(DesignText("multiplyCheck"), this)),
      minimum_label_(new QLabel(QString::number(values.minimum), this)),
      maximum_label_(new QLabel(QString::number(values.maximum), this)),
      rounding_(new QTimer(this)),
      ok_(new QPushButton(DesignText("okButton"), this)) {
  setObjectName(QStringLiteral("TSzamchgdlg"));
  setWindowTitle(DesignText("caption"));

  auto* current = new QLabel(DesignText("currentValueLabel"), this);
  current->setObjectName(QStringLiteral("currentValueLabel"));
  tenfold_->setObjectName(QStringLiteral("multiplyCheck"));
  ok_->setObjectName(QStringLiteral("okButton"));
  ok_->setDefault(true);
  auto* cancel = new QPushButton(DesignText("cancelButton"), this);
  cancel->setObjectName(QStringLiteral("cancelButton"));
  slider_->setObjectName(QStringLiteral("slider"));
  edit_->setObjectName(QStringLiteral("valueEdit"));
  minimum_label_->setObjectName(QStringLiteral("minimumLabel"));
  maximum_label_->setObjectName(QStringLiteral("maximumLabel"));
  maximum_label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  auto* layout = new QVBoxLayout(this);
  auto* value_row = new QHBoxLayout;
  value_row->addWidget(current);
  value_row->addWidget(edit_, 1);
  layout->addLayout(value_row);
  layout->addWidget(slider_);
  auto* limits = new QHBoxLayout;
  limits->addWidget(minimum_label_);
  limits->addStretch(1);
  limits->addWidget(maximum_label_);
  layout->addLayout(limits);
  layout->addWidget(tenfold_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  setMinimumWidth(360);

  syncing_ = true;
  slider_->setRange(values.minimum, values.maximum);
  slider_->setValue(values.value);
  slider_->setTickPosition(QSlider::TicksBelow);
  slider_->setTickInterval(ToInt(model_.TickInterval()));
  slider_->setPageStep(ToInt(model_.PageStep()));
  slider_->setSingleStep(ToInt(model_.Step()));
  edit_->setText(QString::number(values.value));
  syncing_ = false;

  // When the slider is hidden, its minimum and maximum labels are hidden too, so only the text
  // field is left for entering the value.
  const bool slider = model_.SliderVisible();
  slider_->setVisible(slider);
  minimum_label_->setVisible(slider);
  maximum_label_->setVisible(slider);
  tenfold_->setEnabled(model_.TenfoldEnabled());

  // Each accepted keystroke calls start() again, so the rounding happens 2000 ms after the last
  // keystroke, not the first.
  rounding_->setSingleShot(true);
  rounding_->setInterval(kRoundingDelayMs);

  connect(slider_, &QSlider::valueChanged, this, &TSzamchgdlg::OnSliderMoved);
  connect(edit_, &QLineEdit::textEdited, this, &TSzamchgdlg::OnTextEdited);
  connect(rounding_, &QTimer::timeout, this, &TSzamchgdlg::OnRounding);
  connect(tenfold_, &QCheckBox::toggled, this, &TSzamchgdlg::OnTenfold);
  connect(ok_, &QPushButton::clicked, this, &TSzamchgdlg::OnOk);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  ApplyWindowTexts(this, TextWindow::ParameterChange, language);
  edit_->setFocus();
  edit_->selectAll();
}

void TSzamchgdlg::OnSliderMoved(int position) {
  if (syncing_) return;
  model_.SliderMoved(position);
  ShowWorking();
}

void TSzamchgdlg::OnTextEdited(const QString& text) {
  // When the model rejects the text, the slider stays put and the timer is not restarted, but a
  // timer left running by an earlier edit still fires.
  if (syncing_ || !model_.TextTyped(text.toStdString())) return;
  syncing_ = true;
  // Only the slider is moved here, so the text the user is typing is not overwritten while they
  // type.
  slider_->setValue(model_.Working());
  syncing_ = false;
  rounding_->start();
}

void TSzamchgdlg::OnRounding() {
  // Rounding rewrites only the text field through ShowWorking.
  model_.RoundWorking();
  ShowWorking();
}

void TSzamchgdlg::OnTenfold(bool on) {
  model_.SetTenfold(on);
  // The slider's single step follows the model's step, which changes with the tenfold box; arrow
  // keys on the slider move by the new amount.
  slider_->setSingleStep(ToInt(model_.Step()));
}

void TSzamchgdlg::OnOk() {
  // The timer is stopped first so that no rounding fires after the value has been taken.
  rounding_->stop();
  value_ = model_.Accept();
  accept();
}

void TSzamchgdlg::ShowWorking() {
  syncing_ = true;
  edit_->setText(QString::number(model_.Working()));
  syncing_ = false;
}

bool RunNumberDialog(NumberDialogValues& values, unsigned language, QWidget* parent) {
  // On the heap and guarded: closing the parent while the dialog runs
  // deletes the dialog with it.
  QPointer<TSzamchgdlg> dialog = new TSzamchgdlg(values, language, parent);
  const bool accepted = dialog->exec() == QDialog::Accepted;
  // When the dialog was deleted during exec, values is left as it was and the result is false,
  // whatever the button.
  if (!dialog) return false;
  if (accepted) values.value = dialog->Value();
  // The dialog has a parent, so without this delete it would stay alive until the parent is
  // destroyed.
  delete dialog;
  return accepted;
}

}  // namespace kestron::ui
