// The desktop program against a simulated relay on a pseudo-terminal: the
// automatic connection reads the parameters, an edited value is downloaded
// and read back, and the on-line caption follows the relay.

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "app/ui/main_children.h"
#include "app/ui/main_window.h"
#include "app/ui/program.h"
#include "device/description_loader.h"
#include "device/ui/device_selection_dialog.h"
#include "device/ui/parameter_window.h"
#include "operation/ui/online_window.h"
#include "recorder/ui/recorder_dialog.h"
#include "support/relay_line.h"
#include "support/scripted_ui.h"

using kestron::testing::RelayLine;
using kestron::testing::ScriptedUi;
using kestron::ui::Program;
using kestron::ui::Tmainform;

class DesktopEndToEndTest : public QObject {
  Q_OBJECT

 private slots:
  void AnEngineDestroyedInsideItsOwnTickGoesWhenTheTickReturns() {
    RelayLine line;
    QVERIFY(line.Start({"--demo", "--event-every", "0"}));
    ScriptedUi ui;
    Program program(line.settings_path.toStdString(), KESTRON_TEST_DEVICES, &ui);
    program.LoadTheSettings();
    program.ApplyLinkSettings();
    QVERIFY(program.CreateEngine());
    // The scan's pause inside a tick lets the windows run; one of them ends
    // the connection there (a port change, a fatal close).
    bool destroyed = false;
    ui.on_wait = [&] {
      if (destroyed) return;
      destroyed = true;
      program.DestroyEngine();
    };
    program.State().engine.pending_job = 6;
    QTRY_VERIFY_WITH_TIMEOUT(destroyed, 5000);
    QVERIFY(!program.EngineRunning());
    QTest::qWait(100);  // the retired engine is freed once its tick returned
    // A new engine opens the port again and answers.
    QVERIFY(program.CreateEngine());
    program.State().link.device_code = 1;
    program.State().engine.pending_job = 31;
    program.RunUntilIdle();
    QCOMPARE(program.Engine()->IdentifiedType(), std::string("KFP11"));
  }

