// The dialogs that reach relays not on the desk, against relaysim on a
// pseudo-terminal: the dialer through the simulated modem, the router
// dialog through the simulated router, and the communication parameters.

#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

#include "app/ui/program.h"
#include "link/comm_thread.h"
#include "link/ui/router_dialog.h"
#include "link/ui/comm_params_dialog.h"
#include "link/ui/modem_dialer_dialogs.h"
#include "support/relay_line.h"
#include "support/scripted_ui.h"

using kestron::testing::RelayLine;
using kestron::testing::ScriptedUi;
using kestron::ui::Program;

namespace {

// The dialogs' pauses pass in real time here: the relay is a real process.
class RealTimeUi : public ScriptedUi {
 public:
  void Wait(int milliseconds) override { QTest::qWait(milliseconds); }
};

bool LogHas(Program& program, const std::string& line) {
  const auto& lines = program.State().log.Lines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Runs one job on the engine and waits until it is idle again.
bool RunJob(Program& program, uint8_t job) {
  program.State().engine.pending_job = job;
  QTest::qWait(100);
  program.RunUntilIdle();
  return program.State().engine.pending_job == 0;
}

}  // namespace

class RemoteDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void TheDialerCallsThroughTheModemAndTheRelayAnswers() {
    RelayLine line;
    QVERIFY(line.Start({"--demo", "--event-every", "0", "--modem", "--modem-connect", "300"}));
    RealTimeUi ui;
    Program program(line.settings_path.toStdString(), KESTRON_TEST_DEVICES, &ui);
    program.LoadTheSettings();
    program.ApplyLinkSettings();
    program.State().log.SetEnabled(true);
    bool connected = false;
    kestron::ui::Tphonef dialer(program, [&] { connected = true; });
    dialer.show();
    dialer.List()->item(1, 2)->setText(QStringLiteral("5551234"));
    dialer.List()->setCurrentCell(1, 2);
    QVERIFY(dialer.Call());
    QVERIFY(connected);
    QVERIFY(program.EngineRunning());
    QCOMPARE(ui.Texts().back(), std::string("The connection estabilished"));
    const QString status = dialer.findChild<QPlainTextEdit*>("Memo1")->toPlainText();
    QVERIFY2(status.contains(QStringLiteral("< CONNECT 9600")), qPrintable(status));
    // Jobs now go over the modem line.
    program.State().link.device_code = 2;
    QVERIFY(RunJob(program, kestron::job::kCheckDevice));
    QVERIFY(LogHas(program, "< Checksum OK (Comp.level:1)"));
    dialer.hide();  // the phone list is written
    QVERIFY(QFile::exists(QStringLiteral("NUMBERS.PHO")));
    program.DestroyEngine();
  }

  void TheRouterDialogListsRouterDatAndSwitches() {
    RelayLine line;
    // The list goes where the dialog and the relay look: the line's folder,
    // which Start makes the current one.
    QDir::setCurrent(line.dir.path());
    QFile dat(QStringLiteral("router.dat"));
    QVERIFY(dat.open(QIODevice::WriteOnly));
    dat.write(";  lines of the north substation\n"
              "   Feeder line                             0a1f\n"
              "Incomer line                            0B2C\n");
    dat.close();
    QVERIFY(line.Start({"--demo", "--event-every", "0", "--router", QStringLiteral("router.dat")}));
    RealTimeUi ui;
    Program program(line.settings_path.toStdString(), KESTRON_TEST_DEVICES, &ui);
    program.LoadTheSettings();
    program.ApplyLinkSettings();
    program.State().log.SetEnabled(true);
    kestron::ui::Tinfof dialog(program);
    QCOMPARE(dialog.List()->count(), 2);
    QVERIFY(!dialog.SwitchButton()->isEnabled());
    dialog.List()->setCurrentRow(1);
    const auto value = dialog.SwitchSelected();
    QVERIFY(value.has_value());
    QCOMPARE(*value, uint16_t{0x0B2C});
    QVERIFY(LogHas(program, "> Switching router to chanel: #0B   MAB key: #2C"));
    QVERIFY(LogHas(program, "< #06"));
    QVERIFY(!program.EngineRunning());  // the port is free again
  }

  void CommunicationParametersAreReadAndSentBack() {
    RelayLine line;
    QVERIFY(line.Start({"--demo", "--event-every", "0"}));
    RealTimeUi ui;
    Program program(line.settings_path.toStdString(), KESTRON_TEST_DEVICES, &ui);
    program.LoadTheSettings();
    program.ApplyLinkSettings();
    program.State().link.device_code = 4;
    ui.on_refresh = [&](kestron::WindowId window) { program.Hub().Refresh(window); };
    QVERIFY(program.CreateEngine());
    bool timer_on = true;
    {
      kestron::ui::Tkompar dialog(program, [&](bool on) { timer_on = on; });
      dialog.Start();
      QVERIFY(!timer_on);
      QTRY_VERIFY_WITH_TIMEOUT(program.State().maintenance.comm_text_updates == 1, 5000);
      QCOMPARE(dialog.KestronaBaud()->currentText(), QStringLiteral("9600"));
      QCOMPARE(dialog.StationField()->value(), 1);
      dialog.StationField()->setValue(9);
      dialog.findChild<QPushButton*>("BitBtn2")->click();
      program.RunUntilIdle();
      QTest::qWait(300);
      program.RunUntilIdle();
      dialog.findChild<QPushButton*>("BitBtn1")->click();
      QTRY_VERIFY_WITH_TIMEOUT(program.State().maintenance.comm_text_updates == 2, 5000);
      QCOMPARE(dialog.StationField()->value(), 9);
      QVERIFY(ui.Texts().empty());
    }
    QVERIFY(timer_on);  // closing restarts the main timer
    program.DestroyEngine();
  }
};

QTEST_MAIN(RemoteDialogsTest)
#include "remote_dialogs_test.moc"
