/*
 * Runs the main window over a full Program with a scripted user interface. Each test gets one
 * temporary working folder for the settings file and access log, and, where a device must answer,
 * an in-memory line to a simulated relay. Fixture builds the program and window but does not start
 * them: each test calls Start with its command-line arguments, then inspects actions by object
 * name, status panels, child windows, the access log and the messages the scripted interface
 * collected. Timer behaviour is stepped by calling MainTimerTick directly and by writing the
 * engine's state fields by hand.
 */
#include "app/ui/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include "app/clock.h"
#include "app/ui/language_flags.h"
#include "app/ui/main_children.h"
#include "app/ui/program.h"
#include "app/window_placement.h"
#include "device/ui/parameter_window.h"
#include "events/ui/digital_event_window.h"
#include "events/ui/event_window.h"
#include "link/catalogue.h"
#include "link/comm_thread.h"
#include "link/engine_driver.h"
#include "link/my_ser_com.h"
#include "sim/memory_line.h"
#include "logic/ui/equation_editor.h"
#include "support/scripted_ui.h"

using kestron::CyclicSelection;
using kestron::MsgAnswer;
using kestron::testing::ScriptedUi;
using kestron::ui::Program;
using kestron::ui::Tmainform;

// A program with its own settings file and working folder (the access log
// is written there) and a scripted user interface.
struct Fixture {
  QTemporaryDir dir;
  ScriptedUi ui;
  std::unique_ptr<Program> program;
  std::unique_ptr<Tmainform> window;

  // The font path is put in the environment and the working folder changed before Program is
  // built, since the access log goes to the current folder; the refresh hook lets the scripted
  // interface forward window refreshes to the program's hub.
  explicit Fixture(const char* font = KESTRON_TEST_FONT) {
    qputenv("KESTRON_FONT", font);
    QDir::setCurrent(dir.path());
    program = std::make_unique<Program>(dir.filePath("settings.reg").toStdString(),
                                        KESTRON_TEST_DEVICES, &ui);
    ui.on_refresh = [this](kestron::WindowId w) { program->Hub().Refresh(w); };
    window = std::make_unique<Tmainform>(*program);
  }
  // A settings file with these lines under the main key.
  void WriteSettings(const QString& lines) const {
    QFile file(dir.filePath("settings.reg"));
    file.open(QIODevice::WriteOnly);
    file.write(("[HKEY_CURRENT_USER\\software\\Kestron for Windows 32 bit]\n" + lines).toUtf8());
  }
  // Gives an empty string when no log exists yet, since the failed open leaves readAll empty.
  QString AccessLog() const {
    QFile file(dir.filePath("access.log"));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
  }
};

// The program's engine on an in-memory line to one simulated relay, at
// station 1, device 2, timed by a manual clock.
struct MemoryRelay {
  kestron::ManualClock clock;
  kestron::sim::SimBus bus;
  kestron::sim::SimWire wire{bus, clock};
  kestron::sim::MemoryOpener opener{wire};
  kestron::NoServerConnector no_server;
  kestron::HandlerTable handlers;
  std::unique_ptr<kestron::TMySerCom> port;
  std::unique_ptr<kestron::TCommThread> engine;

  // Adds one relay at station 1, device 2, makes the link state name the same station and device,
  // and builds the port and engine on the in-memory opener.
  explicit MemoryRelay(Program& program) {
    bus.AddRelay({1, 2, "FEEDER", "KFP11", 1, 9600, {}, 1});
    kestron::RegisterCatalogue(handlers);
    auto& state = program.State();
    state.link.port_number = 1;
    state.link.station_code = 1;
    state.link.device_code = 2;
    port = std::make_unique<kestron::TMySerCom>(program.Ui(), state.messages, opener, no_server);
    engine = std::make_unique<kestron::TCommThread>(state, *port, program.Ui(), handlers);
  }
  kestron::sim::SimDevice& Relay() { return *bus.Device(1, 2); }
  // Queues the job and lets DriveEngine run the engine, moving the manual clock to each time it
  // waits for, until comm_state and pending_job are both 0 or the 60000 limit runs out; the tests
  // treat true as reaching that idle state.
  bool RunJob(kestron::ProgramState& state, uint8_t job) {
    state.engine.pending_job = job;
    return kestron::DriveEngine(
        *engine, clock, [this](int64_t until) { clock.Advance(until - clock.NowMicros()); },
        [&state] { return state.engine.comm_state == 0 && state.engine.pending_job == 0; }, 60000);
  }
};

