/*
 * Edits the sum-of-products equation held by a parameter of type kT and draws it as a gate
 * diagram: one row per element with its operand label and a NOR gate, one AND gate per term, and a
 * shared OR gate. Build fills the destination and operand lists, and SelectDestination and the
 * refresh callback reload the equation through LoadEquation. Each edit made through Edited
 * rebuilds the diagram, encodes the equation back into the parameter, marks the parameters
 * modified and redraws. states_ holds one test state per element, which a right click on the
 * element's label flips; Refresh pushes these states through the gates.
 */
#include "logic/ui/equation_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/ui/desktop_context.h"
#include "app/ui/help.h"
#include "app/ui/oem_text.h"
#include "app/ui/screen_font.h"
#include "app/ui/window_text_apply.h"
#include "logic/equation_edits.h"
#include "logic/ui/gate.h"

namespace kestron::ui {
namespace {

constexpr unsigned kDesignLanguage = 2;

// The diagram: element position p (from 1) is the row at 40 p.
constexpr int kRowPitch = 40;
constexpr int kLabelLeft = 70;
constexpr int kLabelTop = 22;  // + 40 p
constexpr int kLabelWidth = 140;
constexpr int kLabelHeight = 16;
constexpr int kElementGateLeft = 220;
constexpr int kGateTop = 10;  // + 40 p
constexpr int kGateWidth = 40;
constexpr int kTermGateLeft = 260;
constexpr int kTermGateWidth = 60;
constexpr int kOrGateLeft = 320;
constexpr int kOrGateTop = 50;
constexpr int kGrid = 20;
constexpr int kCanvasWidth = 600;
// Room for the header at row 0, a row for every possible element and 40 pixels below the last one.
constexpr int kCanvasHeight = kRowPitch * (static_cast<int>(kMaxEquationElements) + 1) + 40;

// Position 3 starts at 120, so its label top is 142 and its gate top is 130.
int RowTop(size_t position) {
  return kRowPitch * static_cast<int>(position);
}

// A control of the window with its name, at its place.
template <typename Widget>
Widget* Placed(Widget* widget, const char* name, QRect place) {
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(place);
  return widget;
}

// A gate of the diagram on the grid of 20, at its place, with its hint.
TGate* DiagramGate(QWidget* canvas, const char* name, TKapu type, QPoint place, int width,
                   int inputs, const QString& hint) {
  auto* gate = new TGate(canvas);
  gate->setObjectName(QString::fromLatin1(name));
  gate->SetGrid(kGrid);
  gate->SetGateType(type);
  gate->move(place);
  gate->resize(width, gate->height());
  gate->SetInputs(inputs);
  gate->setToolTip(hint);
  gate->show();
  return gate;
}

void Paint(QLabel* label, bool high) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, high ? Qt::red : Qt::green);
  label->setPalette(palette);
}

}  // namespace

