#pragma once
// The flags of the user-interface languages, drawn rather than shipped as
// image files: Hungary, the United Kingdom, Germany, Serbia and Italy for the
// codes 1 to 5.

#include <QIcon>

namespace kestron::ui {

// The flag as an icon in the tool bar's and the menus' sizes; a null icon
// for a code without a flag.
QIcon LanguageFlag(unsigned code);

}  // namespace kestron::ui
