/*
 * Checks the help lookup: how a topic and a language code become a page path, which language
 * folder each code uses, and what the help window shows for found and missing pages.
 * KESTRON_HELP_DIR redirects the lookup; initTestCase clears it and HelpDirOverride sets it only
 * for one scope, so the other tests see the default folders. Topics come both from a fixed list
 * and from the help topics of three data file kinds, and each is checked under language codes 1 to
 * 5.
 */
#include "app/ui/help.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include "app/ui/oem_text.h"
#include "device/data_file_commands.h"

using kestron::ui::HelpLanguageFolder;
using kestron::ui::HelpPagePath;
using kestron::ui::OpenHelp;

namespace {

// Reads the page text from the window's text browser, found by its object name.
QString BrowserText(QDialog* window) {
  return window->findChild<QTextBrowser*>(QStringLiteral("helpBrowser"))->toPlainText();
}

// Points KESTRON_HELP_DIR somewhere for one test.
struct HelpDirOverride {
  // The variable is set on construction and removed, not restored, on destruction; that is enough
  // because initTestCase starts every run with it unset.
  explicit HelpDirOverride(const QString& dir) { qputenv("KESTRON_HELP_DIR", dir.toUtf8()); }
  ~HelpDirOverride() { qunsetenv("KESTRON_HELP_DIR"); }
};

}  // namespace

class HelpTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qunsetenv("KESTRON_HELP_DIR"); }

  // Every topic a window opens has its own page in every language folder.
  void EveryTopicHasAPageInEveryLanguage_data() {
    QTest::addColumn<QString>("topic");
    const QStringList topics = {
        QStringLiteral("use_1"),    QStringLiteral("use_2"),   QStringLiteral("use_4"),
        QStringLiteral("use_6"),    QStringLiteral("use_8"),   QStringLiteral("use_9"),
        QStringLiteral("use_10"),   QStringLiteral("use_11"),  QStringLiteral("use_12"),
        QStringLiteral("inst_4"),   QStringLiteral("zav_lek"), QStringLiteral("gr_kiert"),
        QStringLiteral("contents"),
    };
    // Each topic becomes a data row named after itself, so a failure names the topic.
    for (const QString& topic : topics) QTest::newRow(qPrintable(topic)) << topic;
    for (const auto kind :
         {kestron::DataFileKind::Parameters, kestron::DataFileKind::EvaluatedEvents,
          kestron::DataFileKind::DigitalEvents}) {
      // Topics for the three data file kinds come from DataFileHelpTopic rather than from the
      // literal list above.
      const QString topic = kestron::ui::FromUtf8(kestron::DataFileHelpTopic(kind));
      QTest::newRow(qPrintable(QStringLiteral("file dialog ") + topic)) << topic;
    }
  }
  void EveryTopicHasAPageInEveryLanguage() {
    QFETCH(QString, topic);
    for (unsigned language = 1; language <= 5; ++language) {
      const QString page = HelpPagePath(topic, language);
      // The page must lie in that language's own folder under the exact topic name, so a page
      // taken from another language's folder fails this check.
      const QString own = QLatin1Char('/') + HelpLanguageFolder(language) + QLatin1Char('/') +
                          topic + QStringLiteral(".html");
      QVERIFY2(page.endsWith(own), qPrintable(topic + QStringLiteral(" ") + own));
      QDialog* window = OpenHelp(topic, language, nullptr);
      QVERIFY(!window->windowTitle().isEmpty());
      // A missing page shows its message inside the window rather than failing, so the message's
      // absence proves the file opened.
      QVERIFY(!BrowserText(window).contains(QStringLiteral("could not be open")));
      // The window was opened without an owner, so the test deletes it.
      delete window;
    }
  }

  void ItalianUsesTheEnglishPages() {
    // Code 7, outside the five languages, maps to English as well.
    QCOMPARE(HelpLanguageFolder(5), QStringLiteral("en"));
    QCOMPARE(HelpLanguageFolder(7), QStringLiteral("en"));
  }

  void AMissingPageSaysSoInTheWindow() {
    QWidget owner;
    // The message names the path relative to the help folder, en/ for language 2.
    QDialog* window = OpenHelp(QStringLiteral("no_such_topic"), 2, &owner);
    QCOMPARE(BrowserText(window),
             QStringLiteral("File can not be found or could not be open: en/no_such_topic.html"));
    // The owner's help window is reused for the next topic.
    QCOMPARE(OpenHelp(QStringLiteral("use_4"), 2, &owner), window);
    QVERIFY(BrowserText(window).contains(QStringLiteral("Parameter files")));
  }

  void TopicsThatAreNoPlainNamesAreNotLookedUp() {
    QVERIFY(!HelpPagePath(QStringLiteral("use_4"), 2).isEmpty());
    // A path that climbs out of its folder, an absolute path and an empty topic all give an empty
    // path instead of a file name.
    QVERIFY(HelpPagePath(QStringLiteral("../en/use_4"), 2).isEmpty());
    QVERIFY(HelpPagePath(QStringLiteral("/etc/passwd"), 2).isEmpty());
    QVERIFY(HelpPagePath(QString(), 2).isEmpty());
  }

  void TheEnvironmentChoosesTheFolder() {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("de"));
    QDir(dir.path()).mkpath(QStringLiteral("en"));
    QFile page(dir.filePath(QStringLiteral("en/use_4.html")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    // Only the English page exists under the override; the German folder stays empty.
    page.write("<html><head><title>Own</title></head><body>own page</body></html>");
    page.close();
    {
      HelpDirOverride use(dir.path());
      // A language without the page falls back to English.
      QCOMPARE(HelpPagePath(QStringLiteral("use_4"), 3),
               dir.filePath(QStringLiteral("en/use_4.html")));
      // Language 2 uses the en folder, and no use_1 page exists under the override, so the default
      // pages are not consulted once the variable is set.
      QVERIFY(HelpPagePath(QStringLiteral("use_1"), 2).isEmpty());
    }
    {
      // A help folder that does not exist gives no page rather than falling back to the default
      // folder.
      HelpDirOverride use(dir.filePath(QStringLiteral("missing")));
      QVERIFY(HelpPagePath(QStringLiteral("use_4"), 2).isEmpty());
    }
  }
};

QTEST_MAIN(HelpTest)
#include "help_test.moc"
