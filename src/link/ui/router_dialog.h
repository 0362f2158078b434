#pragma once
// The router dialog: the entries of "router.dat" in a list; "Switch" sends
// the switching frame of the chosen entry through a port opened for it.

#include <QDialog>
#include <cstdint>
#include <optional>
#include <vector>

class QListWidget;
class QPushButton;

namespace kestron::ui {

class Program;

class Tinfof : public QDialog {
  Q_OBJECT

 public:
  explicit Tinfof(Program& program, QWidget* parent = nullptr);

  // Loads router.dat from the working folder; the file's faults are shown.
  void LoadList();
  // Sends the selected entry's switching frame. The value switched to, or
  // nullopt when the engine was running or the port did not open.
  std::optional<uint16_t> SwitchSelected();

  QListWidget* List() const { return list_; }
  QPushButton* SwitchButton() const { return switch_; }

 private:
  Program& program_;
  QListWidget* list_;
  QPushButton* switch_;
  std::vector<uint16_t> values_;
};

}  // namespace kestron::ui
