// The desktop program never writes its defaults over a settings file it
// cannot read: the file is set aside, the user is told once, and the
// defaults go to a new file.
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "app/reg_store.h"
#include "app/settings.h"
#include "app/settings_file.h"
#include "app/ui/main_window.h"
#include "app/ui/program.h"
#include "support/scripted_ui.h"

using kestron::testing::ScriptedUi;
using kestron::ui::Program;
using kestron::ui::Tmainform;

class SettingsKeptTest : public QObject {
  Q_OBJECT

 private slots:
  void AnUnreadableFileIsSetAsideAndTheUserToldOnce() {
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    qputenv("KESTRON_FONT", KESTRON_TEST_FONT);
    const QString path = dir.filePath("settings.reg");
    const QByteArray users_file(2 * 1024 * 1024, 'u');  // over the size limit
    {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(users_file);
    }
    ScriptedUi ui;
    {
      Program program(path.toStdString(), KESTRON_TEST_DEVICES, &ui);
      Tmainform window(program);
      QVERIFY(window.Start({}));
      QCOMPARE(ui.messages.size(), size_t{1});
      const QString text = QString::fromStdString(ui.messages[0].text);
      QVERIFY2(text.startsWith("The settings file cannot be read: " + path), qPrintable(text));
      QVERIFY2(text.contains("The file was kept under this name"), qPrintable(text));
      QVERIFY(window.close());
    }
    const QStringList aside = QDir(dir.path()).entryList({"settings.reg.bad-*"}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    QFile kept(dir.filePath(aside[0]));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), users_file);
    // The defaults were saved to a file of their own, and read at the next start.
    const kestron::StoreFileRead read = kestron::ReadStoreFile(path.toStdString());
    QVERIFY(!read.unreadable);
    QVERIFY(read.store.ReadInteger(kestron::kMainKey, "ComPort").has_value());
  }

  void AFileThatCannotBeSetAsideIsNeverWritten() {
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    qputenv("KESTRON_FONT", KESTRON_TEST_FONT);
    // A file that holds no settings and that nobody, root included, can
    // rename: the program must not try to save over it.
    const std::string path = "/proc/self/status";
    ScriptedUi ui;
    Program program(path, KESTRON_TEST_DEVICES, &ui);
    Tmainform window(program);
    QVERIFY(window.Start({}));
    QCOMPARE(ui.messages.size(), size_t{1});
    QVERIFY(QString::fromStdString(ui.messages[0].text).contains("will not be saved"));
    QVERIFY(!program.SaveTheSettings(0));
  }
};

QTEST_MAIN(SettingsKeptTest)
#include "settings_kept_test.moc"
