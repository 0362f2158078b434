#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "device/parameter_commands.h"
#include "logic/equation_code.h"
#include "logic/ui/equation_editor.h"
#include "logic/ui/gate.h"
#include "support/equation_models.h"
#include "support/test_desk.h"

namespace {

using kestron::ParamState;
using kestron::ui::Tegyenlet;
using kestron::ui::TGate;
using Bytes = std::vector<uint8_t>;

const QColor kRed(Qt::red);
const QColor kGreen(Qt::green);

constexpr const char* kDeleteAndGate =
    "Delete the AND gate, before decreasing the size of the OR gate.";

// Operands A, B, C and destinations Q and R; the editor on top.
struct Desk {
  kestron::testing::TestDesk desk;
  std::unique_ptr<Tegyenlet> editor;

  explicit Desk(uint16_t max_elements = 64,
                std::initializer_list<const char*> destinations = {"Q", "R"}) {
    desk.state->device =
        kestron::testing::EquationModel({"A", "B", "C"}, destinations, max_elements);
  }
  void Open() {
    editor = std::make_unique<Tegyenlet>(desk.ctx);
    editor->resize(640, 480);
    editor->show();
    editor->Build();
  }
  kestron::TPara_valtozok& Destination(size_t k) { return desk.state->device.parameters[3 + k]; }
  Bytes Value(size_t k) { return kestron::testing::ValueBytes(Destination(k)); }
  void SetValue(size_t k, const Bytes& bytes) {
    Destination(k).text.assign(bytes.begin(), bytes.end());
  }

  void Click(QWidget* widget, Qt::MouseButton button) {
    QTest::mouseClick(widget, button, {}, widget->rect().center());
    QCoreApplication::processEvents();
  }
  TGate* OrGate() { return editor->OrGate(); }
  TGate* TermGate(size_t t) { return editor->TermGates().at(t); }
  TGate* ElementGate(size_t p) { return editor->ElementGates().at(p - 1); }
  QLabel* Label(size_t p) { return editor->OperandLabels().at(p - 1); }
  QComboBox* Operands() { return editor->findChild<QComboBox*>(QStringLiteral("ComboBox2")); }
  QComboBox* Destinations() { return editor->findChild<QComboBox*>(QStringLiteral("ComboBox1")); }
  QString Remaining() { return editor->findChild<QLineEdit*>(QStringLiteral("Edit1"))->text(); }
  // Chooses an entry of the operand list for the label at position p, as
  // the user does: a click on the label opens the list over it.
  void Choose(size_t p, const QString& entry) {
    Click(Label(p), Qt::LeftButton);
    QComboBox* box = Operands();
    QVERIFY(box->isVisible());
    const int index = box->findText(entry);
    QVERIFY(index >= 0);
    box->hidePopup();
    box->setCurrentIndex(index);
    emit box->activated(index);
    QCoreApplication::processEvents();
    QVERIFY(!box->isVisible());
  }
};

// The 20 bytes of a code from its first bytes and its count.
Bytes Code(std::initializer_list<uint8_t> first, uint8_t count) {
  Bytes code(20, 0);
  size_t i = 0;
  for (const uint8_t b : first) code[i++] = b;
  code[19] = count;
  return code;
}

QColor TextColor(QLabel* label) {
  return label->palette().color(QPalette::WindowText);
}

}  // namespace

class EquationEditorTest : public QObject {
  Q_OBJECT

 private slots:
  void MouseBuildsAAndNotBOrC() {
    Desk d;
    d.Open();
    QCOMPARE(d.editor->DestinationLabel()->text(), QStringLiteral("Q"));
    QVERIFY(d.editor->AlwaysOn()->isVisible());
    QCOMPARE(d.Remaining(), QStringLiteral("64"));
    d.Click(d.OrGate(), Qt::RightButton);  // term 1: A
    QVERIFY(!d.editor->AlwaysOn()->isVisible());
    QCOMPARE(d.desk.state->param_state, ParamState::Modified);
    d.Click(d.TermGate(0), Qt::RightButton);    // term 1: A * A
    d.Click(d.ElementGate(2), Qt::LeftButton);  // A * !A
    d.Choose(2, QStringLiteral("B"));           // A * !B
    d.Click(d.OrGate(), Qt::RightButton);       // + A
    d.Choose(3, QStringLiteral("C"));           // + C
    QCOMPARE(d.Value(0), Code({2, 0, 0, 65, 2}, 3));
    QCOMPARE(d.Remaining(), QStringLiteral("61"));
    QCOMPARE(d.Value(1), Bytes(21, 0));  // R untouched

    // The diagram: labels, one inverter, an AND of two and a wire term, an
    // OR of two whose first input stands two rows high.
    QCOMPARE(d.Label(1)->text(), QStringLiteral("A"));
    QCOMPARE(d.Label(2)->text(), QStringLiteral("B"));
    QCOMPARE(d.Label(3)->text(), QStringLiteral("C"));
    QCOMPARE(d.ElementGate(1)->Inputs(), uint8_t{0});
    QCOMPARE(d.ElementGate(2)->Inputs(), uint8_t{1});
    QCOMPARE(d.TermGate(0)->Inputs(), uint8_t{2});
    QCOMPARE(d.TermGate(1)->Inputs(), uint8_t{0});
    QCOMPARE(d.TermGate(1)->pos(), QPoint(260, 130));
    QCOMPARE(d.Label(3)->geometry(), QRect(70, 142, 140, 16));
    QCOMPARE(d.ElementGate(3)->pos(), QPoint(220, 130));
    QCOMPARE(d.OrGate()->Inputs(), uint8_t{2});
    QCOMPARE(d.OrGate()->InputHeight(1), uint8_t{2});
    QCOMPARE(d.OrGate()->pos(), QPoint(320, 50));

    // "*A" for element 1: A's number with bit 7.
    d.Choose(1, QStringLiteral("*A"));
    QCOMPARE(d.Value(0), Code({2, 0, 0x80, 65, 2}, 3));
    QCOMPARE(d.Label(1)->text(), QStringLiteral("*A"));
    // The list opens on the label's own entry.
    d.Click(d.Label(2), Qt::LeftButton);
    QCOMPARE(d.Operands()->currentText(), QStringLiteral("B"));
    d.Click(d.editor->Diagram(), Qt::LeftButton);  // the background closes it
    QVERIFY(!d.Operands()->isVisible());
  }

