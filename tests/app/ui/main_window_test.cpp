#include "app/ui/main_window.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QTemporaryDir>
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
    for (const char* later : {"zavlekm", "printm", "Prdbm", "komparm"}) {
      QVERIFY2(!f.window->Action(later)->isEnabled(), later);
    }
    // No device type yet: nothing that talks to a device is enabled.
    QVERIFY(!f.window->Action("uplm")->isEnabled());
    QVERIFY(f.AccessLog().contains("   Kestron for Windows started"));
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

  void AMissingOffLineTypeNamesTheFourFiles() {
    Fixture f;
    QVERIFY(f.window->Start({"/O:NOSUCH"}));
    QVERIFY(!f.program->State().device.loaded);
    QVERIFY(QString::fromStdString(f.ui.Texts().back()).endsWith("NOSUCH .BLK, .GRF, .BLA, .GRA"));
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
