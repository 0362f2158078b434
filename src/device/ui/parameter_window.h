#pragma once
// The parameter window: the parameter screens of the loaded description as
// one scrolling page, fixed texts in yellow and value fields in white, a
// blinking cursor on the current field, and editing of the values. The main
// window puts it into an MDI child window and closes it on unload.

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/ui/desktop_context.h"
#include "device/number_dialog.h"

class QLabel;
class QTimer;

namespace kestron::ui {

class ScreenPage;

class Tparw : public QWidget {
  Q_OBJECT

 public:
  Tparw(DesktopContext& ctx, QWidget* parent = nullptr);
  ~Tparw() override;

  // Whether a description has a parameter screen (a fixed text of kind 1);
  // without one there is no parameter window.
  static bool HasParameterScreen(const DeviceTypeModel& model);

  // Creates the labels of the loaded description's parameter screens, shows
  // every field and starts the cursor. The current field becomes the first.
  void Build();
  // Redraws every value field, in table order. A field that names no
  // parameter is fatal: on_fatal gets the message and nothing more is shown.
  void ShowAllFields();
  // Redraws one value field; false when it names no parameter (fatal).
  bool ShowField(uint16_t index);
  // "Parameters [state]" and the parameter set, when that text changed.
  void UpdateCaption();
  // Edits a field; a change marks the parameters modified.
  bool EditField(uint16_t index);

  uint16_t CurrentField() const { return current_; }
  // The label of a value field; null for a field without one (tag "0000").
  QLabel* FieldLabel(uint16_t index) const;
  ScreenPage* Page() const { return page_; }
  QTimer* CursorTimer() const { return cursor_timer_; }

  // Called with the message when a field names no parameter; the program
  // must stop then. Without it the message is only shown.
  std::function<void(std::string)> on_fatal;
  // Shows the number dialog; replaceable for tests.
  std::function<bool(NumberDialogValues&)> number_dialog;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnCursorTick();
  void OnLabelClicked(QLabel* label);
  void OnLabelDoubleClicked(QLabel* label);
  int IndexOf(const QLabel* label) const;
  void HideCursor();
  void MoveCursor(int direction);
  QString CaptionText() const;

  DesktopContext& ctx_;
  ScreenPage* page_;
  QTimer* cursor_timer_;
  std::vector<QLabel*> labels_;  // one per parameter field, null for "0000"
  uint16_t current_ = 0;
  bool cursor_on_ = false;
  bool broken_ = false;  // a field named no parameter; the program is stopping
  QString shown_caption_;
  int refresh_token_ = 0;
};

}  // namespace kestron::ui
