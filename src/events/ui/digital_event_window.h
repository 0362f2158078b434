#pragma once
// The digital events window: the list of channel changes (or of the channel
// names) in the screen font, aqua on grey, with the new events button and
// the graphic evaluation button. Its width is fixed; Esc closes it. The
// caption names where the listed events came from.

#include <QWidget>
#include <functional>

#include "app/ui/desktop_context.h"

class QListWidget;
class QPushButton;

namespace kestron::ui {

class Tdigesemw : public QWidget {
  Q_OBJECT

 public:
  // The window's width in every size, and its list's.
  static constexpr int kWindowWidth = 504;
  static constexpr int kListWidth = 481;

  Tdigesemw(DesktopContext& context, QWidget* parent = nullptr);
  // The list goes with the window: the table's lines are emptied and its
  // note that the window exists is cleared. The records stay.
  ~Tdigesemw() override;

  // Shows the table's lines, selects the last one, and sets the caption and
  // the buttons. Registered for the core's redraw requests.
  void Redraw();

  // "List channel names": appends the channel names of the description.
  void ListChannelNames();
  // "Clear window": empties the list and the table, back to no source.
  void ClearWindow();
  // The new events button (and the "new events" menu item): asks for job 15
  // when the link is free.
  void RequestNewEvents();

  // Opens the graphic view of the events. While it is not set the graphic
  // evaluation button stays disabled; once set, the button is enabled
  // whenever the table holds listed records.
  std::function<void()> on_graphic;

  QListWidget* List() const { return memo_; }
  QPushButton* NewEventsButton() const { return new_events_; }
  QPushButton* GraphicButton() const { return graphic_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void ApplyTexts();

  DesktopContext& context_;
  QListWidget* memo_;
  QPushButton* graphic_;
  QPushButton* new_events_;
  int refresh_token_ = 0;
};

}  // namespace kestron::ui
