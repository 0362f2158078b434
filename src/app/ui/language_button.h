#pragma once
// The language tool button of the main tool bar and its menu: one radio item
// per language with the language's name and flag, the current language
// checked; the button shows the current language's flag (its name where the
// code has no flag).

#include <functional>

class QToolButton;
class QWidget;

namespace kestron::ui {

// The button "tblang" with its menu "Nyelv" of the items "language1" to
// "language5"; choosing an item calls choose with its code.
QToolButton* CreateLanguageButton(QWidget* parent, std::function<void(unsigned)> choose);

// Checks the current language's item and puts its flag on the button.
void ShowCurrentLanguage(QToolButton& button, unsigned code);

}  // namespace kestron::ui
