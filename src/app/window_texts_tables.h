#pragma once
// The window text tables, one function per group of windows; used only by
// window_texts.cpp. Each returns an empty span for a window outside its group.

#include <span>

#include "app/window_texts.h"

namespace kestron::window_text_tables {

// The main window: frame caption, menus and tool-bar hints.
std::span<const WindowTextRow> MainWindow();
// The child windows that show device data, the protocol monitor, the graphic
// digital event view and the page headers of printouts.
std::span<const WindowTextRow> DataWindow(TextWindow window);
// The modal dialogs.
std::span<const WindowTextRow> Dialog(TextWindow window);

}  // namespace kestron::window_text_tables