  void SimulatedStatesColourTheResult() {
    Desk d;
    d.SetValue(0, Code({2, 0, 0, 65, 2}, 3));  // (A * !B) + C
    d.Open();
    QCOMPARE(TextColor(d.editor->DestinationLabel()), kGreen);
    d.Click(d.Label(1), Qt::RightButton);  // A high: A * !B is high
    QCOMPARE(TextColor(d.Label(1)), kRed);
    QVERIFY(d.ElementGate(1)->InputState(0));
    QCOMPARE(TextColor(d.editor->DestinationLabel()), kRed);
    d.Click(d.Label(2), Qt::RightButton);  // B high: the term is low
    QCOMPARE(TextColor(d.editor->DestinationLabel()), kGreen);
    d.Click(d.Label(3), Qt::RightButton);  // C high
    QCOMPARE(TextColor(d.editor->DestinationLabel()), kRed);
    QVERIFY(d.OrGate()->OutValue());
    // Simulation is not stored and changes nothing.
    QCOMPARE(d.Value(0), Code({2, 0, 0, 65, 2}, 3));
    QCOMPARE(d.desk.state->param_state, ParamState::Empty);
  }

  void AlwaysOnConstant() {
    Desk d;
    d.SetValue(0, Code({255, 255}, 0));
    d.Open();
    QVERIFY(d.editor->OperandLabels().empty());
    QVERIFY(d.editor->TermGates().empty());
    QVERIFY(d.editor->AlwaysOn()->isVisible());
    QVERIFY(d.editor->AlwaysOn()->isChecked());
    QCOMPARE(TextColor(d.editor->DestinationLabel()), kRed);
    QCOMPARE(d.desk.state->param_state, ParamState::Empty);
    // Clearing the box stores a constant zero.
    d.Click(d.editor->AlwaysOn(), Qt::LeftButton);
    QCOMPARE(d.Value(0), Code({}, 0));
    QCOMPARE(TextColor(d.editor->DestinationLabel()), kGreen);
    QCOMPARE(d.desk.state->param_state, ParamState::Modified);
    QTest::keyClick(d.editor->AlwaysOn(), Qt::Key_Space);
    QCOMPARE(d.Value(0), Code({255, 255}, 0));
  }

  void RefusedEdits() {
    // One resource left: a term is added and the box shows 0; then nothing.
    Desk d(3);
    d.SetValue(1, Code({0, 0, 0, 1}, 2));
    d.Open();
    QCOMPARE(d.Remaining(), QStringLiteral("1"));
    d.Click(d.OrGate(), Qt::RightButton);
    QCOMPARE(d.Remaining(), QStringLiteral("0"));
    QCOMPARE(d.Value(0), Code({}, 1));
    d.Click(d.OrGate(), Qt::RightButton);
    d.Click(d.TermGate(0), Qt::RightButton);
    QCOMPARE(d.Value(0), Code({}, 1));
    QCOMPARE(d.editor->OperandLabels().size(), size_t{1});

    // A left click on the OR gate whose last term has two elements.
    Desk two;
    two.SetValue(0, Code({0, 0, 0, 65}, 2));  // one term A * !B
    two.Open();
    two.Click(two.OrGate(), Qt::LeftButton);
    QCOMPARE(two.desk.ui.Texts(), std::vector<std::string>{kDeleteAndGate});
    QCOMPARE(two.Value(0), Code({0, 0, 0, 65}, 2));
    QCOMPARE(two.editor->OperandLabels().size(), size_t{2});
    QCOMPARE(two.desk.state->param_state, ParamState::Empty);
    // A term keeps its one element; removing the second makes it a wire.
    two.Click(two.TermGate(0), Qt::LeftButton);
    QCOMPARE(two.Value(0), Code({}, 1));
    QCOMPARE(two.TermGate(0)->Inputs(), uint8_t{0});
    two.Click(two.TermGate(0), Qt::LeftButton);
    QCOMPARE(two.Value(0), Code({}, 1));
    two.Click(two.OrGate(), Qt::LeftButton);  // the last term goes: always zero
    QCOMPARE(two.Value(0), Code({}, 0));
    QVERIFY(two.editor->AlwaysOn()->isVisible());

    // 17 elements is the most.
    Desk full;
    Bytes seventeen = Code({}, 17);
    full.SetValue(0, seventeen);
    full.Open();
    full.Click(full.OrGate(), Qt::RightButton);
    full.Click(full.TermGate(0), Qt::RightButton);
    QCOMPARE(full.Value(0), seventeen);
    QCOMPARE(full.ElementGate(17)->pos(), QPoint(220, 40 * 17 + 10));
  }

