#pragma once
// The on-line data window: the description's on-line screens on one
// scrolling page, fixed texts in white and value fields in yellow, rewritten
// from the on-line evaluators after every accepted block. The caption tells
// whether blocks keep arriving.

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "app/ui/desktop_context.h"

class QLabel;

namespace kestron::ui {

class ScreenPage;

class Tonlinew : public QWidget {
  Q_OBJECT

 public:
  Tonlinew(DesktopContext& context, QWidget* parent = nullptr);
  ~Tonlinew() override;

  // Whether the loaded description has an on-line screen (a fixed text of
  // the on-line kind); without one the window is not made.
  static bool HasOnlineScreen(const DeviceTypeModel& model);

  // Creates the labels of the loaded description (replacing earlier ones),
  // lets pending messages through and shows the current values. A field
  // whose name no on-line evaluator has ends the build through on_fatal.
  void Build();

  // Rewrites every value field from the on-line evaluators (cleared values
  // while off-line). A field without evaluator goes to on_fatal.
  void RefreshFields();

  // One tick of the main window's timer: the caption turns to "[paused]" or
  // "[updated]" as the freshness count says.
  void FreshnessTick();

  // The abnormal stop after "The name of variable can not be found: " + name.
  // The main window sets it; by default the message is only shown.
  std::function<void(std::string)> on_fatal;

  // One entry per on-line field in table order; null for a field without
  // label (tag "0000").
  const std::vector<QLabel*>& FieldLabels() const { return field_labels_; }
  ScreenPage* Page() const { return page_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool HandlePagingKey(int key);
  void Fatal(const std::string& name);

  DesktopContext& context_;
  ScreenPage* page_;
  std::vector<QLabel*> field_labels_;
  int refresh_token_ = 0;
};

}  // namespace kestron::ui
