#pragma once
// The confirmation before a control is issued: the control's name between
// "You tried to issue this command:" and "Are you sure?", with "Yes" and
// "No"; "No" has the focus, so Enter declines.

#include <QDialog>

class QLabel;
class QPushButton;

namespace kestron::ui {

class Tcommandw : public QDialog {
  Q_OBJECT

 public:
  explicit Tcommandw(unsigned language, QWidget* parent = nullptr);

  // The control's name, already converted from the description's bytes.
  void SetCommandName(const QString& name);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  unsigned language_;
  QLabel* cname_;
  QPushButton* yes_;
  QPushButton* no_;
};

}  // namespace kestron::ui
