#pragma once
// Facts about the user-interface languages: names for the language menu, flag
// images, help files, date and time formats and the restart warning.
// Language codes: 1 Hungarian, 2 English, 3 German, 4 Serbian, 5 Italian.

#include <ctime>
#include <string>
#include <string_view>

namespace kestron {

// True for the codes 1 to 5.
bool IsKnownLanguage(unsigned code);

// The caption of the language menu item; "Code: N" for an unknown code.
std::string LanguageName(unsigned code);

// Index of the code's flag in the main window's tool-bar image list; -1 when
// the code has no flag.
int LanguageImageIndex(unsigned code);

// Help file of the language; English for Italian and unknown codes.
std::string_view HelpFileName(unsigned code);

// Display formats ("yyyy.mm.dd  hh:nn:ss" style). Code 0 has none (empty);
// unknown codes use the form of codes 2 to 5.
std::string_view DateTimeFormat(unsigned code);
std::string_view DateFormat(unsigned code);

// A time in the language's format: "2026.12.12  13:05:09" for code 1,
// "12.12.2026  13:05:09" for the others; empty for code 0.
std::string FormatDateTime(const std::tm& time, unsigned code);
std::string FormatDate(const std::tm& time, unsigned code);

// The warning shown, in the chosen language, before the program closes to
// apply a new language. Italian and unknown codes get the English text.
std::string_view RestartWarning(unsigned code);

}  // namespace kestron
