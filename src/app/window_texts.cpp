/*
 * Picks a window's text table, trying the main window first, then the data windows, then the
 * dialogs, and scans that table for one control's text in one language; also maps text routine
 * numbers to windows.
 */
#include "app/window_texts.h"

#include "app/window_texts_tables.h"

namespace kestron {

std::span<const WindowTextRow> WindowTexts(TextWindow window) {
  if (window == TextWindow::Main) return window_text_tables::MainWindow();
  if (auto rows = window_text_tables::DataWindow(window); !rows.empty()) return rows;
  return window_text_tables::Dialog(window);
}

std::optional<std::string_view> WindowText(TextWindow window, std::string_view control,
                                           unsigned language) {
  if (language < 1 || language > kLanguageCount) language = kDesignLanguage;
  for (const WindowTextRow& row : WindowTexts(window)) {
    if (row.control == control) return row.text[language - 1];
  }
  return std::nullopt;
}

std::optional<TextWindow> TextWindowFromNumber(unsigned number) {
  // Bits above the low 7 are dropped, so 133 (0x85) gives 5, EvaluatedEvents; 20 and 23-127 give
  // nothing.
  const unsigned low = number & 0x7Fu;
  if (low <= 19 || low == 21 || low == 22) return static_cast<TextWindow>(low);
  return std::nullopt;
}

}  // namespace kestron
