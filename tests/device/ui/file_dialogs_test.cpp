/*
 * Tests the save and open dialogs for parameter and event files, and the save and open flows that
 * show them modally. Each test builds a Desk: a temporary folder, a loaded device type and a
 * scripted user that records messages and returns queued answers. Dialogs built directly are
 * driven through their named child widgets. The flows block in exec(), so WhenModal queues the
 * clicks before the flow starts, and they run once the dialog is the active modal widget.
 */
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/ui/desktop_context.h"
#include "app/ui/oem_text.h"
#include "device/data_file_commands.h"
#include "device/ui/file_flows.h"
#include "device/ui/file_open_dialog.h"
#include "device/ui/file_save_dialog.h"
#include "support/model_builders.h"
#include "support/scripted_ui.h"
#include "support/test_desk.h"

using kestron::DataFileKind;
using kestron::MsgAnswer;
using kestron::MsgKind;
using kestron::ui::TfileLoadw;
using kestron::ui::TfileSaveW;

namespace {

// Fixed label time for written files. tm_year counts from 1900 and tm_mon from 0, so this is 5
// March 2024, 14:07:33; the listed time shows 14:07:00, without the seconds.
std::tm March5At1407() {
  std::tm t{};
  t.tm_year = 124;
  t.tm_mon = 2;
  t.tm_mday = 5;
  t.tm_hour = 14;
  t.tm_min = 7;
  t.tm_sec = 33;
  return t;
}

// One desktop for one test: a loaded device type "REL1" with a 3-byte
// parameter block, its files' folder and a scripted user.
struct Desk : kestron::testing::TestDesk {
  // Both folders point at the temporary folder, so every dialog resolves names there; the byte and
  // the word parameter together fill the 3-byte block (1 + 2).
  Desk() {
    settings.param_directory = folder.path().toStdString();
    settings.event_directory = folder.path().toStdString();
    state->device.parameters.Add(kestron::testing::Param(kestron::type_code::kB, 7, 0, 255));
    state->device.parameters.Add(kestron::testing::Param(kestron::type_code::kW, 9, 0, 65535));
    state->device.loaded = true;
    state->desktop.selected.type_name = "REL1";
    state->block_lengths.parameters = 3;
  }

