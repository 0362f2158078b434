#pragma once
// The password prompt: a label, an edit that shows "*" for each character,
// OK and Cancel. The preset text comes selected, so typing replaces it.

#include <QDialog>

class QLineEdit;

namespace kestron::ui {

class Tpasswf : public QDialog {
  Q_OBJECT

 public:
  Tpasswf(const QString& caption, const QString& prompt, const QString& preset,
          QWidget* parent = nullptr);
  QString Text() const;
  QLineEdit* Edit() const { return edit_; }

 private:
  QLineEdit* edit_;
};

}  // namespace kestron::ui
