/*
 * Finds and shows the help pages. HelpDirectory picks the folder. HelpPagePath checks the topic
 * and looks for the language's page, falling back to the English one. OpenHelp puts that page, or
 * a not-found line, into a help dialog. The dialog is found again by its object name among the
 * parent's direct children, so repeated calls reuse one window until it is closed and deletes
 * itself. Links are followed inside the browser, and external links are not handed on.
 */
#include "app/ui/help.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "app/messages.h"
#include "app/ui/oem_text.h"
#include "app/ui/window_text_apply.h"

namespace kestron::ui {
namespace {

constexpr char kHelpWindowName[] = "helpWindow";
constexpr char kBrowserName[] = "helpBrowser";

// Topics are file names chosen by the program; anything else (a path, "..")
// never reaches the file system.
bool PlainTopic(const QString& topic) {
  // Built once and shared by all calls; an empty topic fails because the pattern needs at least
  // one character.
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
  return plain.match(topic).hasMatch();
}

QString PageIn(const QString& directory, const QString& folder, const QString& topic) {
  const QString path =
      directory + QLatin1Char('/') + folder + QLatin1Char('/') + topic + QStringLiteral(".html");
  // Anything but a regular file gives an empty string, e.g. a missing page or a folder named
  // topic.html.
  return QFileInfo(path).isFile() ? QFileInfo(path).absoluteFilePath() : QString();
}

QDialog* HelpWindowOf(QWidget* parent) {
  // With a null parent nothing can find the dialog again, so each call builds a new top-level one.
  if (parent) {
    if (auto* existing = parent->findChild<QDialog*>(QLatin1String(kHelpWindowName),
                                                     Qt::FindDirectChildrenOnly)) {
      return existing;
    }
  }
  auto* window = new QDialog(parent);
  window->setObjectName(QLatin1String(kHelpWindowName));
  // Closing destroys the dialog, so the next lookup fails and a fresh window is built.
  window->setAttribute(Qt::WA_DeleteOnClose);
  // Usable beside the modal dialog it was opened from.
  window->setWindowModality(Qt::NonModal);
  auto* layout = new QVBoxLayout(window);
  auto* browser = new QTextBrowser(window);
  browser->setObjectName(QLatin1String(kBrowserName));
  browser->setOpenLinks(true);
  browser->setOpenExternalLinks(false);
  layout->addWidget(browser);
  window->resize(560, 480);
  return window;
}

}  // namespace

// Only 1, 3 and 4 have folders of their own; 2, 5 and any other code give "en".
QString HelpLanguageFolder(unsigned language) {
  switch (language) {
    case 1:
      return QStringLiteral("hu");
    case 3:
      return QStringLiteral("de");
    case 4:
      return QStringLiteral("sr");
    default:
      return QStringLiteral("en");
  }
}

QString HelpDirectory() {
  // An explicit folder is used alone, so that a wrong one shows as missing
  // pages instead of silently reading other ones.
  const QString override_dir = qEnvironmentVariable("KESTRON_HELP_DIR");
  if (!override_dir.isEmpty()) {
    // A set variable naming no folder gives an empty result with no fallback.
    return QFileInfo(override_dir).isDir() ? QDir(override_dir).absolutePath() : QString();
  }
  QStringList candidates;
  if (QCoreApplication::instance()) {
    candidates << QCoreApplication::applicationDirPath() + QStringLiteral("/help");
  }
#ifdef KESTRON_HELP_SOURCE_DIR
  // Tried after the folder beside the program, so an installed help folder wins.
  candidates << QStringLiteral(KESTRON_HELP_SOURCE_DIR);
#endif
  for (const QString& candidate : candidates) {
    if (QFileInfo(candidate).isDir()) return QDir(candidate).absolutePath();
  }
  return {};
}

QString HelpPagePath(const QString& topic, unsigned language) {
  const QString directory = HelpDirectory();
  if (directory.isEmpty() || !PlainTopic(topic)) return {};
  const QString page = PageIn(directory, HelpLanguageFolder(language), topic);
  // E.g. topic "index", language 3: help/de/index.html, else help/en/index.html; for English both
  // lookups are the same.
  return page.isEmpty() ? PageIn(directory, QStringLiteral("en"), topic) : page;
}

QDialog* OpenHelp(const QString& topic, unsigned language, QWidget* parent) {
  QDialog* window = HelpWindowOf(parent);
  auto* browser = window->findChild<QTextBrowser*>(QLatin1String(kBrowserName));
  const QString page = HelpPagePath(topic, language);
  const QString help_title =
      WindowTextOr(TextWindow::FileOpen, "helpButton", language, QStringLiteral("Help"));
  if (page.isEmpty()) {
    const MessageCatalogue messages(language);
    // Names the language's folder even when the English page was tried too.
    browser->setPlainText(FromUtf8(messages.Text(Msg::FileCannotOpen)) +
                          HelpLanguageFolder(language) + QLatin1Char('/') + topic +
                          QStringLiteral(".html"));
    window->setWindowTitle(help_title);
  } else {
    browser->setSource(QUrl::fromLocalFile(page));
    // Read after setSource has loaded the page; a page without a title keeps the Help button's
    // text.
    const QString title = browser->documentTitle();
    window->setWindowTitle(title.isEmpty() ? help_title : title);
  }
  window->show();
  // A reused window may lie behind others, so it is raised and activated each time.
  window->raise();
  window->activateWindow();
  return window;
}

void ShowHelp(const QString& topic, unsigned language, QWidget* parent) {
  OpenHelp(topic, language, parent);
}

}  // namespace kestron::ui