  // Full path in the folder, in the form FilePath() and the overwrite question report it.
  std::string Path(const QString& name) const { return folder.filePath(name).toStdString(); }
  // Writes a genuine labelled parameter file; QVERIFY here returns only from this helper on
  // failure, and the test itself goes on.
  void WriteParameters(const QString& name, std::string_view description, std::string_view type) {
    const kestron::DataFileLabel label{description, type, March5At1407()};
    // The open-flow test reads these three values back into the two parameters.
    const uint8_t block[3] = {1, 2, 3};
    QVERIFY(kestron::WriteParameterFile(Path(name), label, block, state->messages).Ok());
  }
  // Writes bytes with no label, for a file to be replaced or one the open dialog must skip.
  void WriteBytes(const QString& name, const QByteArray& bytes) {
    QFile file(folder.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // The list shows descriptions, not file names, so this returns what the user reads.
  QStringList Rows(const TfileLoadw& dialog) const {
    QStringList rows;
    const auto* list = dialog.findChild<QListWidget*>(QStringLiteral("fileList"));
    for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
    return rows;
  }

  // QTemporaryDir removes the folder when the Desk goes away, so every test and every case starts
  // with an empty one.
  QTemporaryDir folder;
};

// Looks a child up by object name; null when no child has that name and type.
template <typename W>
W* Child(const QWidget& parent, const char* name) {
  return parent.findChild<W*>(QString::fromLatin1(name));
}

// Runs `act` on the modal dialog of type D once it is up (the flows run
// their dialogs with exec()).
template <typename D>
void WhenModal(std::function<void(D&)> act) {
  // A zero-interval shot runs on the next event-loop turn, which happens inside the flow's exec().
  // Until a modal D is active, it queues itself again. act is captured by value, so it outlives
  // the caller's frame.
  QTimer::singleShot(0, [act] {
    if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget())) {
      act(*dialog);
    } else {
      WhenModal<D>(act);
    }
  });
}

// The single click makes the row current before the double-click asks to open it; the item's
// rectangle centre is in viewport coordinates.
void DoubleClickRow(TfileLoadw& dialog, int row) {
  auto* list = Child<QListWidget>(dialog, "fileList");
  const QRect rect = list->visualItemRect(list->item(row));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

}  // namespace

class FileDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  // Every case gets a fresh Desk that already holds OLD.PSV, so only "OLD" meets an existing file.
  void SaveAsksBeforeReplacingAFile() {
    struct Case {
      const char* what;
      QString name;
      std::optional<MsgAnswer> answer;  // the overwrite question's answer; none: not asked
      bool closes;
    };
    // A name of blanks trims to empty: nothing is asked and the dialog stays open.
    const Case cases[] = {
        {"new file", QStringLiteral("NEW"), std::nullopt, true},
        {"existing, No keeps the dialog open", QStringLiteral("OLD"), MsgAnswer::No, false},
        {"existing, Yes", QStringLiteral("OLD"), MsgAnswer::Yes, true},
        {"empty name", QStringLiteral("  "), std::nullopt, false},
    };
    for (const Case& c : cases) {
      Desk desk;
      desk.WriteBytes(QStringLiteral("OLD.PSV"), "kept");
      TfileSaveW dialog(desk.ctx, DataFileKind::Parameters);
      dialog.show();
      Child<QLineEdit>(dialog, "fileNameEdit")->setText(c.name);
      // An answer is queued only when the overwrite question is expected.
      if (c.answer) desk.ui.answers = {*c.answer};
      Child<QPushButton>(dialog, "saveButton")->click();

      // click() runs the save handler synchronously, so visibility and result already show the
      // outcome.
      QVERIFY2(dialog.isVisible() != c.closes, c.what);
      QCOMPARE(dialog.result() == QDialog::Accepted, c.closes);
      if (c.answer) {
        // The question names the full path with ".PSV" appended and offers Yes and No.
        QCOMPARE(desk.ui.Texts(), std::vector<std::string>{
                                      desk.Path(QStringLiteral("OLD.PSV")) +
                                      " : The file already exist. Do you wish to overwrite it?"});
        QCOMPARE(desk.ui.messages[0].buttons, kestron::MsgButtons::YesNo);
      } else {
        QVERIFY2(desk.ui.messages.empty(), c.what);
      }
      // The extension is added to the trimmed name, e.g. "NEW" becomes <folder>/NEW.PSV.
      if (c.closes) QCOMPARE(dialog.FilePath(), desk.Path(c.name.trimmed() + ".PSV"));
    }
  }

  // "../x" would resolve outside the folder: one error message and the dialog stays open.
  void SaveRefusesANameThatLeavesTheFolder() {
    Desk desk;
    TfileSaveW dialog(desk.ctx, DataFileKind::EvaluatedEvents);
    dialog.show();
    Child<QLineEdit>(dialog, "fileNameEdit")->setText(QStringLiteral("../x"));
    Child<QPushButton>(dialog, "saveButton")->click();
    QVERIFY(dialog.isVisible());
    QCOMPARE(desk.ui.messages.size(), size_t{1});
    QCOMPARE(desk.ui.messages[0].kind, MsgKind::Error);
  }

  // Title, extension and button text follow the file kind and the message catalogue active when
  // the dialog is built.
  void SaveDialogTextsFollowKindAndLanguage() {
    Desk desk;
    TfileSaveW parameters(desk.ctx, DataFileKind::Parameters);
    parameters.show();
    QCOMPARE(parameters.windowTitle(), QStringLiteral("Write parameters to file"));
    QCOMPARE(Child<QLineEdit>(parameters, "extensionEdit")->text(), QStringLiteral(".PSV"));
    QCOMPARE(Child<QPushButton>(parameters, "saveButton")->text(), QStringLiteral("Save"));

    // The catalogue is swapped before the second dialog is built, so only that dialog shows
    // catalogue 3's texts.
    desk.state->messages = kestron::MessageCatalogue(3);
    TfileSaveW digital(desk.ctx, DataFileKind::DigitalEvents);
    digital.show();
    QCOMPARE(digital.windowTitle(), QStringLiteral("Datei speichern"));
    QCOMPARE(Child<QLineEdit>(digital, "extensionEdit")->text(), QStringLiteral(".DSV"));
  }

