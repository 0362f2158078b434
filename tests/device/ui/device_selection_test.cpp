/*
 * Qt tests for Tdevselw, the device selection dialog, and Tkodform, the station and device code
 * dialog. Off-line, the list comes from description file pairs found in the library folder.
 * On-line, it comes from a scan that fills the device list and refreshes the window. Desk supplies
 * state, settings, a scripted user and a temporary library. FakeScan stands in for the scan hooks.
 * OK, a double click or accept writes the choice into the desktop selection, the link and the
 * settings.
 */
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <array>
#include <memory>

#include "app/ui/desktop_context.h"
#include "device/ui/device_selection_dialog.h"
#include "device/ui/station_codes_dialog.h"
#include "support/scripted_ui.h"
#include "support/test_desk.h"

using kestron::DeviceListEntry;
using kestron::MsgAnswer;
using kestron::MsgKind;
using kestron::WindowId;
using kestron::ui::DeviceSelectionHooks;
using kestron::ui::Tdevselw;
using kestron::ui::Tkodform;

namespace {

// One desktop for one test: state, settings, a scripted user and a library folder.
struct Desk : kestron::testing::TestDesk {
  // Off-line is set in both state and settings, so FillList reads the library folder instead of
  // starting a scan.
  Desk() {
    settings.device_directory = library.path().toStdString();
    state->desktop.off_line = true;
    settings.off_line = true;
  }

  // The file holds one byte; only its presence in the library matters.
  void Touch(const QString& name) {
    QFile file(library.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
  }
  QStringList Rows(const Tdevselw& dialog) const {
    QStringList rows;
    for (int i = 0; i < dialog.List()->count(); ++i) rows << dialog.List()->item(i)->text();
    return rows;
  }
  // The absolute path of a library file, for comparing with the stored base_path.
  std::string Path(const char* name) const {
    return library.filePath(QString::fromLatin1(name)).toStdString();
  }

  QTemporaryDir library;
};

// A device scan that answers at once, as the engine's handlers would.
struct FakeScan {
  // start_scan counts the start and notes the baud at that moment. It returns false when the link
  // does not open; otherwise it adds the scripted answers to the device list and sets progress
  // 11/4. It then refreshes the selection window so the dialog reads them. The hooks keep
  // references to this FakeScan and the Desk, so both must outlive the dialog.
  DeviceSelectionHooks Hooks(Desk& desk) {
    DeviceSelectionHooks hooks;
    hooks.start_scan = [this, &desk] {
      ++started;
      baud_at_start = desk.state->link.baud;
      if (!link_opens) return false;
      for (const auto& [entry, line] : answers) desk.state->device_list.Add(entry, line);
      desk.state->scan_progress = {11, 4};
      desk.hub.Refresh(WindowId::DeviceSelection);
      return true;
    };
    hooks.stop_scan = [this] { ++stopped; };
    return hooks;
  }

  bool link_opens = true;
  std::vector<std::pair<DeviceListEntry, std::string>> answers;
  int started = 0;
  int stopped = 0;
  uint32_t baud_at_start = 0;
};

}  // namespace

class DeviceSelectionTest : public QObject {
  Q_OBJECT

 private slots:
  // In coded mode only the .GRF/.BLK pair is listed, by its base name. OTHER.GRA is not listed.
  // The files line shows dashes until a row is chosen, then lists BLK and GRF. Documentation stays
  // disabled off-line.
  void OffLineListsTheCodedPairAndOkTakesIt() {
    Desk desk;
    desk.Touch(QStringLiteral("RELAY1.GRF"));
    desk.Touch(QStringLiteral("RELAY1.BLK"));
    desk.Touch(QStringLiteral("OTHER.GRA"));
    Tdevselw dialog(desk.ctx, {});
    QVERIFY(dialog.FillList());
    QCOMPARE(desk.Rows(dialog), QStringList{QStringLiteral("RELAY1")});
    QCOMPARE(dialog.FilesLine()->text(), QStringLiteral("-------"));
    QVERIFY(!dialog.OkButton()->isEnabled());

    dialog.List()->setCurrentRow(0);
    QCOMPARE(dialog.FilesLine()->text(), QStringLiteral("RELAY1.BLK,  RELAY1.GRF"));
    QVERIFY(dialog.OkButton()->isEnabled());
    QVERIFY(!dialog.DocumentationButton()->isEnabled());
    QVERIFY(desk.ui.messages.empty());

    dialog.OkButton()->click();
    QCOMPARE(dialog.result(), int{QDialog::Accepted});
    const auto& selected = desk.state->desktop.selected;
    QCOMPARE(selected.base_path, desk.Path("RELAY1"));
    QCOMPARE(selected.type_name, std::string("RELAY1"));
    QCOMPARE(selected.display_name, std::string("RELAY1"));
    QVERIFY(selected.coded);
    QCOMPARE(desk.settings.last_selected, 0);
  }