Tegyenlet::Tegyenlet(DesktopContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
  setObjectName(QStringLiteral("Tegyenlet"));
  scroll_ = new QScrollArea(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll_);
  canvas_ = new QWidget;
  canvas_->setObjectName(QStringLiteral("diagram"));
  canvas_->setFixedSize(kCanvasWidth, kCanvasHeight);
  canvas_->installEventFilter(this);
  scroll_->setWidget(canvas_);

  // The English design texts; the language's texts follow below.
  label1_ = Placed(new QLabel(QStringLiteral("Remaining resources:"), canvas_), "Label1",
                   {8, 12, 130, 16});
  edit1_ = Placed(new QLineEdit(canvas_), "Edit1", {140, 8, 50, 22});
  edit1_->setReadOnly(true);
  bitbtn1_ =
      Placed(new QPushButton(QStringLiteral("Previous"), canvas_), "BitBtn1", {220, 7, 80, 25});
  bitbtn2_ = Placed(new QPushButton(QStringLiteral("Next"), canvas_), "BitBtn2", {305, 7, 80, 25});
  bitbtn3_ = Placed(new QPushButton(QStringLiteral("Help"), canvas_), "BitBtn3", {390, 7, 80, 25});
  checkbox1_ = Placed(new QCheckBox(QStringLiteral("Always on"), canvas_), "CheckBox1",
                      {kLabelLeft, kOrGateTop + 8, kLabelWidth, 24});

  orgate_ = DiagramGate(canvas_, "orgate", TKapu::gtOr, {kOrGateLeft, kOrGateTop}, kGateWidth, 0,
                        WindowTextOr(TextWindow::Equations, "orgate", ctx_.Language(), {}));
  label3_ = new QLabel(canvas_);
  label3_->setObjectName(QStringLiteral("Label3"));
  label3_->setFont(ScreenFont());
  label3_->move(kOrGateLeft + orgate_->width() + 4, kOrGateTop + kGrid - kLabelHeight / 2);
  label3_->installEventFilter(this);
  Paint(label3_, false);

  combobox1_ = new QComboBox(canvas_);
  combobox1_->setObjectName(QStringLiteral("ComboBox1"));
  combobox1_->hide();
  combobox2_ = new QComboBox(canvas_);
  combobox2_->setObjectName(QStringLiteral("ComboBox2"));
  combobox2_->hide();

  // The current language's texts are applied after the design language's, so where both set a
  // text, the current language's text remains.
  ApplyWindowTexts(this, TextWindow::Equations, kDesignLanguage);
  ApplyWindowTexts(this, TextWindow::Equations, ctx_.Language());
  const unsigned language = ctx_.Language();
  label3_->setText(WindowTextOr(TextWindow::Equations, "noDestination", language,
                                QStringLiteral("<Nincs def.>")));
  label3_->adjustSize();

  // At either end of the list, or with no destination (destination_ is -1), these buttons do
  // nothing.
  connect(bitbtn1_, &QPushButton::clicked, this, [this] {
    if (destination_ > 0) SelectDestination(destination_ - 1);
  });
  connect(bitbtn2_, &QPushButton::clicked, this, [this] {
    if (destination_ >= 0 && destination_ + 1 < static_cast<int>(destinations_.size())) {
      SelectDestination(destination_ + 1);
    }
  });
  connect(bitbtn3_, &QPushButton::clicked, this,
          [this] { ShowHelp(QStringLiteral("use_12"), ctx_.Language(), this); });
  connect(checkbox1_, &QCheckBox::clicked, this, &Tegyenlet::OnAlwaysOn);
  connect(orgate_, &TGate::MouseDown, this,
          [this](Qt::MouseButton button, QPoint) { OnOrGate(button); });
  // Items were added in destinations_ order, so the chosen index is the destination index. The
  // single error item finds no destination, and SelectDestination ignores it.
  connect(combobox1_, &QComboBox::activated, this, [this](int index) {
    CloseSelectors();
    SelectDestination(index);
  });
  connect(combobox2_, &QComboBox::activated, this, &Tegyenlet::OnOperandChosen);

  // Received, read, reset or cleared parameters: show what the destination
  // holds now.
  refresh_token_ = ctx_.refresh.Add(WindowId::Equations, [this] { LoadEquation(); });
}

Tegyenlet::~Tegyenlet() {
  ctx_.refresh.Remove(refresh_token_);
}

// Both lists are read anew from the model. Combo item i stands for destinations_[i] or for operand
// entry i.
void Tegyenlet::Build() {
  const DeviceTypeModel& model = ctx_.state.device;
  operands_ = OperandsOf(model);
  destinations_ = DestinationsOf(model);
  combobox1_->clear();
  for (const size_t index : destinations_)
    combobox1_->addItem(FromOem(model.parameters[index].name));
  combobox2_->clear();
  for (const std::string& entry : operands_.Entries()) combobox2_->addItem(FromOem(entry));
  // With destination_ at -1, DestinationParameter is null, so an empty equation is shown and the
  // edit handlers return early.
  if (destinations_.empty()) {
    ctx_.ui.Message(ctx_.Text(Msg::NoDestinationVariables), MsgKind::Error, MsgButtons::Ok);
    combobox1_->addItem(WindowTextOr(TextWindow::Equations, "destinationError", ctx_.Language(),
                                     QStringLiteral("Error!")));
    destination_ = -1;
    LoadEquation();
    return;
  }
  SelectDestination(0);
}

