#pragma once
// The screen font of the parameter, on-line and event pages: fixed pitch on
// a grid of 8 x 12 pixels per character. The font file "kestronw.ttf" ships
// next to the program; without it the system's fixed font stands in.

#include <QFont>
#include <QString>

namespace kestron::ui {

inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 12;

// Loads the font file into the application; false when it cannot be read.
// The family it holds becomes the screen font.
bool LoadScreenFont(const QString& path);

// Where the program looks for the font file: $KESTRON_FONT, else next to
// the executable.
QString ScreenFontPath();

// The screen font, its advance stretched or squeezed to exactly one cell.
QFont ScreenFont();

}  // namespace kestron::ui
