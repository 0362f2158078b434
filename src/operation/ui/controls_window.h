#pragma once
// The controls window: one "Command" button and one red caption per control
// of the device description, on black. A button asks for confirmation and
// then requests the control job. The main window puts this widget into an
// MDI child and keeps that child's placement; the child then keeps the
// window's size rule too.

#include <QWidget>
#include <string>
#include <vector>

class QLabel;
class QPushButton;

namespace kestron::ui {

struct DesktopContext;

class Tcontrw : public QWidget {
  Q_OBJECT

 public:
  Tcontrw(DesktopContext& ctx, QWidget* parent = nullptr);

  // (Re)creates the buttons and captions from the description's controls
  // and sizes the window for them; called after a description is loaded.
  void Build();

  // The size the rule gives (the MDI child opens at it).
  QSize sizeHint() const override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Clear();
  void OnCommand(size_t index);
  bool Confirm(const std::string& caption);

  DesktopContext& ctx_;
  std::vector<QPushButton*> buttons_;
  std::vector<QLabel*> labels_;
  QSize size_;
};

}  // namespace kestron::ui
