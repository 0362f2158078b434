#pragma once
// Child windows keep their place: read from the store when they are
// created, written when they close.

#include <QRect>
#include <QSize>

#include "app/reg_store.h"
#include "app/window_placement.h"

class QMdiSubWindow;

namespace kestron::ui {

// A place moved (and, when larger, shrunk) into the area that starts at 0, 0:
// a place stored on a larger screen or in a larger main window stays
// reachable.
QRect InsideArea(QRect place, QSize area);

// Applies the stored place, kept inside the area of the multiple-document
// space.
void RestorePlacement(QMdiSubWindow* window, const RegStore& store, PlacedWindow which, QSize area);
void SavePlacement(const QMdiSubWindow* window, RegStore& store, PlacedWindow which);

// Restores the window's place now and stores it whenever the window closes.
void KeepPlacement(QMdiSubWindow* window, RegStore& store, PlacedWindow which, QSize area);

}  // namespace kestron::ui