void Tegyenlet::SelectDestination(int index) {
  if (index < 0 || index >= static_cast<int>(destinations_.size())) return;
  destination_ = index;
  combobox1_->setCurrentIndex(index);
  label3_->setText(combobox1_->itemText(index));
  label3_->adjustSize();
  LoadEquation();
}

// Null when nothing is selected, when the index no longer fits the parameter table, or when the
// parameter is not of type kT. Store writes nothing then.
TPara_valtozok* Tegyenlet::DestinationParameter() {
  if (destination_ < 0 || destination_ >= static_cast<int>(destinations_.size())) return nullptr;
  const size_t index = destinations_[static_cast<size_t>(destination_)];
  auto& parameters = ctx_.state.device.parameters;
  if (index >= parameters.Count() || parameters[index].type != type_code::kT) return nullptr;
  return &parameters[index];
}

void Tegyenlet::LoadEquation() {
  CloseSelectors();
  equation_ = {};
  if (const TPara_valtozok* destination = DestinationParameter()) {
    // A code out of range shows what is valid of it; the value stays as it
    // is until the user edits the equation.
    equation_ = DecodeEquation(EquationBytesOf(*destination), operands_.Count()).equation;
  }
  // All states start low, one per element, so that states_ matches the positions Refresh walks.
  states_.assign(equation_.ElementCount(), false);
  RebuildDiagram();
  Refresh();
}

void Tegyenlet::ClearDiagram() {
  for (std::vector<QWidget*> widgets :
       {std::vector<QWidget*>(labels_.begin(), labels_.end()),
        std::vector<QWidget*>(element_gates_.begin(), element_gates_.end()),
        std::vector<QWidget*>(term_gates_.begin(), term_gates_.end())}) {
    // Deferred: the click that changes the diagram may come from one of them.
    for (QWidget* widget : widgets) {
      // Detached at once, the widget stops showing and taking clicks; it is deleted when control
      // returns to the event loop.
      widget->hide();
      widget->setParent(nullptr);
      widget->deleteLater();
    }
  }
  labels_.clear();
  element_gates_.clear();
  term_gates_.clear();
}

void Tegyenlet::RebuildDiagram() {
  ClearDiagram();
  const unsigned language = ctx_.Language();
  const QString element_hint = WindowTextOr(TextWindow::Equations, "elementGateHint", language, {});
  const QString term_hint = WindowTextOr(TextWindow::Equations, "termGateHint", language, {});
  const QFont font = ScreenFont();
  // Positions count from 1 across all terms, so a term's first element follows the last element of
  // the term before it. Each label's lambda keeps its own position.
  size_t position = 0;
  for (size_t t = 0; t < equation_.terms.size(); ++t) {
    const EquationTerm& term = equation_.terms[t];
    const size_t first = position + 1;
    for (const EquationElement& element : term) {
      ++position;
      auto* label = new QLabel(FromOem(operands_.EntryText(element)), canvas_);
      label->setObjectName(QStringLiteral("operandLabel"));
      label->setFont(font);
      label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      label->setGeometry(kLabelLeft, RowTop(position) + kLabelTop, kLabelWidth, kLabelHeight);
      label->installEventFilter(this);
      label->show();
      labels_.push_back(label);

      // An inverted element draws one input, a plain one none.
      auto* gate = DiagramGate(canvas_, "elementGate", TKapu::gtNor,
                               {kElementGateLeft, RowTop(position) + kGateTop}, kGateWidth,
                               element.inverted ? 1 : 0, element_hint);
      connect(gate, &TGate::MouseDown, this,
              [this, position](Qt::MouseButton, QPoint) { OnElementGate(position); });
      element_gates_.push_back(gate);
    }
    // The AND gate sits at its term's first row; a term of one element draws no inputs.
    auto* gate =
        DiagramGate(canvas_, "termGate", TKapu::gtAnd, {kTermGateLeft, RowTop(first) + kGateTop},
                    kTermGateWidth, term.size() > 1 ? static_cast<int>(term.size()) : 0, term_hint);
    connect(gate, &TGate::MouseDown, this,
            [this, t](Qt::MouseButton button, QPoint) { OnTermGate(t, button); });
    term_gates_.push_back(gate);
  }
  const size_t terms = equation_.terms.size();
  for (int input = 1; input <= static_cast<int>(kMaxEquationElements); ++input) {
    const size_t t = static_cast<size_t>(input - 1);
    // Each OR input is as tall as its term has elements; inputs past the last term get 1.
    orgate_->SetInputHeight(input, t < terms ? static_cast<int>(equation_.terms[t].size()) : 1);
  }
  orgate_->SetInputs(terms > 1 ? static_cast<int>(terms) : 0);
  // The always-on box shows, and can be checked, only when the equation has no terms.
  checkbox1_->setVisible(terms == 0);
  checkbox1_->setChecked(terms == 0 && equation_.always_one);
}

