/*
 * Tesemw lays out the evaluated event screen: the four navigation buttons above a ScreenPage
 * holding the description's fixed event-screen texts and one red label per event field. Build
 * creates the labels and keeps a null entry for each "0000" field, so field_labels_ stays
 * index-aligned with model.event_fields. Redraw fills each label from its evaluator and sets the
 * caption and the button states. Moves go through MoveEvaluatedEventAndShow, whose refresh request
 * for this window comes back to Redraw. A field without an evaluator reports through on_fatal and
 * ends the build or redraw at that field.
 */
#include "events/ui/event_window.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/ui/oem_text.h"
#include "app/ui/screen_font.h"
#include "app/ui/screen_page.h"
#include "app/ui/window_text_apply.h"
#include "device/field_text.h"
#include "events/event_actions.h"
#include "events/ui/event_navigation.h"

namespace kestron::ui {
namespace {

const QColor kTextColour(Qt::black);
const QColor kFieldColour(Qt::red);

// Room added below the last fixed text.
constexpr int kExtraRange = 20;
// The Page Down step, in scroll-bar units.
constexpr int kPageStep = 80;

}  // namespace

Tesemw::Tesemw(DesktopContext& context, QWidget* parent)
    : QWidget(parent), context_(context), page_(new ScreenPage(palette().color(QPalette::Window))) {
  setObjectName(QStringLiteral("Tesemw"));
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(2, 2, 2, 2);
  buttons->setSpacing(2);
  // Buttons are added in kEventNavigation order, First to Last, and NavigationButton relies on
  // this when it indexes navigation_ by the EventMove value.
  for (const auto& b : kEventNavigation) {
    buttons->addWidget(AddNavigationButton(b.name, b.icon, b.move));
  }
  buttons->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(buttons);
  layout->addWidget(page_);
  // Keys go to the page, and the event filter below routes them to HandleKey.
  setFocusProxy(page_);
  // The scroll area would take the arrow keys and page by its own step.
  page_->installEventFilter(this);

  // By default a fatal name is shown as an error box; a holder of the window may replace this.
  on_fatal = [this](const std::string& text) {
    context_.ui.Message(text, MsgKind::Error, MsgButtons::Ok);
  };
  ApplyWindowTexts(this, TextWindow::EvaluatedEvents, context_.Language());
  // Registered before the first Redraw, so later refresh requests for this window reach it; the
  // destructor removes it.
  refresh_token_ = context_.refresh.Add(WindowId::EvaluatedEvents, [this] { Redraw(); });
  Redraw();
}

Tesemw::~Tesemw() {
  context_.refresh.Remove(refresh_token_);
  // With window_exists cleared, ConfirmEvaluatedEventsLoss no longer asks its question.
  context_.state.events.evaluated.window_exists = false;
}

QToolButton* Tesemw::AddNavigationButton(const char* name, int icon, EventMove move) {
  auto* button = new QToolButton(this);
  button->setObjectName(QLatin1String(name));
  button->setIcon(style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)));
  button->setAutoRaise(true);
  // Buttons never take focus, so a click leaves the arrow keys with the page.
  button->setFocusPolicy(Qt::NoFocus);
  // The hints are the main window's tool-button texts.
  button->setToolTip(WindowTextOr(TextWindow::Main, name, context_.Language(), QString()));
  connect(button, &QToolButton::clicked, this, [this, move] { Move(move); });
  navigation_.push_back(button);
  return button;
}

QToolButton* Tesemw::NavigationButton(EventMove move) const {
  // Valid only once the constructor has added all four buttons; First to Last (0 to 3) match their
  // order.
  return navigation_[static_cast<size_t>(move)];
}

