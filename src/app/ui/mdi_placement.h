#pragma once
// Child windows keep their place: read from the store when they are
// created, written when they close.

#include "app/reg_store.h"
#include "app/window_placement.h"

class QMdiSubWindow;

namespace kestron::ui {

void RestorePlacement(QMdiSubWindow* window, const RegStore& store, PlacedWindow which);
void SavePlacement(const QMdiSubWindow* window, RegStore& store, PlacedWindow which);

// Restores the window's place now and stores it whenever the window closes.
void KeepPlacement(QMdiSubWindow* window, RegStore& store, PlacedWindow which);

}  // namespace kestron::ui