  void OutOfRangeCodesShowWhatIsValid() {
    Desk d;
    d.SetValue(0, Code({4, 0, 0, 1, 3, 2}, 4));  // operand 3 does not exist
    d.SetValue(1, Code({0, 0, 0, 1}, 18));       // more than 17 elements
    d.Open();
    QCOMPARE(d.editor->OperandLabels().size(), size_t{2});
    QCOMPARE(d.Value(0), Code({4, 0, 0, 1, 3, 2}, 4));  // kept until edited
    QCOMPARE(d.desk.state->param_state, ParamState::Empty);
    d.editor->SelectDestination(1);
    QVERIFY(d.editor->OperandLabels().empty());
    QVERIFY(d.editor->AlwaysOn()->isVisible());
    QVERIFY(!d.editor->AlwaysOn()->isChecked());
    // Byte 19 counts as it is: 4 + 18 of 64.
    QCOMPARE(d.Remaining(), QStringLiteral("42"));
    // An edit stores the equation as shown.
    d.editor->SelectDestination(0);
    d.Click(d.ElementGate(2), Qt::LeftButton);
    QCOMPARE(d.Value(0), Code({0, 0, 0, 0x41}, 2));
  }

  void DestinationsAndReloads() {
    Desk d;
    d.SetValue(1, Code({0, 0, 2}, 1));
    d.Open();
    auto* previous = d.editor->findChild<QPushButton*>(QStringLiteral("BitBtn1"));
    auto* next = d.editor->findChild<QPushButton*>(QStringLiteral("BitBtn2"));
    d.Click(previous, Qt::LeftButton);  // not past the first
    QCOMPARE(d.editor->SelectedDestination(), 0);
    d.Click(next, Qt::LeftButton);
    QCOMPARE(d.editor->SelectedDestination(), 1);
    QCOMPARE(d.editor->DestinationLabel()->text(), QStringLiteral("R"));
    QCOMPARE(d.Label(1)->text(), QStringLiteral("C"));
    d.Click(next, Qt::LeftButton);  // not past the last
    QCOMPARE(d.editor->SelectedDestination(), 1);
    // A click on the destination's name opens the selector.
    d.Click(d.editor->DestinationLabel(), Qt::LeftButton);
    QVERIFY(d.Destinations()->isVisible());
    d.Destinations()->hidePopup();
    emit d.Destinations()->activated(0);
    QCOMPARE(d.editor->DestinationLabel()->text(), QStringLiteral("Q"));
    QVERIFY(!d.Destinations()->isVisible());

    // "Clear equations": every destination is cleared and the editor reloads.
    d.Click(d.OrGate(), Qt::RightButton);
    QCOMPARE(d.editor->OperandLabels().size(), size_t{1});
    QVERIFY(kestron::ClearEquationsAsked(*d.desk.state, d.desk.ui));
    QVERIFY(d.editor->OperandLabels().empty());
    QVERIFY(d.editor->AlwaysOn()->isVisible());
    QCOMPARE(d.Value(0), Bytes(21, 0));
    QCOMPARE(d.Value(1), Bytes(21, 0));
    QCOMPARE(d.Remaining(), QStringLiteral("64"));
  }

  void NoDestinations() {
    Desk d(64, {});
    d.Open();
    QCOMPARE(d.desk.ui.Texts(),
             std::vector<std::string>{
                 "There aren't destination variables defined in BLA descriptor file."});
    QCOMPARE(d.Destinations()->itemText(0), QStringLiteral("Error!"));
    QCOMPARE(d.editor->DestinationLabel()->text(), QStringLiteral("<Nincs def.>"));
    d.Click(d.OrGate(), Qt::RightButton);  // nothing to edit
    QVERIFY(d.editor->OperandLabels().empty());
    QCOMPARE(d.desk.state->param_state, ParamState::Empty);
  }
};

QTEST_MAIN(EquationEditorTest)
#include "equation_editor_test.moc"
