#pragma once
// Puts a window's language texts on its controls: the row "caption" becomes
// the window title, every other row goes to the child (widget, menu or
// action) whose object name equals the row's control name.

#include <QString>

#include "app/window_texts.h"

class QWidget;

namespace kestron::ui {

void ApplyWindowTexts(QWidget* window, TextWindow texts, unsigned language);

// One text of a window in a language, or the fallback when there is none.
QString WindowTextOr(TextWindow texts, const char* control, unsigned language,
                     const QString& fallback);

}  // namespace kestron::ui