// Icons are compared as 24 by 24 images, since QIcon has no equality of its own.
QImage IconImage(const QIcon& icon) {
  return icon.pixmap(24, 24).toImage();
}

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // After a plain start the later features stay disabled, device actions wait for a device type,
  // the start line reaches the access log, and an unavailable function answers with a message
  // instead of acting.
  void MenusCarryTheControlNamesAndLaterFeaturesAreDisabled() {
    Fixture f;
    QVERIFY(f.window->Start({}));
    QCOMPARE(f.window->Action("tipm")->text(), QStringLiteral("&Select device"));
    QCOMPARE(f.window->findChild<QMenu*>("parameterMenu")->title(), QStringLiteral("P&arameters"));
    for (const char* later : {"zavlekm", "printm", "komparm"}) {
      QVERIFY2(!f.window->Action(later)->isEnabled(), later);
    }
    // No device type yet: nothing that talks to a device is enabled.
    QVERIFY(!f.window->Action("uplm")->isEnabled());
    QVERIFY(f.AccessLog().contains("   Kestron for Windows started"));
    f.window->Action("iecprotm")->trigger();
    QCOMPARE(f.ui.Texts().back(), std::string("This function isn't available in this version."));
  }

  // With only the device time box ticked, every tick queues job 3; clearing pending_job stands for
  // the engine taking the job, so each of the seven ticks must queue it anew.
  void OnlyDeviceTimeTickedQueuesJobThreeEachIdleStep() {
    Fixture f;
    QVERIFY(f.window->Start({}));
    auto& state = f.program->State();
    state.device.loaded = true;
    state.engine.port_open = true;
    f.window->SetCyclic(CyclicSelection{true, false, false});
    for (int step = 0; step < 7; ++step) {
      f.window->MainTimerTick();
      QCOMPARE(int(state.engine.pending_job), 3);
      state.engine.pending_job = 0;  // the engine took it and finished
    }
  }

  // The cyclic job 1 goes out first; while it runs (comm_state 1), the menu item only records
  // job_request 2 and a tick queues nothing; once comm_state is 0 again, the next tick queues the
  // request ahead of the cyclic jobs.
  void ARequestSetWhileACyclicJobRunsGoesFirst() {
    Fixture f;
    QVERIFY(f.window->Start({}));
    auto& state = f.program->State();
    state.device.loaded = true;
    state.engine.port_open = true;
    f.window->SetCyclic(CyclicSelection{true, true, false});
    f.window->MainTimerTick();
    QCOMPARE(int(state.engine.pending_job), 1);
    state.engine.comm_state = 1;  // the cyclic job runs
    state.engine.pending_job = 0;
    // Enabled by hand, because a disabled QAction ignores trigger() and its slot would never run.
    f.window->Action("uplm")->setEnabled(true);
    f.window->Action("uplm")->trigger();
    QCOMPARE(int(state.engine.job_request), 2);
    f.window->MainTimerTick();
    QCOMPARE(int(state.engine.pending_job), 0);
    state.engine.comm_state = 0;
    f.window->MainTimerTick();
    QCOMPARE(int(state.engine.pending_job), 2);
  }

  // Each bad argument gives one message: /B:38400 is rejected, /D without /S gives the pairing
  // message, and the lower-case /b:9600 is still taken as the baud rate.
  void CommandLineErrorsAreShownOnePerArgument() {
    Fixture f;
    QVERIFY(f.window->Start({"/B:38400", "/b:9600", "/D:3"}));
    QCOMPARE(f.ui.Texts(),
             (std::vector<std::string>{"Wrong command-line parameter: /B:38400",
                                       "The parameter /d and /s must specify together!"}));
    QCOMPARE(f.program->TheSettings().baud, 9600u);
  }

  // The font comes from KESTRON_FONT; a path that does not exist gives exactly one message, and
  // Start still succeeds.
  void AMissingFontFileIsReportedAndTheProgramGoesOn() {
    Fixture f("/nonexistent/kestronw.ttf");
    QVERIFY(f.window->Start({}));
    QCOMPARE(f.ui.Texts().size(), size_t{1});
    QVERIFY(QString::fromStdString(f.ui.Texts()[0])
                .startsWith("Unable to load one of the required font."));
  }

  // With /P:9 the automatic connection cannot open its port, so Start returns false after writing
  // the stop line.
  void AFailedAutomaticConnectionEndsWithItsLogLine() {
    Fixture f;
    // No port answers: COM9 does not exist here.
    QVERIFY(!f.window->Start({"/P:9", "/S:0", "/D:1"}));
    QVERIFY(f.AccessLog().contains("Kestron for Windows stopped (auto connect error)"));
  }

  // /O loads the named type's sample files off-line; the window title, the access log and the
  // event window all show the off-line state.
  void OffLineTypeFromTheCommandLineLoadsTheSampleRelay() {
    Fixture f;
    QVERIFY(f.window->Start({"/O:KMP41"}));
    QVERIFY(f.program->State().device.loaded);
    QVERIFY(f.program->State().desktop.off_line);
    const QString log = f.AccessLog();
    QVERIFY(log.contains("Auto connect with: KMP41"));
    QVERIFY(log.contains("Off-line connect "));
    // Off-line, the event screen is a demo picture from the start.
    QVERIFY(f.window->Children().EvaluatedEvents() != nullptr);
    QVERIFY(f.window->Children().EvaluatedEvents()->windowTitle().endsWith("[demo picture]"));
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Kestrona parameters - [Off-Line]"));
  }

  // There is one editor per description: a second trigger keeps the same child, unloading closes
  // it and stores its place under the Equation keys, and the next editor opens at that place; a
  // description without equations disables the item.
  void EquationsItemOpensOneEditorForADescriptionWithEquations() {
    Fixture f;
    QVERIFY(f.window->Start({"/O:KFP11"}));
    QAction* item = f.window->Action("equationwm");
    QVERIFY(item->isEnabled());
    QVERIFY(f.window->Children().Equations() == nullptr);
    item->trigger();
    kestron::ui::Tegyenlet* editor = f.window->Children().Equations();
    QVERIFY(editor != nullptr);
    QCOMPARE(editor->windowTitle(), QStringLiteral("Equations"));
    QCOMPARE(editor->DestinationLabel()->text(), QStringLiteral("K5_Out"));
    item->trigger();  // brought forward, not opened twice
    QCOMPARE(f.window->Children().Equations(), editor);
    QCOMPARE(f.window->findChildren<kestron::ui::Tegyenlet*>().size(), qsizetype{1});
    // Unloading closes the editor and stores its place; the next one opens there.
    auto* frame = qobject_cast<QMdiSubWindow*>(editor->parentWidget());
    QVERIFY(frame != nullptr);
    frame->setGeometry(30, 40, 500, 300);
    f.window->UnloadDescription();
    QVERIFY(!item->isEnabled());
    // The close finishes in queued events, so they are processed before the child is expected to
    // be gone.
    QCoreApplication::processEvents();
    QVERIFY(f.window->Children().Equations() == nullptr);
    const auto& store = f.program->Store();
    QCOMPARE(store.ReadInteger(kestron::kWindowsKey, "Equation state"), std::optional<int32_t>(0));
    // setGeometry(30, 40, 500, 300) takes x first, so the stored top is 40 and the stored width
    // 500.
    QCOMPARE(store.ReadInteger(kestron::kWindowsKey, "Equation top"), std::optional<int32_t>(40));
    QCOMPARE(store.ReadInteger(kestron::kWindowsKey, "Equation width"),
             std::optional<int32_t>(500));
    QVERIFY(f.window->LoadDescription(std::string(KESTRON_TEST_DEVICES) + "/KFP11", false));
    item->trigger();
    QCOMPARE(f.window->Children().Equations()->parentWidget()->geometry(),
             QRect(30, 40, 500, 300));
    // The motor relay has no equations.
    f.window->UnloadDescription();
    QVERIFY(f.window->LoadDescription(std::string(KESTRON_TEST_DEVICES) + "/KMP41", false));
    QVERIFY(!item->isEnabled());
  }

  // The navigation buttons follow the evaluated event table: with three records and record 1
  // current only the forward ones are on, esjobb moves one record ahead and enables all four, and
  // esjobb2 jumps to record 3, which disables forward movement again.
  void ToolBarEventNavigationFollowsTheEventWindow() {
    Fixture f;
    QVERIFY(f.window->Start({"/O:KFP11"}));
    auto button = [&f](const char* name) {
      return f.window->findChild<QToolBar*>()->findChild<QToolButton*>(name);
    };
    // The demo picture has no events to page through.
    for (const char* name : {"esbal2", "esbal", "esjobb", "esjobb2"}) {
      QVERIFY2(!button(name)->isEnabled(), name);
    }
    auto& table = f.program->State().events.evaluated;
    table.count = 3;
    table.record_length = 16;
    table.current = 1;
    table.source = kestron::EventSource::File;
    // The table was filled by hand, so a refresh is needed before the tool bar reads it.
    f.program->Ui().Refresh(kestron::WindowId::EvaluatedEvents);
    QVERIFY(!button("esbal2")->isEnabled());
    QVERIFY(!button("esbal")->isEnabled());
    QVERIFY(button("esjobb")->isEnabled());
    button("esjobb")->click();
    QCOMPARE(int(table.current), 2);
    for (const char* name : {"esbal2", "esbal", "esjobb", "esjobb2"}) {
      QVERIFY2(button(name)->isEnabled(), name);
    }
    button("esjobb2")->click();
    QCOMPARE(int(table.current), 3);
    QVERIFY(!button("esjobb")->isEnabled());
  }

  // An unknown off-line type loads nothing, and the message ends with the four file extensions it
  // looked for.
  void AMissingOffLineTypeNamesTheFourFiles() {
    Fixture f;
    QVERIFY(f.window->Start({"/O:NOSUCH"}));
    QVERIFY(!f.program->State().device.loaded);
    QVERIFY(QString::fromStdString(f.ui.Texts().back()).endsWith("NOSUCH .BLK, .GRF, .BLA, .GRA"));
  }

  // Renaming one variable in a copy of the motor relay's block file leaves its screen naming a
  // variable that does not exist. The program logs an abnormal stop, saves the settings with their
  // Last Run entry, and ends through end_process.
  void AScreenFieldWithoutVariableStopsAbnormallyWithSettingsSaved() {
    Fixture f;
    // A copy of the motor relay whose screen names a variable the block
    // file no longer declares.
    QDir library(f.dir.filePath("library"));
    QVERIFY(library.mkpath("."));
    QVERIFY(QFile::copy(KESTRON_TEST_DEVICES "/KMP41.GRA", library.filePath("BROKEN.GRA")));
    QFile block(KESTRON_TEST_DEVICES "/KMP41.BLA");
    QVERIFY(block.open(QIODevice::ReadOnly));
    QByteArray text = block.readAll();
    text.replace("@MotorName", "@MotorNameX");
    QFile broken(library.filePath("BROKEN.BLA"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write(text);
    broken.close();
    QFile settings(f.dir.filePath("settings.reg"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write(QStringLiteral("[HKEY_CURRENT_USER\\software\\Kestron for Windows 32 bit]\n"
                                  "\"Device Directory\"=\"%1\"\n")
                       .arg(library.path())
                       .toUtf8());
    settings.close();

    struct Ended {};
    // Throwing replaces the process exit, so the stack unwinds back into this test instead of
    // ending the test run.
    f.window->end_process = [] { throw Ended{}; };
    bool ended = false;
    try {
      f.window->Start({"/O:BROKEN"});
    } catch (const Ended&) {
      ended = true;
    }
    QVERIFY(ended);
    QCOMPARE(f.ui.Texts().back(), std::string("The name of variable can not be found: MotorName"));
    QVERIFY(f.AccessLog().contains("Kestron for Windows stopped (abnormal termination)"));
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QVERIFY(settings.readAll().contains("\"Last Run\""));
  }

  // Picking language 3 shows one message and hides the main window; a second Program on the same
  // settings file then starts with German texts, which shows the choice was stored.
  void ChoosingALanguageWarnsClosesAndTheNextStartUsesIt() {
    QString settings_path;
    {
      Fixture f;
      settings_path = f.dir.filePath("settings.reg");
      QVERIFY(f.window->Start({}));
      f.window->show();
      f.window->findChild<QAction*>("language3")->trigger();
      QCOMPARE(f.ui.messages.size(), size_t{1});
      QVERIFY(!f.window->isVisible());
      // The next start reads the stored language: German menus.
      Program again(settings_path.toStdString(), KESTRON_TEST_DEVICES, &f.ui);
      Tmainform window(again);
      QVERIFY(window.Start({}));
      QCOMPARE(window.findChild<QMenu*>("parameterMenu")->title(), QStringLiteral("P&arameter"));
      QCOMPARE(window.Action("tipm")->text(), QStringLiteral("Gerät &auswählen"));
    }
  }

  // A wrong password leaves the item unchecked and shows a message; the right one checks it and
  // fills status panel 1; triggering again, with no answer queued, leaves service mode and clears
  // the panel.
  void ServiceModeNeedsTheWeightedSumOfThePassword() {
    Fixture f;
    QVERIFY(f.window->Start({}));
    f.ui.prompts.push_back(std::string("WRONG"));
    f.window->Action("servicemodem")->trigger();
    QCOMPARE(f.ui.Texts().back(), std::string("Invalid password!"));
    QVERIFY(!f.window->Action("servicemodem")->isChecked());
    f.ui.prompts.push_back(std::string("KESTRON"));
    f.window->Action("servicemodem")->trigger();
    QVERIFY(f.window->Action("servicemodem")->isChecked());
    QCOMPARE(f.window->StatusPanel(1), QStringLiteral("Service mode"));
    f.window->Action("servicemodem")->trigger();
    QVERIFY(!f.window->Action("servicemodem")->isChecked());
    QCOMPARE(f.window->StatusPanel(1), QString());
  }

  // Running job 23 on the simulated relay with two queued events fills the digital event table and
  // opens its window, which enables both digital event menu items.
  void OneByOneDigitalEventsOpenTheirWindow() {
    Fixture f;
    QVERIFY(f.window->Start({"/O:KFP11"}));
    auto& state = f.program->State();
    QVERIFY(f.window->Children().DigitalEvents() == nullptr);
    QVERIFY(!f.window->Action("digesemwm")->isEnabled());
    MemoryRelay line(*f.program);
    for (uint8_t i = 1; i <= 2; ++i) {
      // 19 bytes, each the event's number, so the two events differ past the status byte.
      std::vector<uint8_t> event(19, i);
      event[0] = 0;  // status: fine
      line.Relay().pending_events.push_back(event);
    }
    QVERIFY(line.RunJob(state, 23));
    QCOMPARE(int(state.events.digital.count), 2);
    kestron::ui::Tdigesemw* window = f.window->Children().DigitalEvents();
    QVERIFY(window != nullptr);
    QVERIFY(window->List()->count() > 0);
    QVERIFY(window->List()->item(0)->text().endsWith("      Direredi protokoll szerint:"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Digital events [from device]"));
    QVERIFY(f.window->Action("digesemwm")->isEnabled());
    QVERIFY(f.window->Action("dclearwm")->isEnabled());
  }

  // Opening the list from the menu enables the item; closing the frame disables it again once the
  // close has gone through the event loop, which QTRY_VERIFY waits for.
  void WindowDigitalEventsFollowsTheWindow() {
    Fixture f;
    QVERIFY(f.window->Start({"/O:KFP11"}));
    QVERIFY(!f.window->Action("digesemwm")->isEnabled());
    f.window->Action("digeslistm")->trigger();
    QVERIFY(f.window->Children().DigitalEvents() != nullptr);
    QVERIFY(f.window->Action("digesemwm")->isEnabled());
    auto* frame =
        qobject_cast<QMdiSubWindow*>(f.window->Children().DigitalEvents()->parentWidget());
    frame->close();
    QTRY_VERIFY(!f.window->Action("digesemwm")->isEnabled());
    QVERIFY(!f.window->Action("dclearwm")->isEnabled());
  }

  // For each stored language code this checks the select-device caption, the tool button's menu of
  // five exclusive checkable items with one flag each, and the button's own face; code 7 gets the
  // same texts as code 1 but no flag, so the button shows its code as text and no item is checked.
  void LanguageMenuIsARadioGroupWithFlags() {
    struct Case {
      unsigned code;
      const char* select_device;  // the menu item's caption in that language
    };
    const Case cases[] = {{1, "Készülék &kiválasztása"}, {2, "&Select device"},
                          {3, "Gerät &auswählen"},       {4, "&Izbor uređaja"},
                          {5, "&Seleziona dispositivo"}, {7, "Készülék &kiválasztása"}};
    for (const Case& c : cases) {
      Fixture f;
      f.WriteSettings(
          QStringLiteral("\"Language\"=dword:%1\n").arg(c.code, 8, 16, QLatin1Char('0')));
      QVERIFY(f.window->Start({}));
      const QByteArray what = QByteArray::number(c.code);
      QCOMPARE(f.window->Action("tipm")->text(), QString::fromUtf8(c.select_device));
      auto* button = f.window->findChild<QToolButton*>("tblang");
      QList<QAction*> items = button->menu()->actions();
      QCOMPARE(items.size(), 5);
      for (QAction* item : items) {
        const unsigned code = item->data().toUInt();
        QVERIFY2(item->isCheckable() && item->actionGroup() && item->actionGroup()->isExclusive(),
                 what);
        QVERIFY2(item->isChecked() == (code == c.code), what);
        QVERIFY2(!item->icon().isNull(), what);
        QCOMPARE(IconImage(item->icon()), IconImage(kestron::ui::LanguageFlag(code)));
      }
      if (c.code <= 5) {
        QCOMPARE(IconImage(button->icon()), IconImage(kestron::ui::LanguageFlag(c.code)));
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
      } else {
        // No flag for an unknown code: the button names it.
        QVERIFY(button->icon().isNull());
        QCOMPARE(button->text(), QStringLiteral("Code: 7"));
      }
    }
    // The five flags differ from one another.
    for (unsigned a = 1; a <= 5; ++a) {
      for (unsigned b = a + 1; b <= 5; ++b) {
        QVERIFY(IconImage(kestron::ui::LanguageFlag(a)) != IconImage(kestron::ui::LanguageFlag(b)));
      }
    }
  }

  // In every language each icon-only tool button must carry a tooltip, since it shows no text.
  void IconOnlyToolButtonsHaveTheirHints() {
    for (unsigned language = 1; language <= 5; ++language) {
      Fixture f;
      // Codes 1 to 5 are single hex digits, so seven zeros in front give the eight digits of a
      // dword.
      f.WriteSettings(QStringLiteral("\"Language\"=dword:0000000%1\n").arg(language));
      QVERIFY(f.window->Start({}));
      for (QToolButton* button : f.window->findChild<QToolBar*>()->findChildren<QToolButton*>()) {
        // The tool bar's own extension button is Qt's.
        if (button->objectName().startsWith(QLatin1String("qt_"))) continue;
        if (button->toolButtonStyle() != Qt::ToolButtonIconOnly) continue;
        QVERIFY2(
            !button->toolTip().isEmpty(),
            qPrintable(button->objectName() + QStringLiteral(" in language %1").arg(language)));
      }
    }
  }

  // Before a device the time panel shows the dashed placeholder; after a refresh it shows the
  // device and time strings; unloading resets panel 0 to its bare prefix and panel 3 to the
  // placeholder.
  void StatusPanelsBeforeADeviceAndAfterAnUnload() {
    Fixture f;
    QVERIFY(f.window->Start({}));
    const QString no_time = QStringLiteral("----.--.--  --:--:--  ");
    QCOMPARE(f.window->StatusPanel(3), no_time);
    QVERIFY(f.window->LoadDescription(KESTRON_TEST_DEVICES "/KFP11", false));
    auto& state = f.program->State();
    state.maintenance.device_panel = "Device: FEEDER F1";
    state.time.device_time_text = "2026.12.13  10:11:12";
    f.program->Ui().Refresh(kestron::WindowId::StatusBar);
    QCOMPARE(f.window->StatusPanel(0), QStringLiteral("Device: FEEDER F1"));
    QCOMPARE(f.window->StatusPanel(3), QStringLiteral("2026.12.13  10:11:12"));
    f.window->UnloadDescription();
    QCOMPARE(f.window->StatusPanel(0), QStringLiteral("Device: "));
    QCOMPARE(f.window->StatusPanel(3), no_time);
  }

  // Checks the usual shortcuts, that no two of the main window's direct-child actions share a key,
  // and that next and previous window cycle the MDI children, both when triggered and when their
  // keys are pressed inside a child.
  void ConventionalShortcutsOnTheMenuItems() {
    Fixture f;
    QVERIFY(f.window->Start({"/O:KFP11"}));
    const struct {
      const char* item;
      QKeySequence key;
    } cases[] = {
        {"parOpenm", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"parSavem", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"uplm", QKeySequence(Qt::Key_F5)},
        {"printm", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"exitm", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"helpContentsm", QKeySequence(Qt::Key_F1)},
        {"nextwm", QKeySequence(Qt::CTRL | Qt::Key_Tab)},
        {"prevwm", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)},
    };
    for (const auto& c : cases) {
      QVERIFY2(f.window->Action(c.item)->shortcuts().contains(c.key), c.item);
    }
    // No key is taken twice by the menu items.
    QList<QKeySequence> keys;
    // Only direct children of the main window are gathered, so actions owned by child windows fall
    // outside this check.
    for (QAction* action : f.window->findChildren<QAction*>(Qt::FindDirectChildrenOnly)) {
      for (const QKeySequence& key : action->shortcuts()) {
        QVERIFY2(!keys.contains(key), qPrintable(key.toString()));
        keys << key;
      }
    }
    // Next and previous window go round the child windows.
    f.window->show();
    // Activation and key clicks need an exposed window, so the test waits for it first.
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    QMdiArea* area = f.window->Mdi();
    QVERIFY(area->subWindowList().size() >= 2);
    area->setActiveSubWindow(area->subWindowList().front());
    QMdiSubWindow* first = area->activeSubWindow();
    f.window->Action("nextwm")->trigger();
    QVERIFY(area->activeSubWindow() != first);
    f.window->Action("prevwm")->trigger();
    QCOMPARE(area->activeSubWindow(), first);
    // The keys themselves reach the items from inside a child window.
    QTest::keyClick(first->widget(), Qt::Key_Tab, Qt::ControlModifier);
    QVERIFY(area->activeSubWindow() != first);
    // Shift+Tab arrives as Key_Backtab, which is why the previous-window shortcut names Backtab.
    QTest::keyClick(area->activeSubWindow()->widget(), Qt::Key_Backtab,
                    Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(area->activeSubWindow(), first);
  }

  // Start maximises the window, so its geometry equals the primary screen's available area.
  void MainWindowFillsTheWorkAreaMaximised() {
    Fixture f;
    QVERIFY(f.window->Start({}));
    QVERIFY(f.window->windowState() & Qt::WindowMaximized);
    QCOMPARE(f.window->geometry(), QGuiApplication::primaryScreen()->availableGeometry());
  }

  // Stored places outside the area or larger than it are pulled inside with a positive size; a
  // place inside the area is kept as written.
  void RestoredChildWindowsStayInsideTheWorkArea() {
    struct Case {
      const char* what;
      int top, left, width, height;
    };
    const Case cases[] = {
        {"right of the area", 100, 5000, 600, 400},
        {"below the area", 4000, 10, 600, 400},
        {"left of and above it", -900, -700, 600, 400},
        {"larger than the area", 0, 0, 9000, 9000},
    };
    for (const Case& c : cases) {
      Fixture f;
      QVERIFY(f.window->Start({}));
      kestron::WriteWindowPlacement(f.program->Store(), kestron::PlacedWindow::Parameters,
                                    kestron::WindowState::Normal, c.top, c.left, c.width, c.height);
      QVERIFY(f.window->LoadDescription(KESTRON_TEST_DEVICES "/KFP11", false));
      auto* frame = qobject_cast<QMdiSubWindow*>(f.window->Children().Parameters()->parentWidget());
      // The frame's geometry is relative to the MDI area, so the test's area rect starts at 0,0
      // and uses only the size of the screen's available area.
      const QRect area(QPoint(0, 0), QGuiApplication::primaryScreen()->availableGeometry().size());
      QVERIFY2(area.contains(frame->geometry()), c.what);
      QVERIFY2(frame->width() > 0 && frame->height() > 0, c.what);
    }
    // A place inside the area is kept as it was.
    Fixture f;
    QVERIFY(f.window->Start({}));
    kestron::WriteWindowPlacement(f.program->Store(), kestron::PlacedWindow::Parameters,
                                  kestron::WindowState::Normal, 20, 30, 600, 400);
    QVERIFY(f.window->LoadDescription(KESTRON_TEST_DEVICES "/KFP11", false));
    auto* frame = qobject_cast<QMdiSubWindow*>(f.window->Children().Parameters()->parentWidget());
    // WriteWindowPlacement takes top before left, so top 20 and left 30 give QRect(30, 20, 600,
    // 400).
    QCOMPARE(frame->geometry(), QRect(30, 20, 600, 400));
  }

  // With the parameters marked modified, closing asks first: No keeps the window open, and Yes
  // lets it close and logs the normal stop.
  void ClosingWithModifiedParametersAsksAndNoKeepsTheWindow() {
    Fixture f;
    QVERIFY(f.window->Start({"/O:KMP41"}));
    f.window->show();
    f.program->State().param_state = kestron::ParamState::Modified;
    f.ui.answers.push_back(MsgAnswer::No);
    QVERIFY(!f.window->close());
    f.ui.answers.push_back(MsgAnswer::Yes);
    QVERIFY(f.window->close());
    QVERIFY(f.AccessLog().contains("Kestron for Windows stopped (normal close)"));
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
