/*
 * Shows the loaded description's parameter-screen fixed texts and value fields on one ScreenPage,
 * with a blinking cursor on the current field and editing by keyboard or double click. Build
 * creates one entry in labels_ for every parameter field, null for tag "0000", so that the indexes
 * in labels_ match parameter_fields. ShowField formats a field's parameter into its label. A field
 * whose variable names no parameter sets broken_, stops the cursor and reports the error; after
 * that, neither showing nor editing goes on. Keys arrive through an event filter on the page, and
 * a refresh callback registered with the context redraws the fields and the caption until the
 * destructor removes it.
 */
#include "device/ui/parameter_window.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/ui/oem_text.h"
#include "app/ui/screen_font.h"
#include "app/ui/screen_page.h"
#include "app/ui/window_text_apply.h"
#include "device/field_text.h"
#include "device/parameter_edit.h"
#include "device/ui/number_edit_dialog.h"

namespace kestron::ui {
namespace {

const QColor kBackground(80, 80, 80);
const QColor kCursor(192, 192, 192);
const QColor kFixedText(255, 255, 0);
const QColor kValueText(255, 255, 255);
constexpr int kFieldHeight = 11;
constexpr int kRangeExtension = 20;
constexpr int kCursorIntervalMs = 200;
constexpr std::string_view kNoLabelTag = "0000";

// A text of the window in the language; the design (Hungarian) text when the
// language has none.
QString WindowTextOf(const char* control, unsigned language) {
  if (const auto text = WindowText(TextWindow::Parameters, control, language)) {
    return FromUtf8(*text);
  }
  const auto design = WindowText(TextWindow::Parameters, control, 1);
  return design ? FromUtf8(*design) : QString();
}

// The return after the switch covers a state value outside the four cases.
const char* StateCaption(ParamState state) {
  switch (state) {
    case ParamState::Empty:
      return "captionEmpty";
    case ParamState::FromDevice:
      return "captionFromDevice";
    case ParamState::FromFile:
      return "captionFromFile";
    case ParamState::Modified:
      return "captionModified";
  }
  return "captionEmpty";
}

}  // namespace

Tparw::Tparw(DesktopContext& ctx, QWidget* parent)
    : QWidget(parent),
      ctx_(ctx),
      page_(new ScreenPage(kBackground, this)),
      cursor_timer_(new QTimer(this)) {
  setObjectName(QStringLiteral("Tparw"));
  setMinimumSize(500, 300);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(page_);
  // Focusing the window focuses the page, where the event filter sees the key presses.
  setFocusProxy(page_);
  page_->installEventFilter(this);

  cursor_timer_->setInterval(kCursorIntervalMs);
  connect(cursor_timer_, &QTimer::timeout, this, &Tparw::OnCursorTick);
  connect(page_, &ScreenPage::LabelClicked, this, &Tparw::OnLabelClicked);
  connect(page_, &ScreenPage::LabelDoubleClicked, this, &Tparw::OnLabelDoubleClicked);

  // The language is read each time the dialog runs, so a language change made after construction
  // still applies.
  number_dialog = [this](NumberDialogValues& values) {
    return RunNumberDialog(values, ctx_.Language(), this);
  };
  // The callback captures this, so its token is kept for the destructor to remove it before the
  // window goes away.
  refresh_token_ = ctx_.refresh.Add(WindowId::Parameters, [this] {
    ShowAllFields();
    UpdateCaption();
  });
  ApplyWindowTexts(this, TextWindow::Parameters, ctx_.Language());
}

Tparw::~Tparw() {
  ctx_.refresh.Remove(refresh_token_);
}

bool Tparw::HasParameterScreen(const DeviceTypeModel& model) {
  return std::any_of(model.static_texts.begin(), model.static_texts.end(),
                     [](const TStatic_text& text) { return text.kind == kParameterScreen; });
}

void Tparw::Build() {
  // Everything is reset before rebuilding, including broken_, so a newly loaded description starts
  // with a clean state.
  cursor_timer_->stop();
  page_->Clear();
  labels_.clear();
  current_ = 0;
  cursor_on_ = false;
  broken_ = false;
  shown_caption_.clear();

  const DeviceTypeModel& model = ctx_.state.device;
  for (const TStatic_text& text : model.static_texts) {
    if (text.kind == kParameterScreen) {
      page_->AddText(text.left, text.top, FromOem(text.text), kFixedText);
    }
  }
  page_->ExtendRange(kRangeExtension);

  // Tooltips with the variable name are added only when the selected device type is not coded.
  const bool hints = !ctx_.state.desktop.selected.coded;
  labels_.reserve(model.parameter_fields.Count());
  for (const TScreen_field& field : model.parameter_fields) {
    if (field.tag == kNoLabelTag) {
      labels_.push_back(nullptr);
      continue;
    }
    QLabel* label = page_->AddField(field.column, field.row, kValueText, kFieldHeight);
    if (hints) label->setToolTip(FromOem(field.variable) + QLatin1Char('='));
    labels_.push_back(label);
  }
  // The cursor starts on the first field that has a label.
  const auto first = std::find_if(labels_.begin(), labels_.end(), [](QLabel* l) { return l; });
  if (first != labels_.end()) current_ = static_cast<uint16_t>(first - labels_.begin());

  ShowAllFields();
  UpdateCaption();
  // The cursor starts only when no field failed in the first pass of ShowAllFields.
  if (!broken_) cursor_timer_->start();
}

QLabel* Tparw::FieldLabel(uint16_t index) const {
  return index < labels_.size() ? labels_[index] : nullptr;
}

bool Tparw::ShowField(uint16_t index) {
  const DeviceTypeModel& model = ctx_.state.device;
  QLabel* label = FieldLabel(index);
  // A field without a label, or an index past the table, counts as shown, so ShowAllFields carries
  // on with the next field.
  if (!label || index >= model.parameter_fields.Count()) return true;
  const TScreen_field& field = model.parameter_fields[index];
  const int parameter = model.FindParameter(field.variable);
  if (parameter < 0) {
    // The description is broken: the program stops.
    broken_ = true;
    cursor_timer_->stop();
    const std::string message = std::string(ctx_.Text(Msg::VariableNameNotFound)) +
                                FromOem(field.variable).toUtf8().toStdString();
    // A fatal handler, when one is set, takes the message in place of the message box.
    if (on_fatal) {
      on_fatal(message);
    } else {
      ctx_.ui.Message(message, MsgKind::Error, MsgButtons::Ok);
    }
    return false;
  }
  label->setText(
      FromOem(ParameterFieldText(field, model.parameters[static_cast<size_t>(parameter)], model)));
  // At least one cell wide, so that the cursor shows on an empty field.
  label->resize(std::max(label->sizeHint().width(), kCellWidth), kFieldHeight);
  return true;
}

void Tparw::ShowAllFields() {
  if (broken_) return;
  for (size_t i = 0; i < labels_.size(); ++i) {
    // The pass stops at the first broken field, so later fields keep whatever text they had.
    if (!ShowField(static_cast<uint16_t>(i))) return;
  }
}

QString Tparw::CaptionText() const {
  const unsigned language = ctx_.Language();
  QString caption = WindowTextOf(StateCaption(ctx_.state.param_state), language);
  const auto& sets = ctx_.state.session.parameter_sets;
  // For example, with active set 2 of 3, the caption becomes the state text, then setPrefix, "2",
  // setOf and "3".
  if (sets.count > 0) {
    caption += WindowTextOf("setPrefix", language) + QString::number(sets.active) +
               WindowTextOf("setOf", language) + QString::number(sets.count);
  }
  return caption;
}

void Tparw::UpdateCaption() {
  // The whole caption is compared, so a new active set shows even when the
  // parameter state stays the same.
  const QString caption = CaptionText();
  if (caption == shown_caption_) return;
  shown_caption_ = caption;
  setWindowTitle(caption);
}

bool Tparw::EditField(uint16_t index) {
  if (broken_) return false;
  // The edit may run modal prompts, and the window can be deleted while one is open; after that no
  // member may be touched.
  QPointer<Tparw> self(this);
  const bool changed = EditParameterField(ctx_.state, ctx_.ui, index, number_dialog);
  if (!self) return changed;  // the window was closed while a prompt was open
  if (changed) ctx_.state.param_state = ParamState::Modified;
  const DeviceTypeModel& model = ctx_.state.device;
  // A field is redrawn only when it still names a parameter, so an edit never runs the fatal path
  // of ShowField.
  if (index < model.parameter_fields.Count() &&
      model.FindParameter(model.parameter_fields[index].variable) >= 0) {
    ShowField(index);
  }
  // The caption depends on the state, so it is rebuilt only after a change.
  if (changed) UpdateCaption();
  return changed;
}

void Tparw::OnCursorTick() {
  QLabel* label = FieldLabel(current_);
  if (!label) return;
  cursor_on_ = !cursor_on_;
  // Each 200 ms tick switches between the cursor colour and the page background, so one full blink
  // takes 400 ms.
  ScreenPage::SetLabelBackground(label, cursor_on_ ? kCursor : page_->Background());
}

void Tparw::HideCursor() {
  cursor_on_ = false;
  if (QLabel* label = FieldLabel(current_))
    ScreenPage::SetLabelBackground(label, page_->Background());
}

void Tparw::MoveCursor(int direction) {
  // Fields without a label cannot show the cursor: they are passed over.
  for (int i = current_ + direction; i >= 0 && i < static_cast<int>(labels_.size());
       i += direction) {
    if (!labels_[static_cast<size_t>(i)]) continue;
    // The old field is repainted in the background colour before current_ changes; otherwise it
    // could be left in the cursor colour.
    HideCursor();
    current_ = static_cast<uint16_t>(i);
    page_->ScrollToLabel(labels_[static_cast<size_t>(i)]);
    return;
  }
}

int Tparw::IndexOf(const QLabel* label) const {
  const auto it = std::find(labels_.begin(), labels_.end(), label);
  // The null check keeps a null label from matching the null entries of "0000" fields.
  return it == labels_.end() || !label ? -1 : static_cast<int>(it - labels_.begin());
}

void Tparw::OnLabelClicked(QLabel* label) {
  const int index = IndexOf(label);
  if (index < 0) return;
  HideCursor();
  // A single click only moves the cursor; the next tick paints it on the new field.
  current_ = static_cast<uint16_t>(index);
}

void Tparw::OnLabelDoubleClicked(QLabel* label) {
  const int index = IndexOf(label);
  if (index < 0) return;
  HideCursor();
  EditField(static_cast<uint16_t>(index));
}

bool Tparw::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses on the page are handled here; all other events take the default path.
  if (watched != page_ || event->type() != QEvent::KeyPress) {
    return QWidget::eventFilter(watched, event);
  }
  switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter edits only when the current field has a label, which matters when the description
      // has no labelled field.
      if (FieldLabel(current_)) EditField(current_);
      return true;
    case Qt::Key_PageUp:
      page_->PageUp();
      return true;
    case Qt::Key_PageDown:
      page_->PageDown();
      return true;
    case Qt::Key_Left:
    case Qt::Key_Up:
      MoveCursor(-1);
      return true;
    case Qt::Key_Right:
    case Qt::Key_Down:
      MoveCursor(1);
      return true;
    default:
      // Keys not listed here pass on unhandled.
      return QWidget::eventFilter(watched, event);
  }
}

}  // namespace kestron::ui
