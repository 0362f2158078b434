#include "app/ui/main_window.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include "app/ui/main_children.h"
#include "app/ui/program.h"
#include "events/ui/esemw.h"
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

  explicit Fixture(const char* font = KESTRON_TEST_FONT) {
    qputenv("KESTRON_FONT", font);
    QDir::setCurrent(dir.path());
    program = std::make_unique<Program>(dir.filePath("settings.reg").toStdString(),
                                        KESTRON_TEST_DEVICES, &ui);
    ui.on_refresh = [this](kestron::WindowId w) { program->Hub().Refresh(w); };
    window = std::make_unique<Tmainform>(*program);
  }
  QString AccessLog() const {
    QFile file(dir.filePath("access.log"));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
  }
};

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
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
    f.window->Action("uplm")->setEnabled(true);
    f.window->Action("uplm")->trigger();
    QCOMPARE(int(state.engine.job_request), 2);
    f.window->MainTimerTick();
    QCOMPARE(int(state.engine.pending_job), 0);
    state.engine.comm_state = 0;
    f.window->MainTimerTick();
    QCOMPARE(int(state.engine.pending_job), 2);
  }

  void CommandLineErrorsAreShownOnePerArgument() {
    Fixture f;
    QVERIFY(f.window->Start({"/B:38400", "/b:9600", "/D:3"}));
    QCOMPARE(f.ui.Texts(),
             (std::vector<std::string>{"Wrong command-line parameter: /B:38400",
                                       "The parameter /d and /s must specify together!"}));
    QCOMPARE(f.program->TheSettings().baud, 9600u);
  }

  void AMissingFontFileIsReportedAndTheProgramGoesOn() {
    Fixture f("/nonexistent/kestronw.ttf");
    QVERIFY(f.window->Start({}));
    QCOMPARE(f.ui.Texts().size(), size_t{1});
    QVERIFY(QString::fromStdString(f.ui.Texts()[0])
                .startsWith("Unable to load one of the required font."));
  }

  void AFailedAutomaticConnectionEndsWithItsLogLine() {
    Fixture f;
    // No port answers: COM9 does not exist here.
    QVERIFY(!f.window->Start({"/P:9", "/S:0", "/D:1"}));
    QVERIFY(f.AccessLog().contains("Kestron for Windows stopped (auto connect error)"));
  }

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

  void AMissingOffLineTypeNamesTheFourFiles() {
    Fixture f;
    QVERIFY(f.window->Start({"/O:NOSUCH"}));
    QVERIFY(!f.program->State().device.loaded);
    QVERIFY(QString::fromStdString(f.ui.Texts().back()).endsWith("NOSUCH .BLK, .GRF, .BLA, .GRA"));
  }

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