  void SelectingADeviceFoundOnTheLineLoadsItAndReadsItsParameters() {
    RelayLine line;
    QVERIFY(line.Start({"--demo", "--event-every", "0"}));
    ScriptedUi ui;
    Program program(line.settings_path.toStdString(), KESTRON_TEST_DEVICES, &ui);
    ui.on_refresh = [&program](kestron::WindowId w) { program.Hub().Refresh(w); };
    Tmainform window(program);
    // Connected to the feeder relay first, its on-line values arriving.
    QVERIFY(window.Start({"/P:1", "/B:9600", "/S:1", "/D:1"}));
    window.show();
    auto& state = program.State();
    QCOMPARE(state.desktop.selected.type_name, std::string("KFP11"));
    QVERIFY(window.Children().Online() != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(
        window.Children().Online()->parentWidget()->windowTitle().endsWith("[updated]"), 10000);
    const size_t feeder_evaluators = state.device.online_evaluators.Count();

    // The dialog scans the station; once the three relays are listed the
    // motor relay is chosen.
    bool listed = false;
    QTimer chooser;
    chooser.setInterval(50);
    connect(&chooser, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<kestron::ui::Tdevselw*>(QApplication::activeModalWidget());
      if (dialog == nullptr || dialog->List()->count() < 3) return;
      chooser.stop();
      listed = true;
      for (int row = 0; row < dialog->List()->count(); ++row) {
        if (dialog->List()->item(row)->text().contains("MOTOR")) dialog->List()->setCurrentRow(row);
      }
      dialog->accept();
    });
    chooser.start();
    QTimer::singleShot(30000, [] {
      if (auto* dialog = QApplication::activeModalWidget()) dialog->close();
    });
    window.Action("tipm")->trigger();
    QVERIFY(listed);
    QCOMPARE(state.desktop.selected.type_name, std::string("KMP41"));
    QCOMPARE(int(state.link.device_code), 4);
    QVERIFY(state.device.loaded);
    kestron::ui::Tparw* parw = window.Children().Parameters();
    QVERIFY(parw != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(
        parw->parentWidget()->windowTitle().startsWith("Parameters [from device]"), 10000);
    QCOMPARE(window.StatusPanel(0), QStringLiteral("Device: MOTOR PROTECTION M4"));

    // The motor relay's own tables, nothing of the feeder's, and its on-line
    // values are read and shown without a formula error.
    kestron::DeviceTypeModel motor_alone;
    QCOMPARE(kestron::LoadDescription(motor_alone, std::string(KESTRON_TEST_DEVICES) + "/KMP41",
                                      true, state.messages)
                 .outcome,
             kestron::LoadOutcome::Loaded);
    QCOMPARE(state.device.online_evaluators.Count(), motor_alone.online_evaluators.Count());
    QVERIFY(state.device.online_evaluators.Count() != feeder_evaluators);
    QCOMPARE(state.device.event_evaluators.Count(), motor_alone.event_evaluators.Count());
    QCOMPARE(state.device.bit_texts.Count(), motor_alone.bit_texts.Count());
    kestron::ui::Tonlinew* online = window.Children().Online();
    QVERIFY(online != nullptr);
    state.online.freshness = 0;
    QTRY_VERIFY_WITH_TIMEOUT(online->parentWidget()->windowTitle().endsWith("[updated]"), 10000);
    for (const auto& message : ui.messages) {
      QVERIFY2(message.kind != kestron::MsgKind::Error, message.text.c_str());
    }
    QVERIFY(!state.close_requested);
  }

  void RecorderDialogDownloadsARecordingFromTheRelay() {
    RelayLine line;
    QVERIFY(line.Start({"--relay", "1:2:FEEDER PROTECTION F2:KFP11:19200"}));
    ScriptedUi ui;
    // The recorder's pauses are real on a real line.
    ui.on_wait = [] { QTest::qWait(50); };
    Program program(line.settings_path.toStdString(), KESTRON_TEST_DEVICES, &ui);
    ui.on_refresh = [&program](kestron::WindowId w) { program.Hub().Refresh(w); };
    Tmainform window(program);
    QVERIFY(window.Start({"/P:1", "/B:19200", "/S:1", "/D:2"}));
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(window.Action("zavlekm")->isEnabled(), 10000);

    const QString saved = line.dir.filePath("fault.zav");
    bool downloaded = false;
    QTimer poll;
    poll.setInterval(100);
    connect(&poll, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<kestron::ui::Tzavlekf*>(QApplication::activeModalWidget());
      auto* list = dialog ? dialog->findChild<QListWidget*>("ListBox1") : nullptr;
      if (!list || list->count() != 3 || downloaded) return;
      downloaded = true;
      dialog->choose_file = [&](kestron::OutputKind, const QString&) { return saved; };
      list->setCurrentRow(1);
      dialog->findChild<QPushButton*>("BitBtn1")->click();
      if (const QByteArray folder = qgetenv("KESTRON_SCREENSHOT_DIR"); !folder.isEmpty()) {
        dialog->grab().save(QString::fromLocal8Bit(folder) + "/recorder-dialog.png");
      }
      dialog->reject();
    });
    poll.start();
    window.Action("zavlekm")->trigger();  // the dialog runs until the poll closes it
    poll.stop();
    QVERIFY(downloaded);
    QVERIFY(QFile::exists(saved));
    QVERIFY(std::find(ui.Texts().begin(), ui.Texts().end(), "Asking was successful.") !=
            ui.Texts().end());
  }

