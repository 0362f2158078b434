#pragma once
// The equation editor `Tegyenlet`: shows the equation of one destination as
// a gate diagram (operand labels, inverters, AND gates, one OR gate, the
// destination's name), lets the user build it with the mouse, simulates its
// result with operand states the user toggles, and writes every change into
// the destination parameter at once. The main window puts this widget into
// an MDI child; there is one editor at a time.

#include <QWidget>
#include <vector>

#include "logic/equation_code.h"
#include "logic/equation_table.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace kestron::ui {

struct DesktopContext;
class TGate;

class Tegyenlet : public QWidget {
  Q_OBJECT

 public:
  explicit Tegyenlet(DesktopContext& ctx, QWidget* parent = nullptr);
  ~Tegyenlet() override;

  // Fills the operand and destination lists from the loaded description,
  // selects the first destination and loads its equation. Without any
  // destination it reports the error and the selector holds "Error!".
  void Build();
  // Shows the selected destination's equation as its parameter holds it now.
  void LoadEquation();
  // Selects a destination (index into the selector) and loads it.
  void SelectDestination(int index);
  int SelectedDestination() const { return destination_; }

  // The diagram, for the printout and for tests: the surface the gates and
  // labels sit on, in display order.
  QWidget* Diagram() const { return canvas_; }
  const std::vector<QLabel*>& OperandLabels() const { return labels_; }
  const std::vector<TGate*>& ElementGates() const { return element_gates_; }
  const std::vector<TGate*>& TermGates() const { return term_gates_; }
  TGate* OrGate() const { return orgate_; }
  QLabel* DestinationLabel() const { return label3_; }
  QCheckBox* AlwaysOn() const { return checkbox1_; }
  const Equation& CurrentEquation() const { return equation_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RebuildDiagram();
  void ClearDiagram();
  void Store();
  void Refresh();
  void CloseSelectors();
  void OpenOperandSelector(size_t position);
  void OpenDestinationSelector();
  void OnOperandChosen(int entry);
  void OnOrGate(Qt::MouseButton button);
  void OnTermGate(size_t term, Qt::MouseButton button);
  void OnElementGate(size_t position);
  void OnAlwaysOn(bool checked);
  void ToggleState(size_t position);
  TPara_valtozok* DestinationParameter();
  void Edited();

  DesktopContext& ctx_;
  EquationOperands operands_;
  std::vector<size_t> destinations_;  // indices of the "T" parameters
  int destination_ = -1;
  Equation equation_;
  std::vector<bool> states_;  // simulated state of each element position

  QScrollArea* scroll_;
  QWidget* canvas_;
  QLabel* label1_;
  QLineEdit* edit1_;
  QComboBox* combobox1_;
  QLabel* label3_;
  TGate* orgate_;
  QComboBox* combobox2_;
  QPushButton* bitbtn1_;
  QPushButton* bitbtn2_;
  QPushButton* bitbtn3_;
  QCheckBox* checkbox1_;
  std::vector<QLabel*> labels_;
  std::vector<TGate*> element_gates_;
  std::vector<TGate*> term_gates_;
  size_t selecting_position_ = 0;  // the label ComboBox2 is open for
  int refresh_token_ = 0;
};

}  // namespace kestron::ui