// Walks the elements in the order RebuildDiagram numbered them, so states_, labels_ and
// element_gates_ share the 0-based index. It needs exactly one state per element.
void Tegyenlet::Refresh() {
  edit1_->setText(QString::number(RemainingResources(ctx_.state.device)));
  if (equation_.terms.empty()) {
    // Without terms, the OR gate's wire carries the always-on flag.
    orgate_->SetInputState(0, equation_.always_one);
  } else {
    size_t position = 0;
    for (size_t t = 0; t < equation_.terms.size(); ++t) {
      TGate* term = term_gates_[t];
      for (size_t i = 0; i < equation_.terms[t].size(); ++i, ++position) {
        const bool state = states_[position];
        Paint(labels_[position], state);
        TGate* element = element_gates_[position];
        // Both the wire and the first input get the state, so the gate reads it whether it draws
        // one input or none.
        element->SetInputState(0, state);
        element->SetInputState(1, state);
        // A gate with no inputs reads index 0; otherwise element i feeds input i + 1.
        term->SetInputState(term->Inputs() == 0 ? 0 : static_cast<int>(i + 1), element->OutValue());
      }
      orgate_->SetInputState(orgate_->Inputs() == 0 ? 0 : static_cast<int>(t + 1),
                             term->OutValue());
    }
  }
  Paint(label3_, orgate_->OutValue());
}

void Tegyenlet::Store() {
  TPara_valtozok* destination = DestinationParameter();
  if (destination == nullptr) return;
  StoreEquationCode(*destination, EncodeEquation(equation_));
  ctx_.state.param_state = ParamState::Modified;
}

// The diagram is rebuilt first because Refresh indexes the new widgets. Store comes before Refresh
// so that the remaining resources are read with the new code in place.
void Tegyenlet::Edited() {
  RebuildDiagram();
  Store();
  Refresh();
}

void Tegyenlet::OnOrGate(Qt::MouseButton button) {
  CloseSelectors();
  if (DestinationParameter() == nullptr) return;
  // Left removes the last term but warns when it still has elements; right adds a term only if
  // AddTerm allows it within the remaining resources.
  if (button == Qt::LeftButton) {
    switch (RemoveLastTerm(equation_)) {
      case TermRemoval::Removed:
        states_.pop_back();
        Edited();
        break;
      case TermRemoval::LastTermHasElements:
        ctx_.ui.Message(ctx_.Text(Msg::DeleteAndGateFirst), MsgKind::Warning, MsgButtons::Ok);
        break;
      case TermRemoval::NoTerm:
        break;
    }
  } else if (button == Qt::RightButton) {
    if (AddTerm(equation_, RemainingResources(ctx_.state.device))) {
      states_.push_back(false);
      Edited();
    }
  }
}