  // Of five files only A.psv and B.PSV are listed. Extension and type name match without regard to
  // case ("A.psv", "rel1"), while REL2, the .ESV file and the 40 unlabelled bytes are left out.
  // A.psv comes first although it was written after B.PSV.
  void OpenListsTheLoadedTypesFilesWithDescriptionAndTime() {
    Desk desk;
    desk.WriteParameters(QStringLiteral("B.PSV"), "Bay 2", "rel1");
    desk.WriteParameters(QStringLiteral("A.psv"), "Bay 1", "REL1");
    desk.WriteParameters(QStringLiteral("OTHER.PSV"), "Another type", "REL2");
    desk.WriteParameters(QStringLiteral("C.ESV"), "Another kind", "REL1");
    desk.WriteBytes(QStringLiteral("TINY.PSV"), QByteArray(40, 'x'));

    TfileLoadw dialog(desk.ctx, DataFileKind::Parameters);
    dialog.show();
    QCOMPARE(desk.Rows(dialog), (QStringList{QStringLiteral("Bay 1"), QStringLiteral("Bay 2")}));
    auto* name = Child<QLineEdit>(dialog, "fileNameEdit");
    auto* date = Child<QLineEdit>(dialog, "dateEdit");
    // Nothing is current at first, so both fields stay blank.
    QVERIFY(name->text().isEmpty());
    QVERIFY(date->text().isEmpty());

    // Open with nothing chosen does not close.
    Child<QPushButton>(dialog, "openButton")->click();
    QVERIFY(dialog.isVisible());

    // Row 1 is B.PSV: the name field shows the file name and the date field shows day.month.year,
    // two spaces, then the time with seconds as 00.
    Child<QListWidget>(dialog, "fileList")->setCurrentRow(1);
    QCOMPARE(name->text(), QStringLiteral("B.PSV"));
    QCOMPARE(date->text(), QStringLiteral("05.03.2024  14:07:00"));

    // Row 0 accepts; FilePath keeps the on-disk case "A.psv".
    DoubleClickRow(dialog, 0);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.FilePath(), desk.Path(QStringLiteral("A.psv")));
  }

  // Catalogue 1 puts the date as year.month.day and changes the title. The description is stored
  // through ToOem and listed decoded back to the same text.
  void OpenShowsTheTimeInTheLanguagesFormatAndOemDescriptions() {
    Desk desk;
    desk.state->messages = kestron::MessageCatalogue(1);
    // Saved the way the save dialog hands the description over.
    desk.WriteParameters(QStringLiteral("H.PSV"), kestron::ui::ToOem(QStringLiteral("Leágazás ő")),
                         "REL1");
    TfileLoadw dialog(desk.ctx, DataFileKind::Parameters);
    dialog.show();
    QCOMPARE(desk.Rows(dialog), QStringList{QStringLiteral("Leágazás ő")});
    Child<QListWidget>(dialog, "fileList")->setCurrentRow(0);
    QCOMPARE(Child<QLineEdit>(dialog, "dateEdit")->text(), QStringLiteral("2024.03.05  14:07:00"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Fájl megnyitása"));
  }

  // The flow offers last_parameter_file as the name and stores the extra-info text as the
  // description. After a save the state is FromFile, and the open dialog then lists the file by
  // "Bay 7".
  void SaveFlowOffersTheLastNameAndWritesTheFile() {
    Desk desk;
    desk.state->desktop.last_parameter_file = "FEEDER";
    desk.state->param_state = kestron::ParamState::Modified;
    QString offered;
    WhenModal<TfileSaveW>([&](TfileSaveW& dialog) {
      offered = Child<QLineEdit>(dialog, "fileNameEdit")->text();
      Child<QLineEdit>(dialog, "extraInfoEdit")->setText(QStringLiteral("Bay 7"));
      Child<QPushButton>(dialog, "saveButton")->click();
    });
    QVERIFY(kestron::ui::SaveDataFile(desk.ctx, DataFileKind::Parameters, nullptr));
    QCOMPARE(offered, QStringLiteral("FEEDER"));
    QCOMPARE(desk.state->param_state, kestron::ParamState::FromFile);

    TfileLoadw dialog(desk.ctx, DataFileKind::Parameters);
    dialog.show();
    QCOMPARE(desk.Rows(dialog), QStringList{QStringLiteral("Bay 7")});
  }

  // Off-line with block length 0, the length comes from the file (3). Bytes go in low byte first,
  // so the word parameter is 2 + 3 * 256 = 770; the remembered name "P" has no extension.
  void OpenFlowLoadsOffLineParametersFromTheChosenFile() {
    Desk desk;
    desk.state->desktop.off_line = true;
    desk.state->block_lengths.parameters = 0;  // off-line the file says how long the block is
    desk.WriteParameters(QStringLiteral("P.PSV"), "Bay 1", "REL1");
    WhenModal<TfileLoadw>([](TfileLoadw& dialog) { DoubleClickRow(dialog, 0); });
    QVERIFY(kestron::ui::OpenDataFile(desk.ctx, DataFileKind::Parameters, nullptr));
    QCOMPARE(desk.state->param_state, kestron::ParamState::FromFile);
    QCOMPARE(desk.state->parameter_block.length, 3);
    QCOMPARE(desk.state->device.parameters[0].value, 1);
    QCOMPARE(desk.state->device.parameters[1].value, 2 | 3 << 8);
    QCOMPARE(desk.state->desktop.last_parameter_file, std::string("P"));
  }

  // Modified parameters with the answer No: one question is asked, the flow returns false and the
  // state stays Modified.
  void OpenFlowStopsWhenModifiedParametersAreKept() {
    Desk desk;
    desk.state->param_state = kestron::ParamState::Modified;
    desk.ui.answers = {MsgAnswer::No};
    // No dialog may open: a modal one would never be closed here.
    QVERIFY(!kestron::ui::OpenDataFile(desk.ctx, DataFileKind::Parameters, nullptr));
    QCOMPARE(desk.ui.messages.size(), size_t{1});
    QCOMPARE(desk.state->param_state, kestron::ParamState::Modified);
  }

  // The table is pre-filled with one record {5, 6}. The header promises 4 * 2 = 8 record bytes but
  // only 3 follow, so the flow must reject the file and leave the table as it was.
  void OpenFlowRefusesATruncatedEventFile() {
    Desk desk;
    auto& table = desk.state->events.evaluated;
    table.count = 1;
    table.record_length = 2;
    table.record_slots[0] = {5, 6};
    // Its header announces 4 records of 2 bytes; 3 bytes follow.
    std::tm when = March5At1407();
    kestron::DataFileHeader header = kestron::MakeDataFileHeader("cut", "REL1", when);
    header.record_length = 2;
    header.record_count = 4;
    const auto head = kestron::EncodeDataFileHeader(header);
    desk.WriteBytes(QStringLiteral("CUT.ESV"),
                    QByteArray(reinterpret_cast<const char*>(head.data()), int(head.size())) +
                        QByteArray("\x01\x02\x03", 3));

    WhenModal<TfileLoadw>([](TfileLoadw& dialog) { DoubleClickRow(dialog, 0); });
    QVERIFY(!kestron::ui::OpenDataFile(desk.ctx, DataFileKind::EvaluatedEvents, nullptr));
    QCOMPARE(desk.ui.Texts(), std::vector<std::string>{"The file format is invalid!"});
    QCOMPARE(table.count, uint16_t{1});
    QCOMPARE(int(table.record_slots[0][0]), 5);
    QCOMPARE(table.source, kestron::EventSource::None);
  }

  // With no device type loaded, both flows return false for every kind and show no message.
  void NothingHappensWithoutALoadedDeviceType() {
    Desk desk;
    desk.state->device.loaded = false;
    for (const DataFileKind kind :
         {DataFileKind::Parameters, DataFileKind::EvaluatedEvents, DataFileKind::DigitalEvents}) {
      QVERIFY(!kestron::ui::SaveDataFile(desk.ctx, kind, nullptr));
      QVERIFY(!kestron::ui::OpenDataFile(desk.ctx, kind, nullptr));
    }
    QVERIFY(desk.ui.messages.empty());
  }
};

// QTEST_MAIN supplies the QApplication the widgets need; the .moc include is required because the
// Q_OBJECT class lives in this .cpp.
QTEST_MAIN(FileDialogsTest)
#include "file_dialogs_test.moc"
