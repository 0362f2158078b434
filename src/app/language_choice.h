#pragma once
// Choosing another user-interface language: the texts change only at the
// next start, so the program warns (in the chosen language) and closes.

#include "app/settings.h"
#include "app/user_interface.h"

namespace kestron {

// Shows the restart warning in the chosen language and makes the language
// current; the caller then closes the main window, whose normal close saves it.
void SelectLanguage(Settings& settings, UserInterface& ui, unsigned code);

}  // namespace kestron