void Tegyenlet::OnTermGate(size_t term, Qt::MouseButton button) {
  CloseSelectors();
  if (DestinationParameter() == nullptr) return;
  if (button == Qt::LeftButton) {
    // Both calls return the 1-based position affected, so states_ changes at that position minus
    // 1. An element added at position 5 inserts a low state at index 4 and shifts the later states
    // up.
    if (const auto removed = RemoveElement(equation_, term)) {
      states_.erase(states_.begin() + static_cast<std::ptrdiff_t>(*removed - 1));
      Edited();
    }
  } else if (button == Qt::RightButton) {
    if (const auto added = AddElement(equation_, term, RemainingResources(ctx_.state.device))) {
      states_.insert(states_.begin() + static_cast<std::ptrdiff_t>(*added - 1), false);
      Edited();
    }
  }
}

void Tegyenlet::OnElementGate(size_t position) {
  CloseSelectors();
  EquationElement* element = ElementAt(equation_, position);
  if (element == nullptr || DestinationParameter() == nullptr) return;
  // Inversion changes the gate's input count, so the diagram must be rebuilt.
  element->inverted = !element->inverted;
  Edited();
}

void Tegyenlet::OnAlwaysOn(bool checked) {
  CloseSelectors();
  if (DestinationParameter() == nullptr) return;
  // Only the flag changes, not the diagram's shape, so the diagram is not rebuilt.
  equation_.always_one = checked;
  Store();
  Refresh();
}

// Position counts from 1; 0, or a position past the last element, does nothing. The state only
// drives the display and is never stored.
void Tegyenlet::ToggleState(size_t position) {
  if (position == 0 || position > states_.size()) return;
  states_[position - 1] = !states_[position - 1];
  Refresh();
}

void Tegyenlet::CloseSelectors() {
  combobox1_->hide();
  combobox2_->hide();
}

void Tegyenlet::OpenOperandSelector(size_t position) {
  const EquationElement* element = ElementAt(equation_, position);
  if (element == nullptr || DestinationParameter() == nullptr) return;
  combobox1_->hide();
  // Kept for OnOperandChosen. The list is laid 3 pixels beyond the label's top and bottom, with
  // the current operand preselected when it is listed.
  selecting_position_ = position;
  if (const auto entry = operands_.EntryOf(*element)) {
    combobox2_->setCurrentIndex(static_cast<int>(*entry));
  }
  combobox2_->setGeometry(labels_[position - 1]->geometry().adjusted(0, -3, 0, 3));
  combobox2_->show();
  combobox2_->raise();
  combobox2_->showPopup();
}

void Tegyenlet::OnOperandChosen(int entry) {
  combobox2_->hide();
  EquationElement* element = ElementAt(equation_, selecting_position_);
  // max stops a negative entry from wrapping when cast to size_t; the entry < 0 test then rejects
  // it.
  const auto chosen = operands_.ElementOf(static_cast<size_t>(std::max(entry, 0)));
  // ElementAt is called again, so a position that vanished while the list was open changes
  // nothing.
  if (element == nullptr || !chosen || entry < 0) return;
  element->operand = chosen->operand;
  element->latched = chosen->latched;
  Edited();
}

void Tegyenlet::OpenDestinationSelector() {
  combobox2_->hide();
  combobox1_->setGeometry(label3_->x(), label3_->y() - 3, 160, label3_->height() + 6);
  combobox1_->show();
  combobox1_->raise();
  combobox1_->showPopup();
}

bool Tegyenlet::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonPress) return QWidget::eventFilter(watched, event);
  const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
  // A press on the empty canvas only closes an open selector.
  if (watched == canvas_) {
    CloseSelectors();
    return true;
  }
  if (watched == label3_) {
    if (button == Qt::LeftButton) OpenDestinationSelector();
    return true;
  }
  // Label i is element position i + 1: a left click picks its operand and a right click flips its
  // test state.
  for (size_t i = 0; i < labels_.size(); ++i) {
    if (watched != labels_[i]) continue;
    if (button == Qt::LeftButton) OpenOperandSelector(i + 1);
    if (button == Qt::RightButton) ToggleState(i + 1);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace kestron::ui
