#pragma once
// The help pages: one HTML page per topic and language under
// help/<language>/<topic>.html, shown in a window of the program itself.
// The folder is $KESTRON_HELP_DIR when set, else "help" next to the program,
// else the one in the source tree.

#include <QString>

class QDialog;
class QWidget;

namespace kestron::ui {

// "hu", "en", "de" or "sr"; Italian and unknown codes use the English pages.
QString HelpLanguageFolder(unsigned language);

// The help folder in use; empty when none of the places holds one.
QString HelpDirectory();

// The page of a topic in the language, or the English page when the
// language has none; empty when neither exists or the topic is no plain
// name.
QString HelpPagePath(const QString& topic, unsigned language);

// Opens the topic's page in a help window owned by `parent` (one per
// parent, reused). A missing page shows "File can not be found or could not
// be open: " and the page's name in the window instead.
QDialog* OpenHelp(const QString& topic, unsigned language, QWidget* parent);

// The Help buttons' call: OpenHelp without the window.
void ShowHelp(const QString& topic, unsigned language, QWidget* parent);

}  // namespace kestron::ui
