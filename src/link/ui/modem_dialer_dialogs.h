#pragma once
// The modem dialer: the phone list, the call with its status window, and the
// modem settings dialog.

#include <QDialog>
#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTableWidget;

namespace kestron::ui {

class Program;

// The status window of a call: one line per step.
class Tphstatef : public QDialog {
  Q_OBJECT

 public:
  explicit Tphstatef(QWidget* parent = nullptr);
  void Clear();
  void Add(const QString& line);
  QPlainTextEdit* Lines() const { return lines_; }

 private:
  QPlainTextEdit* lines_;
};

// The modem strings and the connection time-out; "Ok" stores them in the
// settings.
class Tmodsetupf : public QDialog {
  Q_OBJECT

 public:
  Tmodsetupf(Program& program, QWidget* parent = nullptr);
  void accept() override;

 private:
  Program& program_;
  QLineEdit* dial_;
  QLineEdit* init_;
  QLineEdit* reset_;
  QLineEdit* hangup_;
  QSpinBox* timeout_;
};

class Tphonef : public QDialog {
  Q_OBJECT

 public:
  // on_connected runs after a call got through (the main window swaps its
  // dial and hang-up buttons).
  Tphonef(Program& program, std::function<void()> on_connected, QWidget* parent = nullptr);

  // Calls the number of the selected row; true when the modem connected.
  bool Call();
  QTableWidget* List() const { return list_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void LoadList();
  void SaveList();

  Program& program_;
  std::function<void()> on_connected_;
  QTableWidget* list_;
  Tphstatef* status_;
};

}  // namespace kestron::ui