  // The message names the full paths in BLK, GRF order and is informational. The OK button stays
  // disabled.
  void MissingBlockFileKeepsOkDisabledAndNamesBothPaths() {
    Desk desk;
    desk.Touch(QStringLiteral("RELAY1.GRF"));
    Tdevselw dialog(desk.ctx, {});
    dialog.FillList();
    dialog.List()->setCurrentRow(0);
    QVERIFY(!dialog.OkButton()->isEnabled());
    QCOMPARE(desk.ui.messages.size(), size_t{1});
    QCOMPARE(desk.ui.messages[0].text,
             "Unable to find reuired files to open this device: " + desk.Path("RELAY1.BLK") + ", " +
                 desk.Path("RELAY1.GRF"));
    QCOMPARE(desk.ui.messages[0].kind, MsgKind::Information);

    // Neither a double click nor accept() takes it.
    emit dialog.List()->itemDoubleClicked(dialog.List()->item(0));
    dialog.accept();
    // 0 is QDialog::Rejected, so nothing was accepted and the selection stays empty.
    QCOMPARE(dialog.result(), 0);
    QVERIFY(desk.state->desktop.selected.base_path.empty());
  }

  // last_selected picks row 1 on opening. Unticking the encrypted box clears the setting and
  // relists the .GRA/.BLA pairs.
  void EncryptedSwitchAndLastSelected() {
    Desk desk;
    for (const char* name : {"A.GRF", "A.BLK", "B.GRF", "B.BLK", "PLAIN.GRA", "PLAIN.BLA"}) {
      desk.Touch(QString::fromLatin1(name));
    }
    desk.settings.last_selected = 1;
    Tdevselw dialog(desk.ctx, {});
    dialog.FillList();
    QCOMPARE(desk.Rows(dialog), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    QCOMPARE(dialog.List()->currentRow(), 1);
    QCOMPARE(dialog.FilesLine()->text(), QStringLiteral("B.BLK,  B.GRF"));
    QVERIFY(dialog.OkButton()->isEnabled());

    dialog.EncryptedCheck()->click();
    QVERIFY(!desk.settings.coded_descriptions);
    QCOMPARE(desk.Rows(dialog), QStringList{QStringLiteral("PLAIN")});
    QCOMPARE(dialog.List()->currentRow(), -1);  // position 1 is beyond the list
    QVERIFY(!dialog.OkButton()->isEnabled());
    dialog.List()->setCurrentRow(0);
    QCOMPARE(dialog.FilesLine()->text(), QStringLiteral("PLAIN.BLA,  PLAIN.GRA"));
    dialog.OkButton()->click();
    QVERIFY(!desk.state->desktop.selected.coded);
    QCOMPARE(desk.state->desktop.selected.base_path, desk.Path("PLAIN"));
  }

  void MoreThanSixHundredFilesWarnsOnce() {
    Desk desk;
    // i runs 0..600, which makes 601 files; the list stops at 600.
    for (int i = 0; i <= 600; ++i) desk.Touch(QStringLiteral("T%1.GRF").arg(i, 3, 10, QChar('0')));
    Tdevselw dialog(desk.ctx, {});
    dialog.FillList();
    QCOMPARE(dialog.List()->count(), 600);
    QCOMPARE(desk.ui.Texts(),
             std::vector<std::string>{"Too many device files in the device directory."});
    QCOMPARE(desk.ui.messages[0].kind, MsgKind::Warning);
    // The busy state is cleared after the warning.
    QVERIFY(!desk.ui.busy);
  }

  // The question comes when to - from exceeds 50: 60 asks, 50 does not, and a reversed range scans
  // without asking.
  void ScanAsksBeforeMoreThanFiftyCodes_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("scanned");
    QTest::newRow("0..60, No") << 0 << 60 << false << true << false;
    QTest::newRow("0..60, Yes") << 0 << 60 << true << true << true;
    QTest::newRow("0..50") << 0 << 50 << false << false << true;
    QTest::newRow("20..10") << 20 << 10 << false << false << true;
  }
  void ScanAsksBeforeMoreThanFiftyCodes() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, yes);
    QFETCH(bool, asked);
    QFETCH(bool, scanned);
    Desk desk;
    desk.state->desktop.off_line = false;
    desk.state->link.device_from = static_cast<uint8_t>(from);
    desk.state->link.device_to = static_cast<uint8_t>(to);
    // Only read if the question is put.
    desk.ui.answers.push_back(yes ? MsgAnswer::Yes : MsgAnswer::No);
    FakeScan scan;
    Tdevselw dialog(desk.ctx, scan.Hooks(desk));
    QVERIFY(dialog.FillList());
    QCOMPARE(!desk.ui.messages.empty(), asked);
    if (asked) {
      QCOMPARE(desk.ui.messages[0].text,
               std::string("You want to ask more than 50 devices. The operation may take more "
                           "than half a minute. Are you sure you want to continnue?"));
    }
    QCOMPARE(scan.started, scanned ? 1 : 0);
  }

  // With auto_baud set, the scan starts at 38400 whatever baud was set before. Each row shows the
  // answer line. The first device's type is not in the library, so OK is off. The second has
  // compatibility level 1 and its files, so OK and documentation are on.
  void ScanAnswersFillTheListAndOkTakesTheDevice() {
    Desk desk;
    desk.Touch(QStringLiteral("KMP41.GRF"));
    desk.Touch(QStringLiteral("KMP41.BLK"));
    desk.state->desktop.off_line = false;
    desk.state->link.auto_baud = true;
    desk.state->link.baud = 9600;
    FakeScan scan;
    // Each entry gives a name, a type, a device code, a baud and a compatibility level, followed
    // by the text shown for it.
    scan.answers = {{{"Feeder 7", "KFP11", 7, 19200, 0}, "Feeder 7#00,#07,@19200,CPU<=I99"},
                    {{"Incomer", "KMP41", 3, 4800, 1}, "Incomer#00,#03,@4800,CPU>=I01"}};
    DeviceSelectionHooks hooks = scan.Hooks(desk);
    int documentation_for = -1;
    hooks.on_documentation = [&](const DeviceListEntry& entry) {
      documentation_for = entry.device_code;
    };
    Tdevselw dialog(desk.ctx, hooks);
    QVERIFY(dialog.FillList());
    QCOMPARE(scan.baud_at_start, uint32_t{38400});  // a speed search starts at the top
    QCOMPARE(desk.Rows(dialog), (QStringList{QStringLiteral("Feeder 7#00,#07,@19200,CPU<=I99"),
                                             QStringLiteral("Incomer#00,#03,@4800,CPU>=I01")}));
    QCOMPARE(dialog.Progress()->maximum(), 11);
    QCOMPARE(dialog.Progress()->value(), 4);

    // A device whose description is not in the library.
    dialog.List()->setCurrentRow(0);
    QCOMPARE(dialog.FilesLine()->text(), QStringLiteral("KFP11.BLK,  KFP11.GRF"));
    QVERIFY(!dialog.OkButton()->isEnabled());
    QVERIFY(!dialog.DocumentationButton()->isEnabled());  // compatibility level 0

    dialog.List()->setCurrentRow(1);
    QVERIFY(dialog.OkButton()->isEnabled());
    QVERIFY(dialog.DocumentationButton()->isEnabled());
    dialog.DocumentationButton()->click();
    QCOMPARE(documentation_for, 3);

    // A double click accepts. It stops the scan once and takes the entry's display name, code and
    // baud into the selection and link.
    emit dialog.List()->itemDoubleClicked(dialog.List()->item(1));
    QCOMPARE(dialog.result(), int{QDialog::Accepted});
    QCOMPARE(scan.stopped, 1);
    const auto& selected = desk.state->desktop.selected;
    QCOMPARE(selected.base_path, desk.Path("KMP41"));
    QCOMPARE(selected.type_name, std::string("KMP41"));
    QCOMPARE(selected.display_name, std::string("Incomer"));
    QCOMPARE(int{selected.comp_level}, 1);
    QCOMPARE(int{desk.state->link.device_code}, 3);
    QCOMPARE(desk.state->link.baud, uint32_t{4800});
    QCOMPARE(desk.settings.last_selected, 1);
  }

  // Even with compatibility level 1, documentation needs an on_documentation hook. Without one,
  // the button stays disabled and says why in its tooltip.
  void DocumentationStaysDisabledWithoutAHandler() {
    Desk desk;
    desk.Touch(QStringLiteral("KMP41.GRF"));
    desk.Touch(QStringLiteral("KMP41.BLK"));
    desk.state->desktop.off_line = false;
    FakeScan scan;
    scan.answers = {{{"Incomer", "KMP41", 3, 9600, 1}, "Incomer"}};
    Tdevselw dialog(desk.ctx, scan.Hooks(desk));
    dialog.FillList();
    dialog.List()->setCurrentRow(0);
    QVERIFY(dialog.OkButton()->isEnabled());
    QVERIFY(!dialog.DocumentationButton()->isEnabled());
    QCOMPARE(dialog.DocumentationButton()->toolTip(),
             QStringLiteral("This function currently not available!"));
  }

  void LinkThatDoesNotOpenCancelsTheDialog() {
    Desk desk;
    desk.state->desktop.off_line = false;
    FakeScan scan;
    scan.link_opens = false;
    Tdevselw dialog(desk.ctx, scan.Hooks(desk));
    // If the dialog stayed open, done(-1) would leave a result of -1, so the Rejected check fails
    // instead of hanging.
    QTimer::singleShot(5000, &dialog, [&dialog] { dialog.done(-1); });  // a hang ends the test
    QVERIFY(!dialog.Choose());
    QCOMPARE(dialog.result(), int{QDialog::Rejected});
    QCOMPARE(scan.started, 1);
  }

  // Leaving off-line clears last_selected, updates both flags and starts the scan. Going back
  // stops the scan and lists the library files, with no row chosen.
  void SwitchingOffLineModeForgetsTheLastPosition() {
    Desk desk;
    desk.Touch(QStringLiteral("RELAY1.GRF"));
    desk.Touch(QStringLiteral("RELAY1.BLK"));
    desk.settings.last_selected = 0;
    FakeScan scan;
    scan.answers = {{{"Incomer", "KMP41", 3, 9600, 1}, "Incomer"}};
    Tdevselw dialog(desk.ctx, scan.Hooks(desk));
    dialog.FillList();
    QCOMPARE(dialog.List()->currentRow(), 0);

    dialog.OffLineCheck()->click();
    QCOMPARE(desk.settings.last_selected, -1);
    QVERIFY(!desk.state->desktop.off_line);
    QVERIFY(!desk.settings.off_line);
    QCOMPARE(scan.started, 1);
    QCOMPARE(desk.Rows(dialog), QStringList{QStringLiteral("Incomer")});

    dialog.OffLineCheck()->click();
    QCOMPARE(scan.stopped, 1);  // the scan goes with the link list
    QCOMPARE(desk.Rows(dialog), QStringList{QStringLiteral("RELAY1")});
    QCOMPARE(dialog.List()->currentRow(), -1);
    QCOMPARE(desk.state->device_list.Entries()[0].comp_level, uint8_t{0});
  }

  // Accepting with no row chosen counts as a cancel and leaves the earlier selection alone.
  void CancelWithoutEntryLeavesTheSelection() {
    Desk desk;
    desk.state->desktop.selected.base_path = "kept";
    Tdevselw dialog(desk.ctx, {});
    dialog.FillList();
    dialog.accept();  // nothing chosen: counts as cancelled
    QCOMPARE(dialog.result(), int{QDialog::Rejected});
    QCOMPARE(desk.state->desktop.selected.base_path, std::string("kept"));
  }

  // A from above to is lowered to to, so 20..10 is stored as 10..10 in both the link and the
  // settings, with no message.
  void CodesFromAboveToAreStoredAsTo() {
    Desk desk;
    Tkodform codes(desk.ctx, {});
    codes.StationField()->setValue(4);
    codes.FromField()->setValue(20);
    codes.ToField()->setValue(10);
    codes.accept();
    QCOMPARE(codes.result(), int{QDialog::Accepted});
    const auto& link = desk.state->link;
    QCOMPARE((std::array{int{link.station_code}, int{link.device_from}, int{link.device_to}}),
             (std::array{4, 10, 10}));
    QCOMPARE((std::array{int{desk.settings.station_code}, int{desk.settings.device_from},
                         int{desk.settings.device_to}}),
             (std::array{4, 10, 10}));
    QVERIFY(desk.ui.messages.empty());
  }

  void GlobalCodesTickAndUntick_data() {
    QTest::addColumn<bool>("loaded");
    QTest::newRow("no type loaded") << false;
    QTest::newRow("type loaded") << true;
  }
  // Ticking global sets all three fields to 255 and disables them. Unticking gives 0, 0 and 10
  // with a 254 maximum again. The station field is enabled only when no device type is loaded.
  void GlobalCodesTickAndUntick() {
    QFETCH(bool, loaded);
    Desk desk;
    desk.state->device.loaded = loaded;
    desk.state->link.station_code = 5;
    Tkodform codes(desk.ctx, {});
    QVERIFY(!codes.GlobalCheck()->isChecked());
    QCOMPARE(codes.StationField()->isEnabled(), !loaded);
    QCOMPARE(codes.FromField()->maximum(), 254);

    codes.GlobalCheck()->click();
    for (QSpinBox* field : {codes.StationField(), codes.FromField(), codes.ToField()}) {
      QCOMPARE(field->value(), 255);
      QVERIFY(!field->isEnabled());
    }
    codes.GlobalCheck()->click();
    QCOMPARE(codes.StationField()->value(), 0);
    QCOMPARE(codes.FromField()->value(), 0);
    QCOMPARE(codes.ToField()->value(), 10);
    QCOMPARE(codes.StationField()->isEnabled(), !loaded);
    QVERIFY(codes.FromField()->isEnabled() && codes.ToField()->isEnabled());
    QCOMPARE(codes.ToField()->maximum(), 254);
  }

  // All codes at 255 open with global ticked. OK then warns about optical fibre and, with station
  // codes fixed, says the settings are not saved.
  void GlobalCodesWarnAndParameterStartingModeSays() {
    Desk desk;
    desk.state->link.station_code = 255;
    desk.state->link.device_from = 255;
    desk.state->link.device_to = 255;
    desk.state->desktop.station_codes_fixed = true;
    Tkodform codes(desk.ctx, {});
    QVERIFY(codes.GlobalCheck()->isChecked());
    QVERIFY(!codes.ToField()->isEnabled());
    QCOMPARE(codes.ToField()->value(), 255);
    codes.accept();
    QCOMPARE(desk.ui.Texts(),
             (std::vector<std::string>{
                 "Please ensure, that only one device is connected if you use optical fibre.",
                 "The software won't save these settings, because it is in the "
                 "parameter-starting mode."}));
    QCOMPARE(desk.ui.messages[0].kind, MsgKind::Warning);
    QCOMPARE(int{desk.settings.device_to}, 255);
  }

  void HelpTopics() {
    Desk desk;
    QStringList topics;
    DeviceSelectionHooks hooks;
    hooks.on_help = [&](QString topic) { topics << topic; };
    Tdevselw dialog(desk.ctx, hooks);
    // The help buttons are found by object name. Tdevselw takes its help handler through the
    // hooks, while Tkodform takes the handler itself.
    dialog.findChild<QPushButton*>(QStringLiteral("helpButton"))->click();
    Tkodform codes(desk.ctx, hooks.on_help);
    codes.findChild<QPushButton*>(QStringLiteral("helpButton"))->click();
    QCOMPARE(topics, (QStringList{QStringLiteral("use_2"), QStringLiteral("use_1")}));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Select device"));
    QCOMPARE(codes.windowTitle(), QStringLiteral("Select device and station code"));
  }
};

// Creates the application object and runs each private slot as a test. The .moc include supplies
// the Q_OBJECT code for this class, which is declared in a .cpp file.
QTEST_MAIN(DeviceSelectionTest)
#include "device_selection_test.moc"
