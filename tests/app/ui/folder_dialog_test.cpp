/*
 * Drives the folder-choosing dialog through its tree view and buttons against a throwaway desktop
 * whose three folder settings all point at one temporary folder. Each case builds a fresh Desk, so
 * a setting written by one dialog never reaches the next. The tests check three things: only OK
 * stores the chosen folder, and only into the setting the mode selects; the dialog opens on the
 * setting or the nearest folder above it that exists; and the caption and label come from the mode
 * and the catalogue's language.
 */
#include "app/ui/folder_dialog.h"

#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>
#include <memory>

#include "app/ui/desktop_context.h"
#include "support/scripted_ui.h"
#include "support/test_desk.h"

using kestron::FolderMode;
using kestron::ui::Ttreeselectw;

namespace {

// A desktop whose three folder settings point at "start" in a fresh folder
// that also holds "other".
struct Desk : kestron::testing::TestDesk {
  // Both folders exist before the settings point at "start", so any dialog built afterwards finds
  // its setting on disk, while "other" gives the tree a second, distinct target.
  Desk() {
    QDir(root.path()).mkpath(QStringLiteral("start"));
    QDir(root.path()).mkpath(QStringLiteral("other"));
    settings.device_directory = Start();
    settings.param_directory = Start();
    settings.event_directory = Start();
  }
  std::string Start() const { return root.filePath(QStringLiteral("start")).toStdString(); }
  QString Other() const { return root.filePath(QStringLiteral("other")); }

  QTemporaryDir root;
};

// Selects a folder as a click would, by setting the tree's current index to the model's index for
// that path; the check after it shows Folder() follows the tree's current index.
void ShowInTree(Ttreeselectw& dialog, const QString& folder) {
  auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("folderTree"));
  // index(path) is QFileSystemModel's lookup by path, which is why the tree's model is cast to
  // that type.
  auto* model = qobject_cast<QFileSystemModel*>(tree->model());
  tree->setCurrentIndex(model->index(folder));
}

// Finds the button by object name and clicks it, which runs the same slot as a mouse press.
void Press(Ttreeselectw& dialog, const char* button) {
  dialog.findChild<QPushButton*>(QString::fromLatin1(button))->click();
}

}  // namespace

class TreeSelectTest : public QObject {
  Q_OBJECT

 private slots:
  // Every mode runs a cancelled and an accepted dialog on fresh settings: picking and cancelling
  // must leave all three settings alone, while OK writes the mode's own setting, or none when the
  // mode has no setting member.
  void OnlyOkWritesTheModesSetting() {
    struct Case {
      FolderMode mode;
      std::string kestron::Settings::*setting;  // null: the folder goes to the caller
    };
    const Case cases[] = {
        {FolderMode::DeviceDirectory, &kestron::Settings::device_directory},
        {FolderMode::ParameterFiles, &kestron::Settings::param_directory},
        {FolderMode::EventFiles, &kestron::Settings::event_directory},
        {FolderMode::Documentation, nullptr},
    };
    for (const Case& c : cases) {
      Desk desk;
      // A copy taken before any dialog exists is the baseline the lambda compares against.
      const kestron::Settings before = desk.settings;
      // QCOMPARE returns from the function it expands in, so a failing check here leaves only the
      // lambda, while QTest still records the failure.
      const auto unchanged = [&] {
        QCOMPARE(desk.settings.device_directory, before.device_directory);
        QCOMPARE(desk.settings.param_directory, before.param_directory);
        QCOMPARE(desk.settings.event_directory, before.event_directory);
      };

      Ttreeselectw cancelled(desk.ctx, c.mode);
      cancelled.show();
      ShowInTree(cancelled, desk.Other());
      QCOMPARE(cancelled.Folder(), desk.Other());
      unchanged();  // choosing in the tree changes nothing yet
      Press(cancelled, "cancelButton");
      unchanged();

      Ttreeselectw accepted(desk.ctx, c.mode);
      // SetFolder puts the dialog on "start" before "other" is picked, so the check below shows
      // that OK keeps the tree's choice, not the preset.
      accepted.SetFolder(QString::fromStdString(desk.Start()));
      accepted.show();
      ShowInTree(accepted, desk.Other());
      Press(accepted, "okButton");
      QCOMPARE(accepted.result(), int(QDialog::Accepted));
      QCOMPARE(accepted.Folder(), desk.Other());
      // Documentation has no setting member, so its accepted folder reaches the caller only
      // through Folder().
      if (c.setting) {
        QCOMPARE(desk.settings.*c.setting, desk.Other().toStdString());
      } else {
        unchanged();
      }
    }
  }

  // With an existing setting the dialog opens on it and the label shows it with native separators;
  // a setting two levels below a missing folder falls back to "start", the first folder above it
  // that exists.
  void OpensOnTheSettingOrTheNearestFolderAboveIt() {
    Desk desk;
    Ttreeselectw existing(desk.ctx, FolderMode::ParameterFiles);
    QCOMPARE(existing.Folder().toStdString(), desk.Start());
    QCOMPARE(existing.findChild<QLabel*>(QStringLiteral("currentFolder"))->text(),
             QDir::toNativeSeparators(QString::fromStdString(desk.Start())));

    desk.settings.event_directory = desk.Start() + "/gone/deeper";
    Ttreeselectw missing(desk.ctx, FolderMode::EventFiles);
    QCOMPARE(missing.Folder().toStdString(), desk.Start());
  }

  void CaptionAndLabelFollowModeAndLanguage() {
    struct Case {
      FolderMode mode;
      unsigned language;
      QString caption, label;
    };
    const Case cases[] = {
        {FolderMode::DeviceDirectory, 2, QStringLiteral("Device directory"),
         QStringLiteral("  Current device directory:")},
        {FolderMode::ParameterFiles, 2, QStringLiteral("Parameter files directory"),
         QStringLiteral("Current parameter files directory:")},
        {FolderMode::EventFiles, 1, QStringLiteral("Eseményfájlok könyvtára"),
         QStringLiteral("Eseményfájlok jelenlegi könyvtára:")},
        {FolderMode::Documentation, 3, QStringLiteral("Dokumentationsverzeichnis"),
         QStringLiteral("  Aktuelles Dokumentationsverzeichnis:")},
    };
    for (const Case& c : cases) {
      Desk desk;
      // The catalogue is replaced before the dialog is constructed, so every text the dialog reads
      // from it is already in that language; the expected texts keep the catalogue's own leading
      // spaces.
      desk.state->messages = kestron::MessageCatalogue(c.language);
      Ttreeselectw dialog(desk.ctx, c.mode);
      dialog.show();
      QCOMPARE(dialog.windowTitle(), c.caption);
      QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("folderLabel"))->text(), c.label);
    }
  }
};

QTEST_MAIN(TreeSelectTest)
#include "folder_dialog_test.moc"
