/*
 * Shows the on-line screen. Build lays the on-line fixed texts and one yellow label per labelled
 * on-line field onto a ScreenPage. RefreshFields writes the texts from RefreshOnlineFields into
 * those labels. field_labels_ keeps one slot per on-line field, null for unlabelled ones, so its
 * indexes match those texts. Refreshes come through the context's refresh list and caption changes
 * through FreshnessTick.
 */
#include "operation/ui/online_window.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "app/ui/oem_text.h"
#include "app/ui/screen_font.h"
#include "app/ui/screen_page.h"
#include "app/ui/window_text_apply.h"
#include "operation/online_data.h"

namespace kestron::ui {
namespace {

const QColor kBackground(0, 0, 128);
const QColor kTextColour(Qt::white);
const QColor kFieldColour(Qt::yellow);

// Room added below the last fixed text.
constexpr int kExtraRange = 20;

// name = formula, with every "|" read out as " or ".
std::string HintText(const TOnLine_kiertekelo& evaluator) {
  // Example: name "T" and formula "a|b" give "T = a or b".
  std::string hint = evaluator.name + " = ";
  for (char c : evaluator.formula) {
    if (c == '|') {
      hint += " or ";
    } else {
      hint += c;
    }
  }
  return hint;
}

}  // namespace

Tonlinew::Tonlinew(DesktopContext& context, QWidget* parent)
    : QWidget(parent), context_(context), page_(new ScreenPage(kBackground, this)) {
  setObjectName(QStringLiteral("Tonlinew"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(page_);
  // Keys reach the page; the filter installed next takes PageUp and PageDown before the scroll
  // area handles them.
  setFocusProxy(page_);
  // The scroll area would page by its own step: the window pages by 80 pixels.
  page_->installEventFilter(this);
  // The default only shows the error; the main window may replace it.
  on_fatal = [this](const std::string& text) {
    context_.ui.Message(text, MsgKind::Error, MsgButtons::Ok);
  };
  ApplyWindowTexts(this, TextWindow::OnLine, context_.Language());
  // The token lets the destructor remove this callback before the window is gone.
  refresh_token_ = context_.refresh.Add(WindowId::Online, [this] { RefreshFields(); });
}

Tonlinew::~Tonlinew() {
  context_.refresh.Remove(refresh_token_);
}

bool Tonlinew::HasOnlineScreen(const DeviceTypeModel& model) {
  for (const auto& text : model.static_texts) {
    if (text.kind == kOnLineScreen) return true;
  }
  return false;
}

void Tonlinew::Build() {
  page_->Clear();
  field_labels_.clear();
  const DeviceTypeModel& model = context_.state.device;
  for (const auto& text : model.static_texts) {
    if (text.kind != kOnLineScreen) continue;
    page_->AddText(text.left, text.top, FromOem(text.text), kTextColour);
  }
  // Leaves kExtraRange pixels of room below the lowest fixed text.
  page_->ExtendRange(kExtraRange);

  const bool hints = !context_.state.desktop.selected.coded;
  field_labels_.reserve(model.online_fields.Count());
  for (const auto& field : model.online_fields) {
    // A null slot keeps each later field's index equal to its entry in RefreshOnlineFields' texts.
    if (field.tag == "0000") {
      field_labels_.push_back(nullptr);
      continue;
    }
    const int index = model.FindOnlineEvaluator(field.variable);
    // Build stops at the first unknown name, so no labels are made for the fields after it.
    if (index < 0) {
      Fatal(field.variable);
      return;
    }
    QLabel* label = page_->AddField(field.column, field.row, kFieldColour, kCellHeight);
    // Formulas of a coded description stay hidden.
    if (hints) {
      label->setToolTip(FromOem(HintText(model.online_evaluators[static_cast<size_t>(index)])));
    }
    field_labels_.push_back(label);
  }
  // Pending events are let through before values are written into the new labels.
  context_.ui.ProcessMessages();
  RefreshFields();
}

void Tonlinew::RefreshFields() {
  const OnlineFieldTexts fields =
      RefreshOnlineFields(context_.state.device, context_.state.desktop.off_line);
  // Uses the shorter list, so after a build that stopped early the extra texts are left unused.
  const size_t count = std::min(fields.texts.size(), field_labels_.size());
  for (size_t i = 0; i < count; ++i) {
    QLabel* label = field_labels_[i];
    if (!label || !fields.texts[i]) continue;
    const std::string& text = *fields.texts[i];
    label->setText(FromOem(text));
    // Each label is as wide as its text in character cells, at least one: "12.5" gets four cells,
    // an empty text one.
    label->setFixedWidth(std::max<int>(1, static_cast<int>(text.size())) * kCellWidth);
  }
  // Labels before the missing field have already been updated.
  if (fields.missing_name) Fatal(*fields.missing_name);
}

void Tonlinew::FreshnessTick() {
  // Qualified because inside this class an unqualified call would find the member itself.
  const OnlineCaption caption =
      kestron::FreshnessTick(context_.state.online, context_.state.desktop.off_line);
  // Nothing is set for Keep, so the caption changes only when the count says paused or updated.
  if (const auto text = OnlineCaptionText(caption, context_.Language())) {
    setWindowTitle(FromUtf8(*text));
  }
}

void Tonlinew::Fatal(const std::string& name) {
  const std::string text = std::string(context_.Text(Msg::VariableNameNotFound)) + name;
  if (on_fatal) on_fatal(text);
}

bool Tonlinew::HandlePagingKey(int key) {
  if (key == Qt::Key_PageUp) {
    page_->PageUp();
    return true;
  }
  if (key == Qt::Key_PageDown) {
    page_->PageDown();
    return true;
  }
  return false;
}

void Tonlinew::keyPressEvent(QKeyEvent* event) {
  if (!HandlePagingKey(event->key())) QWidget::keyPressEvent(event);
}

bool Tonlinew::eventFilter(QObject* watched, QEvent* event) {
  // The page holds the focus, so paging keys reach it first; returning true stops them before the
  // page's own paging.
  if (watched == page_ && event->type() == QEvent::KeyPress &&
      HandlePagingKey(static_cast<QKeyEvent*>(event)->key())) {
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace kestron::ui