void Tesemw::Build() {
  // Each Build starts from an empty page and label list, so it can be repeated.
  page_->Clear();
  field_labels_.clear();
  const DeviceTypeModel& model = context_.state.device;
  for (const auto& text : model.static_texts) {
    if (text.kind != kEventScreen) continue;
    page_->AddText(text.left, text.top, FromOem(text.text), kTextColour);
  }
  page_->ExtendRange(kExtraRange);

  // Formulas of a coded description stay hidden.
  const bool hints = !context_.state.desktop.selected.coded;
  field_labels_.reserve(model.event_fields.Count());
  for (const auto& field : model.event_fields) {
    // A null slot keeps label i matched to field i.
    if (field.variable == "0000") {
      field_labels_.push_back(nullptr);
      continue;
    }
    const int index = model.FindEventEvaluator(field.variable);
    if (index < 0) {
      // Stops with only the labels built so far; Redraw's bound over both sizes covers just those.
      Fatal(field.variable);
      return;
    }
    QLabel* label = page_->AddField(field.column, field.row, kFieldColour, kCellHeight);
    if (hints) {
      const auto& evaluator = model.event_evaluators[static_cast<size_t>(index)];
      label->setToolTip(FromOem(evaluator.name + " = " + evaluator.formula));
    }
    field_labels_.push_back(label);
  }
  Redraw();
}

void Tesemw::Redraw() {
  ProgramState& state = context_.state;
  const EvaluatedEventTable& table = state.events.evaluated;
  const bool offline = state.desktop.off_line;
  const bool loaded = table.source != EventSource::None;
  DeviceTypeModel& model = state.device;
  // The smaller size guards against a Build that stopped early.
  const size_t count = std::min(model.event_fields.Count(), field_labels_.size());
  for (size_t i = 0; i < count; ++i) {
    QLabel* label = field_labels_[i];
    if (!label) continue;
    const TScreen_field& field = model.event_fields[i];
    const int index = model.FindEventEvaluator(field.variable);
    if (index < 0) {
      Fatal(field.variable);
      return;
    }
    const std::string text = EventFieldText(
        field, model.event_evaluators[static_cast<size_t>(index)], model, offline, loaded);
    label->setText(FromOem(text));
    // One cell per character and never less than one cell: 7 characters give 7 × kCellWidth.
    label->setFixedWidth(std::max<int>(1, static_cast<int>(text.size())) * kCellWidth);
  }

  setWindowTitle(FromUtf8(EvaluatedEventsCaption(table, context_.Language(), offline)));
  const NavigationButtons enabled = EvaluatedNavigation(table, offline);
  NavigationButton(EventMove::First)->setEnabled(enabled.first);
  NavigationButton(EventMove::Previous)->setEnabled(enabled.previous);
  NavigationButton(EventMove::Next)->setEnabled(enabled.next);
  NavigationButton(EventMove::Last)->setEnabled(enabled.last);
}

void Tesemw::Move(EventMove move) {
  // The core asks for the redraw through the user interface.
  MoveEvaluatedEventAndShow(context_.state, context_.ui, move);
}

void Tesemw::Fatal(const std::string& name) {
  const std::string text = std::string(context_.Text(Msg::VariableNameNotFound)) + name;
  if (on_fatal) on_fatal(text);
}

bool Tesemw::HandleKey(int key) {
  switch (key) {
    case Qt::Key_PageUp:
      page_->PageUp();
      return true;
    case Qt::Key_PageDown: {
      // Down by a page, but never past the end of the range.
      QScrollBar* bar = page_->verticalScrollBar();
      // Clamped, so the value never goes past the scroll bar's maximum.
      bar->setValue(std::min(bar->value() + kPageStep, bar->maximum()));
      return true;
    }
    // Left and Right page through the events under the same enabled checks as the buttons.
    case Qt::Key_Left:
      Move(EventMove::Previous);
      return true;
    case Qt::Key_Right:
      Move(EventMove::Next);
      return true;
    default:
      return false;
  }
}

void Tesemw::keyPressEvent(QKeyEvent* event) {
  if (!HandleKey(event->key())) QWidget::keyPressEvent(event);
}

bool Tesemw::eventFilter(QObject* watched, QEvent* event) {
  // Keys handled here are consumed before the scroll area sees them; all other keys pass on to it.
  if (watched == page_ && event->type() == QEvent::KeyPress &&
      HandleKey(static_cast<QKeyEvent*>(event)->key())) {
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace kestron::ui