  void ParametersRoundTripAndOnlineFreshness() {
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    const QString line = dir.filePath("line");
    QProcess relay;
    relay.start(KESTRON_TEST_RELAYSIM,
                {"--relay", "1:4:MOTOR M4:KMP41", "--sets", "3", "--link", line, "--quiet"});
    QVERIFY(relay.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(line), 5000);

    QFile settings(dir.filePath("settings.reg"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write(QStringLiteral("[HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM]\n"
                                  "\"%1\"=\"COM1\"\n\n"
                                  "[HKEY_CURRENT_USER\\software\\Kestron for Windows 32 bit]\n"
                                  "\"ComPort\"=dword:00000001\n"
                                  "\"Station code\"=dword:00000001\n"
                                  "\"Device Directory\"=\"%2\"\n")
                       .arg(line, KESTRON_TEST_DEVICES)
                       .toUtf8());
    settings.close();
    qputenv("KESTRON_FONT", KESTRON_TEST_FONT);

    ScriptedUi ui;
    Program program(settings.fileName().toStdString(), KESTRON_TEST_DEVICES, &ui);
    ui.on_refresh = [&program](kestron::WindowId w) { program.Hub().Refresh(w); };
    Tmainform window(program);
    QVERIFY(window.Start({"/P:1", "/B:9600", "/S:1", "/D:4"}));
    window.show();
    auto& state = program.State();
    QCOMPARE(state.desktop.selected.type_name, std::string("KMP41"));

    kestron::ui::Tparw* parw = window.Children().Parameters();
    QVERIFY(parw != nullptr);
    // The parameter set query follows the first reading.
    QTRY_COMPARE_WITH_TIMEOUT(parw->parentWidget()->windowTitle(),
                              QStringLiteral("Parameters [from device]  set 1 of 3"), 10000);

    // Toggle an "N" value: the window says modified.
    const int parameter = state.device.FindParameter("EnI2");
    QVERIFY(parameter >= 0);
    int field = -1;
    for (size_t i = 0; i < state.device.parameter_fields.Count(); ++i) {
      if (state.device.parameter_fields[i].variable == "EnI2") field = static_cast<int>(i);
    }
    QVERIFY(field >= 0);
    const int32_t before = state.device.parameters[parameter].value;
    QVERIFY(parw->EditField(static_cast<uint16_t>(field)));
    const int32_t edited = state.device.parameters[parameter].value;
    QVERIFY(edited != before);
    parw->UpdateCaption();
    QCOMPARE(parw->parentWidget()->windowTitle(),
             QStringLiteral("Parameters [modified]  set 1 of 3"));

    // Download: the confirmation is answered Yes by the scripted interface.
    window.Action("downlm")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(
        !ui.messages.empty() &&
            ui.messages.back().text == "The device's parametering was successfull.",
        20000);

    // Reading back gives the downloaded value.
    state.device.parameters[parameter].value = before;
    window.Action("uplm")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(state.device.parameters[parameter].value == edited, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(parw->parentWidget()->windowTitle(),
                              QStringLiteral("Parameters [from device]  set 1 of 3"), 5000);

    // On-line data arrives; when the relay stops it turns to paused.
    kestron::ui::Tonlinew* online = window.Children().Online();
    QVERIFY(online != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(online->parentWidget()->windowTitle().endsWith("[updated]"), 10000);
    // The relay goes away with its line, as an unplugged adapter does: one
    // message, the engine and its polling stop.
    const size_t shown = ui.messages.size();
    relay.terminate();
    relay.waitForFinished();
    QTRY_VERIFY_WITH_TIMEOUT(!program.EngineRunning(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(online->parentWidget()->windowTitle().endsWith("[paused]"), 20000);
    QCOMPARE(ui.messages.size(), shown + 1);
    QVERIFY(ui.messages.back().text.starts_with(
        "The connection through the communication port was lost"));
    QTest::qWait(1000);
    QCOMPARE(ui.messages.size(), shown + 1);  // said once
    QCOMPARE(int{state.engine.pending_job}, 0);
    // The program is still responsive: its menus still react.
    QVERIFY(window.Action("tipm")->isEnabled());

    // The line is back; choosing the port again reconnects and the values flow.
    relay.start(KESTRON_TEST_RELAYSIM,
                {"--relay", "1:4:MOTOR M4:KMP41", "--sets", "3", "--link", line, "--quiet"});
    QVERIFY(relay.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(line), 5000);
    window.Action("COM1m")->trigger();
    QVERIFY(program.EngineRunning());
    QTRY_VERIFY_WITH_TIMEOUT(online->parentWidget()->windowTitle().endsWith("[updated]"), 10000);
    relay.terminate();
    relay.waitForFinished();
  }
};

QTEST_MAIN(DesktopEndToEndTest)
#include "desktop_e2e_test.moc"
