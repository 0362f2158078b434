/*
 * Restores a child window's stored place and state when the window is created, and writes them
 * back when it closes. RestorePlacement starts from the window's current geometry and overrides
 * only the stored values that are present. A stored width or height of zero or less keeps the
 * current one. The rectangle is pulled inside the area before any minimised or maximised state is
 * applied. KeepPlacement restores once, then installs a filter object owned by the window that
 * saves the geometry on each close event.
 */
#include "app/ui/mdi_placement.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <algorithm>

namespace kestron::ui {

// Width and height are cut first so the clamp bounds below never go negative. For example, place
// 100,50 600x400 in area 500x300 becomes 500x300 at 0,0. An empty area leaves the place untouched.
QRect InsideArea(QRect place, QSize area) {
  if (area.isEmpty()) return place;
  place.setWidth(std::min(place.width(), area.width()));
  place.setHeight(std::min(place.height(), area.height()));
  place.moveLeft(std::clamp(place.left(), 0, area.width() - place.width()));
  place.moveTop(std::clamp(place.top(), 0, area.height() - place.height()));
  return place;
}

void RestorePlacement(QMdiSubWindow* window, const RegStore& store, PlacedWindow which,
                      QSize area) {
  const WindowPlacement placement = ReadWindowPlacement(store, which);
  QRect geometry = window->geometry();
  if (placement.left) geometry.moveLeft(*placement.left);
  if (placement.top) geometry.moveTop(*placement.top);
  if (placement.width && *placement.width > 0) geometry.setWidth(*placement.width);
  if (placement.height && *placement.height > 0) geometry.setHeight(*placement.height);
  window->setGeometry(InsideArea(geometry, area));
  if (placement.state == WindowState::Minimised) window->showMinimized();
  if (placement.state == WindowState::Maximised) window->showMaximized();
}

void SavePlacement(const QMdiSubWindow* window, RegStore& store, PlacedWindow which) {
  WindowState state = WindowState::Normal;
  if (window->isMinimized()) state = WindowState::Minimised;
  // Maximised is checked last, so it wins if both flags read true.
  if (window->isMaximized()) state = WindowState::Maximised;
  const QRect g = window->geometry();
  WriteWindowPlacement(store, which, state, g.top(), g.left(), g.width(), g.height());
}

namespace {

// Stores a window's place when it closes.
class PlacementKeeper : public QObject {
 public:
  // The filter is parented to the window and dies with it. The store is kept only by reference, so
  // it must outlive every kept window.
  PlacementKeeper(QMdiSubWindow* window, RegStore& store, PlacedWindow which)
      : QObject(window), window_(window), store_(store), which_(which) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Close) {
      SavePlacement(window_, store_, which_);
    }
    // Returning false lets the close event go on to the window; the filter only observes it.
    return false;
  }

 private:
  QMdiSubWindow* window_;
  RegStore& store_;
  PlacedWindow which_;
};

}  // namespace

void KeepPlacement(QMdiSubWindow* window, RegStore& store, PlacedWindow which, QSize area) {
  RestorePlacement(window, store, which, area);
  window->installEventFilter(new PlacementKeeper(window, store, which));
}

}  // namespace kestron::ui
