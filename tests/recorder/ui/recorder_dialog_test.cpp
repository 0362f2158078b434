// The recorder dialog against a simulated relay on the in-memory line: the
// check and list on opening, a download with the acknowledged line, Cancel
// on the progress panel, deleting, and the evaluation program's start.

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <filesystem>

#include "app/reg_store.h"
#include "app/settings.h"
#include "app/ui/desktop_context.h"
#include "app/ui/refresh_hub.h"
#include "link/answer_validation.h"
#include "recorder/ui/recorder_dialog.h"
#include <QTemporaryDir>

#include "link/catalogue.h"
#include "support/engine_fixture.h"

namespace {

using kestron::MsgAnswer;
using kestron::OutputKind;
using kestron::ui::Tzavlekf;
namespace fs = std::filesystem;

struct Desk : kestron::testing::EngineFixture {
  Desk() {
    // The relay must be station 1, device 2, matching the link codes set next.
    AddRelay(1, 2, "FEEDER PROTECTION F1", "T");
    state.link.station_code = 1;
    state.link.device_code = 2;
    kestron::RegisterCatalogue(handlers);
    std::string field = "FEEDER PROTECTION F1";
    field.resize(40, ' ');
    // The identification name is the relay name padded to a 40-byte field, as the session expects.
    state.identified.name = kestron::IdentificationName(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(field.data()), field.size()));
    // The home folder and directory check point at the temporary folder, so folder lookups stay in
    // it.
    env.home = Folder();
    env.directory_exists = [](const std::string& p) { return fs::is_directory(p); };
    // Started last, once the relay, link codes and handlers are all in place.
    Start();
  }
  kestron::sim::SimDevice& Relay() { return *bus.Device(1, 2); }
  std::string Folder() const { return dir.path().toStdString(); }
  std::string Path(const char* name) { return Folder() + "/" + name; }

  std::unique_ptr<Tzavlekf> Open() {
    // The work file and both hooks are set before Activate, so no real file dialog or program runs
    // during the check and list it performs.
    auto dialog = std::make_unique<Tzavlekf>(ctx, *engine, env);
    dialog->Session().work_file = Path("zirker.bak");
    // Records the folder the dialog offers and answers with rec.txt for text output, rec.zav
    // otherwise.
    dialog->choose_file = [this](OutputKind kind, const QString& folder) {
      chosen_folder = folder;
      return QString::fromStdString(Path(kind == OutputKind::Text ? "rec.txt" : "rec.zav"));
    };
    dialog->start_program = [this](const QString& program, const QStringList& args,
                                   const QString& folder) {
      // Stored as three items: program, arguments joined by spaces, folder; tests read items 1 and
      // 2.
      started = {program, args.join(QLatin1Char(' ')), folder};
      return true;
    };
    dialog->Activate();
    return dialog;
  }

  QTemporaryDir dir;
  kestron::Settings settings;
  kestron::RegStore store;
  kestron::ui::RefreshHub hub;
  kestron::SettingsEnvironment env;
  // Declared after state, settings, store, ui and hub, which it refers to, so they exist when it
  // is built.
  kestron::ui::DesktopContext ctx{state, settings, store, ui, hub};
  QString chosen_folder;
  QStringList started;
};

template <typename T>
T* Child(QWidget* dialog, const char* name) {
  return dialog->findChild<T*>(QString::fromLatin1(name));
}

class RecorderDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void OpeningListsTheRecordings() {
    Desk desk;
    auto dialog = desk.Open();
    auto* list = Child<QListWidget>(dialog.get(), "ListBox1");
    QCOMPARE(list->count(), 3);
    // The entry's 0xFB mark appears in the list as a square root sign.
    QCOMPARE(list->item(0)->text(), QString::fromUtf8("\u221A 03.11.2069 14:31:07.272"));
    QCOMPARE(list->item(2)->text(), QStringLiteral("! 31.12.2026 23:59:59.0"));
    // Saving waits for a selected row; deleting needs none.
    QVERIFY(!Child<QPushButton>(dialog.get(), "BitBtn1")->isEnabled());
    QVERIFY(Child<QPushButton>(dialog.get(), "MintTorl")->isEnabled());
    list->setCurrentRow(1);
    QVERIFY(Child<QPushButton>(dialog.get(), "BitBtn1")->isEnabled());
    QVERIFY(desk.ui.messages.empty());
  }

  void WithoutRecorderTheDialogCloses() {
    Desk desk;
    desk.Relay().recorder.present = false;
    auto dialog = desk.Open();
    QCOMPARE(desk.ui.Texts(),
             std::vector<std::string>{"This device doesn't contain disturbance recorder."});
    // QTRY_COMPARE keeps processing events until the dialog reports Rejected, as the closing may
    // come after Open returns.
    QTRY_COMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(Child<QListWidget>(dialog.get(), "ListBox1")->count(), 0);
  }

  void DownloadSavesAcknowledgesAndStartsTheViewer() {
    Desk desk;
    desk.settings.felvetel_directory = desk.Folder();
    kestron::SaveRecorderFolders(desk.store, desk.settings);  // read again on opening
    auto dialog = desk.Open();
    auto* list = Child<QListWidget>(dialog.get(), "ListBox1");
    list->setCurrentRow(1);
    Child<QPushButton>(dialog.get(), "BitBtn1")->click();
    QCOMPARE(desk.ui.Texts(),
             (std::vector<std::string>{
                 "You will save the selected record to *.zav file.\r\nAre you sure, you want to "
                 "continnue ?",
                 "Asking was successful."}));
    // The save dialog is offered the recorder folder stored before opening.
    QCOMPARE(desk.chosen_folder, QString::fromStdString(desk.Folder()));
    QVERIFY(fs::is_regular_file(desk.Path("rec.zav")));
    QCOMPARE(list->item(1)->text(), QString::fromUtf8("\u221A 12.12.2026 09:02:45.300"));
    QVERIFY(!Child<QFrame>(dialog.get(), "progressPanel")->isVisibleTo(dialog.get()));
    QVERIFY(Child<QPushButton>(dialog.get(), "Kiert")->isEnabled());
    Child<QPushButton>(dialog.get(), "Kiert")->click();
    QCOMPARE(desk.started.value(1), QStringLiteral("rec.zav"));
    QCOMPARE(desk.started.value(2), QString::fromStdString(desk.Folder()));
    // Closing keeps the folder of the saved file.
    desk.settings.felvetel_directory.clear();
    // Closing with no folder set stores the folder of the file just saved.
    dialog->reject();
    QCOMPARE(QString::fromStdString(desk.settings.felvetel_directory),
             QString::fromStdString(desk.Folder()));
  }

  void NoAtTheQuestionDownloadsNothing() {
    Desk desk;
    auto dialog = desk.Open();
    // Choosing text output makes the question name *.txt and the chosen path rec.txt.
    Child<QRadioButton>(dialog.get(), "textFileItem")->click();
    Child<QListWidget>(dialog.get(), "ListBox1")->setCurrentRow(0);
    desk.ui.answers = {MsgAnswer::No};
    Child<QPushButton>(dialog.get(), "BitBtn1")->click();
    QCOMPARE(desk.ui.Texts().size(), size_t{1});
    QVERIFY(desk.ui.Texts()[0].find("*.txt") != std::string::npos);
    QVERIFY(!fs::exists(desk.Path("rec.txt")));
  }

  void CancelOnTheProgressPanel() {
    Desk desk;
    auto dialog = desk.Open();
    Child<QListWidget>(dialog.get(), "ListBox1")->setCurrentRow(1);
    int waits = 0;
    bool panel_seen = false;
    desk.ui.on_wait = [&] {
      // Records whether the progress panel was ever shown during the download's waits.
      panel_seen = panel_seen || Child<QFrame>(dialog.get(), "progressPanel")->isVisibleTo(dialog.get());
      // Cancel is clicked in the middle of the download, at the 40th wait.
      if (++waits == 40) Child<QPushButton>(dialog.get(), "BitBtn2")->click();
    };
    Child<QPushButton>(dialog.get(), "BitBtn1")->click();
    QVERIFY(panel_seen);
    QVERIFY(!fs::exists(desk.Path("rec.zav")));
    QCOMPARE(desk.Relay().recorder.recordings[1].flags & 1, 0);
    // After cancelling, the list is shown again in place of the progress panel.
    QVERIFY(Child<QListWidget>(dialog.get(), "ListBox1")->isVisibleTo(dialog.get()));
  }

  void DeleteEmptiesTheList() {
    Desk desk;
    auto dialog = desk.Open();
    // Deleting empties both the dialog's list and the relay's recordings.
    Child<QPushButton>(dialog.get(), "MintTorl")->click();
    QCOMPARE(Child<QListWidget>(dialog.get(), "ListBox1")->count(), 0);
    QCOMPARE(desk.ui.Texts().back(), std::string("Samples deleted."));
    QVERIFY(desk.Relay().recorder.recordings.empty());
  }
};

}  // namespace

QTEST_MAIN(RecorderDialogTest)
#include "recorder_dialog_test.moc"
