#pragma once
// The evaluated events window: the description's event screen with the
// values of one event, black fixed texts and red value fields, and the
// buttons and arrow keys that page through the events. The caption names the
// source and the position ("[demo picture]" off-line without events).
//
// Deleting and requesting events are menu actions of the main window; they
// are in events/event_actions.h.

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "app/ui/desktop_context.h"
#include "events/evaluated_events.h"

class QLabel;
class QToolButton;

namespace kestron::ui {

class ScreenPage;

class Tesemw : public QWidget {
  Q_OBJECT

 public:
  Tesemw(DesktopContext& context, QWidget* parent = nullptr);
  // Closing the window leaves the event table as it is; only the table's
  // note that the window exists is cleared.
  ~Tesemw() override;

  // Creates the labels of the event screen (replacing earlier ones) and
  // shows the current event. A field whose name no event evaluator has ends
  // the build through on_fatal.
  void Build();

  // Rewrites the value fields from the event evaluators, the caption and
  // the navigation buttons. Registered for the core's redraw requests.
  void Redraw();

  // A navigation button or arrow key; does nothing while its button is
  // disabled.
  void Move(EventMove move);

  // The abnormal stop after "The name of variable can not be found: " + name.
  // The main window sets it; by default the message is only shown.
  std::function<void(std::string)> on_fatal;

  // One entry per event field in table order; null for a field without
  // label (name "0000").
  const std::vector<QLabel*>& FieldLabels() const { return field_labels_; }
  ScreenPage* Page() const { return page_; }
  // esbal2, esbal, esjobb, esjobb2.
  QToolButton* NavigationButton(EventMove move) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QToolButton* AddNavigationButton(const char* name, int icon, EventMove move);
  bool HandleKey(int key);
  void Fatal(const std::string& name);

  DesktopContext& context_;
  ScreenPage* page_;
  std::vector<QToolButton*> navigation_;  // in EventMove order
  std::vector<QLabel*> field_labels_;
  int refresh_token_ = 0;
};

}  // namespace kestron::ui
