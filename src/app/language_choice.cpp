/*
 * Warns about the restart in the chosen language, then stores that language's code in the
 * settings.
 */
#include "app/language_choice.h"

#include "app/languages.h"

namespace kestron {

void SelectLanguage(Settings& settings, UserInterface& ui, unsigned code) {
  ui.Message(RestartWarning(code), MsgKind::Warning, MsgButtons::Ok);
  settings.language = code;
}

}  // namespace kestron
